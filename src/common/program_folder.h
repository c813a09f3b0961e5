#pragma once
#include <filesystem>

namespace corvane {

// Where the configuration file and the working data live: CORVANE_HOME when
// set, else the executable's folder when writable, else
// $XDG_DATA_HOME/corvane (~/.local/share/corvane). The folder is created.
std::filesystem::path programFolder();

// The configuration file in the program folder.
std::filesystem::path configFilePath();

}  // namespace corvane
