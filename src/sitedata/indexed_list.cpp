#include "sitedata/indexed_list.h"

namespace corvane {

std::optional<std::size_t> IndexedStringList::indexOf(std::string_view text) const {
    auto it = index_.find(text);
    if (it == index_.end()) return std::nullopt;
    return it->second.first - base_ - head_;
}

std::size_t IndexedStringList::append(std::string text) {
    const std::size_t pos = size();
    auto [it, added] = index_.try_emplace(std::move(text), Entry{absolute(pos), 0});
    ++it->second.count;
    slots_.push_back(&it->first);
    return pos;
}

std::size_t IndexedStringList::findOrAppend(std::string text, bool* added) {
    if (auto pos = indexOf(text)) {
        if (added) *added = false;
        return *pos;
    }
    if (added) *added = true;
    return append(std::move(text));
}

void IndexedStringList::dropOccurrence(Index::iterator it, std::size_t slot) {
    if (--it->second.count == 0) {
        index_.erase(it);
        return;
    }
    if (it->second.first != slot) return;
    // The text occurs again: find its next slot.
    const std::string* key = &it->first;
    for (std::size_t s = slot + 1 - base_; s < slots_.size(); ++s) {
        if (slots_[s] == key) {
            it->second.first = base_ + s;
            return;
        }
    }
}

void IndexedStringList::replace(std::size_t i, std::string text) {
    if (i >= size()) return;
    const std::size_t s = head_ + i;
    if (*slots_[s] == text) return;
    const std::size_t slot = absolute(i);
    const std::string* oldKey = slots_[s];  // node addresses survive a rehash, iterators not
    auto [it, added] = index_.try_emplace(std::move(text), Entry{slot, 0});
    ++it->second.count;
    if (it->second.first > slot) it->second.first = slot;
    slots_[s] = &it->first;
    dropOccurrence(index_.find(*oldKey), slot);
}

void IndexedStringList::removeFirst() {
    if (empty()) return;
    const std::size_t slot = absolute(0);
    auto it = index_.find(*slots_[head_]);
    ++head_;
    dropOccurrence(it, slot);
    compact();
}

void IndexedStringList::removeAt(std::size_t i) {
    if (i >= size()) return;
    if (i == 0) {
        removeFirst();
        return;
    }
    const std::size_t slot = absolute(i);
    auto it = index_.find(*slots_[head_ + i]);
    // Drop the slot first so that the search for a later occurrence skips it.
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(head_ + i));
    for (std::size_t s = head_ + i; s < slots_.size(); ++s) {
        auto& e = index_.find(*slots_[s])->second;
        if (e.first == base_ + s + 1) e.first = base_ + s;
    }
    if (--it->second.count == 0) {
        index_.erase(it);
    } else if (it->second.first == slot) {
        const std::string* key = &it->first;
        for (std::size_t s = slot - base_; s < slots_.size(); ++s)
            if (slots_[s] == key) {
                it->second.first = base_ + s;
                break;
            }
    }
}

bool IndexedStringList::remove(std::string_view text) {
    auto pos = indexOf(text);
    if (!pos) return false;
    removeAt(*pos);
    return true;
}

void IndexedStringList::compact() {
    // Removing from the front only moves a counter; the dead slots are
    // dropped once they make up half the vector, which keeps it amortised O(1).
    if (head_ < 1024 || head_ * 2 < slots_.size()) return;
    slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_));
    base_ += head_;
    head_ = 0;
}

void IndexedStringList::clear() {
    index_.clear();
    slots_.clear();
    head_ = 0;
    base_ = 0;
}

std::vector<std::string> IndexedStringList::toVector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
}

void IndexedStringList::reserve(std::size_t n) {
    index_.reserve(n);
    slots_.reserve(head_ + n);
}

void IndexedStringList::assign(const std::vector<std::string>& entries) {
    clear();
    reserve(entries.size());
    for (const auto& e : entries) append(e);
}

void IndexedStringList::assign(std::vector<std::string>&& entries) {
    clear();
    reserve(entries.size());
    for (auto& e : entries) append(std::move(e));
    entries.clear();
}

}  // namespace corvane
