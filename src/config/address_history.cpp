/*
 * Keeps the start-address list in the URI section of an IniFile: it is read, rewritten whole, and
 * updated in memory with the most recent first.
 */
#include "config/address_history.h"

#include <algorithm>

namespace corvane {

std::vector<std::string> readAddressHistory(const IniFile& ini) {
    std::vector<std::string> out;
    for (auto& [key, value] : ini.entries("URI"))
        if (!value.empty()) out.push_back(value);
    return out;
}

void writeAddressHistory(IniFile& ini, const std::vector<std::string>& history) {
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(history.size());
    for (size_t i = 0; i < history.size(); ++i) entries.emplace_back(std::to_string(i), history[i]);
    ini.replaceSection("URI", entries);
}

void addToHistory(std::vector<std::string>& history, const std::string& address) {
    auto it = std::find(history.begin(), history.end(), address);
    // Example: [a, b, c] with b added becomes [b, a, c], so an address never appears twice; a 41st
    // address drops the last one.
    if (it != history.end()) history.erase(it);
    history.insert(history.begin(), address);
    if (history.size() > kAddressHistoryLimit) history.resize(kAddressHistoryLimit);
}

}  // namespace corvane
