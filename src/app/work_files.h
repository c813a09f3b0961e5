#pragma once
#include <filesystem>

namespace corvane {

// The work files of the last run in the program folder: url.tmp, Data.dbf
// and the folder TMP_ go when the main window is created; at close
// Folders.cvx and the folder temporary_application_files go too. Files
// that cannot be removed are left.
void deleteWorkFilesAtCreation(const std::filesystem::path& programFolder);
void deleteWorkFilesAtClose(const std::filesystem::path& programFolder);

}  // namespace corvane
