#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text_hash.h"

// A list that only grows, with a hash index that is built the first time
// someone looks an entry up and then kept up to date. Lists that the crawl
// fills by the hundred thousand and rarely searches pay nothing for it.
namespace corvane {

class AppendedList {
public:
    AppendedList() = default;
    // The index points into the entries: copies start without one.
    AppendedList(const AppendedList& other) : entries_(other.entries_) {}
    AppendedList& operator=(const AppendedList& other) {
        if (this != &other) {
            entries_ = other.entries_;
            index_.clear();
            indexed_ = 0;
        }
        return *this;
    }
    AppendedList(AppendedList&&) noexcept = default;
    AppendedList& operator=(AppendedList&&) noexcept = default;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& operator[](std::size_t i) const { return entries_[i]; }

    std::size_t append(std::string text) {
        entries_.push_back(std::move(text));
        return entries_.size() - 1;
    }
    void reserve(std::size_t) {}  // a deque grows without moving its entries
    void clear() {
        entries_.clear();
        index_.clear();
        indexed_ = 0;
    }

    // Position of the first entry equal to `text`.
    std::optional<std::size_t> indexOf(std::string_view text) const {
        for (; indexed_ < entries_.size(); ++indexed_) index_.try_emplace(entries_[indexed_], indexed_);
        auto it = index_.find(text);
        if (it == index_.end()) return std::nullopt;
        return it->second;
    }
    bool contains(std::string_view text) const { return indexOf(text).has_value(); }

    std::vector<std::string> toVector() const { return {entries_.begin(), entries_.end()}; }

private:
    std::deque<std::string> entries_;  // entries never move, so the index may view them
    mutable std::unordered_map<std::string_view, std::size_t, TextHash> index_;
    mutable std::size_t indexed_ = 0;
};

}  // namespace corvane
