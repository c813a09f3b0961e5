#pragma once
#include <algorithm>
#include <cstddef>
#include <future>
#include <string>
#include <string_view>
#include <vector>

// A sorted list that ignores duplicates, for lists that are filled in bulk
// and read as a whole: entries are sorted and made unique when the list is
// read, so adding one costs no look-up.
namespace corvane {

class SortedUniqueList {
public:
    SortedUniqueList() = default;
    SortedUniqueList(const SortedUniqueList& other) { *this = other; }
    SortedUniqueList& operator=(const SortedUniqueList& other) {
        if (this == &other) return *this;
        other.settle();
        settle();
        items_ = other.items_;
        dirty_ = other.dirty_;
        return *this;
    }
    // A sort ahead works on this object's items, so it ends before they move.
    SortedUniqueList(SortedUniqueList&& other) noexcept { *this = std::move(other); }
    SortedUniqueList& operator=(SortedUniqueList&& other) noexcept {
        if (this == &other) return *this;
        other.settle();
        settle();
        items_ = std::move(other.items_);
        dirty_ = other.dirty_;
        other.items_.clear();
        other.dirty_ = false;
        return *this;
    }
    ~SortedUniqueList() { settle(); }

    void insert(std::string text) {
        settle();
        if (!dirty_ && !items_.empty() && !(items_.back() < text)) dirty_ = true;
        items_.push_back(std::move(text));
    }
    void clear() {
        settle();
        items_.clear();
        dirty_ = false;
    }
    std::size_t size() const { return sorted().size(); }
    bool empty() const {
        settle();
        return items_.empty();
    }
    bool contains(std::string_view text) const {
        const auto& v = sorted();
        return std::binary_search(v.begin(), v.end(), text, std::less<>{});
    }
    const std::vector<std::string>& sorted() const {
        settle();
        if (dirty_) sortItems();
        return items_;
    }
    // Sorts on a thread of its own while the caller goes on; the list's
    // next use waits for it.
    void sortAhead();

private:
    void sortItems() const;
    void settle() const {
        if (sorting_.valid()) sorting_.get();
    }

    mutable std::vector<std::string> items_;
    mutable bool dirty_ = false;
    mutable std::future<void> sorting_;
};

}  // namespace corvane
