#pragma once
#include <string>
#include <string_view>
#include <vector>

// The per-site word histories of the configuration file (the search page's,
// the source view's find dialog's): entries each followed by "#$", kept in
// a section named after the open saved data.
namespace corvane {

// A history stored as entries each followed by "#$"; empty entries dropped.
std::vector<std::string> historyEntries(std::string_view stored);
// The history with `word` appended, unless it is already one of its entries.
std::string historyWith(std::string_view stored, std::string_view word);
// The section of the open saved data's histories: its name, else "Any Site".
std::string historySection(std::string_view openDataName);

}  // namespace corvane
