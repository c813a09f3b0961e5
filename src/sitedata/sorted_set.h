#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text_hash.h"

// A sorted string list that ignores duplicates, with a hash index for O(1)
// membership. Entries are collected in any order and sorted when the
// sorted view is first asked for after a change.
namespace corvane {

class SortedStringSet {
public:
    using Less = std::function<bool(std::string_view, std::string_view)>;
    // `less` must be a strict weak order in which only equal texts are
    // equivalent, so that no two distinct entries collapse into one.
    explicit SortedStringSet(Less less = std::less<std::string_view>{}) : less_(std::move(less)) {}

    // False when the text was there already.
    bool insert(std::string text);
    bool contains(std::string_view text) const { return set_.find(text) != set_.end(); }
    bool erase(std::string_view text);
    std::size_t size() const { return set_.size(); }
    bool empty() const { return set_.empty(); }
    void clear();

    const std::vector<std::string>& sorted() const;
    // Position in the sorted view (binary search).
    std::optional<std::size_t> indexOf(std::string_view text) const;

private:
    Less less_;
    std::unordered_set<std::string, TextHash, std::equal_to<>> set_;
    mutable std::vector<std::string> sorted_;
    mutable bool dirty_ = false;
};

}  // namespace corvane
