#pragma once
#include <string>
#include <vector>

#include "common/ini.h"

namespace corvane {

inline constexpr size_t kAddressHistoryLimit = 40;

// Start addresses, most recent first, kept in section URI.
std::vector<std::string> readAddressHistory(const IniFile& ini);
// Section URI erased and rewritten under the keys 0, 1, 2 ...
void writeAddressHistory(IniFile& ini, const std::vector<std::string>& history);
// Moves or inserts the address at the front and drops the oldest beyond the limit.
void addToHistory(std::vector<std::string>& history, const std::string& address);

}  // namespace corvane
