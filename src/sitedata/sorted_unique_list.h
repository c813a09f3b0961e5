#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A sorted list that ignores duplicates, for lists that are filled in bulk
// and read as a whole: entries are sorted and made unique when the list is
// read, so adding one costs no look-up.
namespace corvane {

class SortedUniqueList {
public:
    void insert(std::string text) {
        if (!dirty_ && !items_.empty() && !(items_.back() < text)) dirty_ = true;
        items_.push_back(std::move(text));
    }
    void clear() {
        items_.clear();
        dirty_ = false;
    }
    std::size_t size() const { return sorted().size(); }
    bool empty() const { return items_.empty(); }
    bool contains(std::string_view text) const {
        const auto& v = sorted();
        return std::binary_search(v.begin(), v.end(), text, std::less<>{});
    }
    const std::vector<std::string>& sorted() const {
        if (dirty_) sortItems();
        return items_;
    }

private:
    void sortItems() const;

    mutable std::vector<std::string> items_;
    mutable bool dirty_ = false;
};

}  // namespace corvane
