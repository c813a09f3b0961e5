/*
 * Rebuilds the checked list and the remaining crawl queue from the lines those files hold.
 */
#include "sitedata/checked_lines.h"

#include <unordered_map>

#include "sitedata/field_forms.h"

namespace corvane {

std::string deletedCheckLine(std::string_view address) {
    // replayCheckedLines recognizes this line by the same kDeletedMark prefix.
    return std::string(kDeletedMark) + std::string(address);
}

std::vector<std::string> replayCheckedLines(const std::vector<std::string>& lines) {
    std::vector<std::string> entries;
    std::vector<bool> removed;
    // Indices of each address's entries still present, latest last.
    std::unordered_map<std::string, std::vector<std::size_t>> positions;
    for (const auto& line : lines) {
        if (line.starts_with(kDeletedMark)) {
            auto it = positions.find(line.substr(kDeletedMark.size()));
            // A delete with no earlier living entry is ignored.
            if (it == positions.end() || it->second.empty()) continue;
            removed[it->second.back()] = true;
            it->second.pop_back();
        } else {
            // Entries are only flagged, then compacted below. Example: a, b, a, then a delete of
            // a, gives a, b.
            positions[line].push_back(entries.size());
            entries.push_back(line);
            removed.push_back(false);
        }
    }
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!removed[i]) out.push_back(std::move(entries[i]));
    return out;
}

std::vector<std::string> remainingQueue(const std::vector<std::string>& requested,
                                        const std::vector<std::string>& dequeued) {
    // An address queued twice (the start address of a resumed run) leaves
    // the queue once per Dele line, so counts matter, not mere presence.
    std::unordered_map<std::string, std::size_t> taken;
    for (const auto& a : dequeued) ++taken[a];
    std::vector<std::string> out;
    for (const auto& a : requested) {
        auto it = taken.find(a);
        // Example: requested a, b, a with dequeued a leaves b, a.
        if (it != taken.end() && it->second > 0) {
            --it->second;
            continue;
        }
        out.push_back(a);
    }
    return out;
}

}  // namespace corvane
