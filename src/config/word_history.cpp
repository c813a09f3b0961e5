/*
 * Parses and extends history strings in which every entry ends in "#$". historyWith checks the
 * parsed entries for the word before it appends, and historySection picks the section name.
 */
#include "config/word_history.h"

#include <algorithm>

namespace corvane {

std::vector<std::string> historyEntries(std::string_view stored) {
    std::vector<std::string> out;
    while (!stored.empty()) {
        const std::size_t end = stored.find("#$");
        const std::string_view entry = stored.substr(0, end);
        if (!entry.empty()) out.emplace_back(entry);
        if (end == std::string_view::npos) break;
        stored.remove_prefix(end + 2);
    }
    return out;
}

std::string historyWith(std::string_view stored, std::string_view word) {
    std::string out(stored);
    // Whole entries compare: "b" is new beside "ab".
    const std::vector<std::string> entries = historyEntries(stored);
    if (std::find(entries.begin(), entries.end(), word) != entries.end()) return out;
    // A stored value that lacks its final separator gets one first, so "a" plus "b" gives
    // "a#$b#$".
    if (!out.empty() && !out.ends_with("#$")) out += "#$";
    out += std::string(word) + "#$";
    return out;
}

std::string historySection(std::string_view openDataName) {
    return openDataName.empty() ? std::string("Any Site") : std::string(openDataName);
}

}  // namespace corvane
