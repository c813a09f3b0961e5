/*
 * Keeps the strings unique in a hash set and serves a sorted vector of them that is rebuilt only
 * when needed. insert appends to the vector while texts arrive in ascending order and otherwise
 * marks it stale. erase always marks it stale, and the next read through sorted() or indexOf
 * re-sorts the whole set.
 */
#include "sitedata/sorted_set.h"

#include <algorithm>

namespace corvane {

bool SortedStringSet::insert(std::string text) {
    auto [it, added] = set_.insert(std::move(text));
    if (!added) return false;
    // Appending keeps the view sorted when entries arrive in order.
    if (!dirty_ && (sorted_.empty() || less_(sorted_.back(), *it))) sorted_.push_back(*it);
    else dirty_ = true;
    return true;
}

bool SortedStringSet::erase(std::string_view text) {
    auto it = set_.find(text);
    if (it == set_.end()) return false;
    set_.erase(it);
    // The erased text stays in sorted_ until the next rebuild, so the view must not be read
    // directly here.
    dirty_ = true;
    return true;
}

void SortedStringSet::clear() {
    set_.clear();
    sorted_.clear();
    dirty_ = false;
}

const std::vector<std::string>& SortedStringSet::sorted() const {
    if (dirty_) {
        sorted_.assign(set_.begin(), set_.end());
        std::sort(sorted_.begin(), sorted_.end(), less_);
        dirty_ = false;
    }
    return sorted_;
}

std::optional<std::size_t> SortedStringSet::indexOf(std::string_view text) const {
    // The hash check comes first, so lower_bound only runs for a text that is present, and the
    // position it lands on is that text's own.
    if (!contains(text)) return std::nullopt;
    const auto& v = sorted();
    auto it = std::lower_bound(v.begin(), v.end(), text,
                               [&](const std::string& a, std::string_view b) { return less_(a, b); });
    return static_cast<std::size_t>(it - v.begin());
}

}  // namespace corvane
