#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/ini.h"

// The words searched on a site, kept in the configuration file under the
// open saved data's name (or "Any Site"), key "search".
namespace corvane {

inline constexpr std::string_view kSearchHistoryKey = "search";

// Oldest first.
std::vector<std::string> searchHistory(const IniFile& config, std::string_view openDataName);

// A word that holds a line break or "#$" would add lines or entries to the
// file, and one that code page 932 cannot hold would come back changed:
// such words are searched, never stored.
bool isStorableSearchWord(std::string_view word);

// Appends the word unless it is already an entry (whole entries compare)
// or cannot be stored; true when the file was written.
bool rememberSearchWord(IniFile& config, std::string_view openDataName, std::string_view word);

}  // namespace corvane
