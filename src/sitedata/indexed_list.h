#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text_hash.h"

// A string list in insertion order with a hash index beside it, so that
// membership tests and position look-ups cost O(1). Positions matter (a
// link number is a position), so entries never move except by removal.
namespace corvane {

class IndexedStringList {
public:
    IndexedStringList() = default;
    // The slots point into the index, so a copy is rebuilt rather than
    // copied member by member; a move keeps the map's nodes and stays valid.
    IndexedStringList(const IndexedStringList& other) { assign(other.toVector()); }
    IndexedStringList& operator=(const IndexedStringList& other) {
        if (this != &other) assign(other.toVector());
        return *this;
    }
    IndexedStringList(IndexedStringList&&) noexcept = default;
    IndexedStringList& operator=(IndexedStringList&&) noexcept = default;

    std::size_t size() const { return slots_.size() - head_; }
    bool empty() const { return size() == 0; }
    const std::string& operator[](std::size_t i) const { return *slots_[head_ + i]; }
    const std::string& front() const { return (*this)[0]; }
    const std::string& back() const { return *slots_.back(); }

    bool contains(std::string_view text) const { return index_.find(text) != index_.end(); }
    // Position of the first entry equal to `text`.
    std::optional<std::size_t> indexOf(std::string_view text) const;

    // Returns the new entry's position.
    std::size_t append(std::string text);
    // The position of `text`, appending it when absent; `added` tells which.
    std::size_t findOrAppend(std::string text, bool* added = nullptr);

    // Puts another text at position i.
    void replace(std::size_t i, std::string text);

    // O(1) unless the text occurs again later in the list.
    void removeFirst();
    // Later entries move up by one; O(n).
    void removeAt(std::size_t i);
    // Removes the first entry equal to `text`; false when there is none.
    bool remove(std::string_view text);
    void clear();

    // Room for `n` entries in all, so that a bulk fill does not rehash.
    void reserve(std::size_t n);

    std::vector<std::string> toVector() const;
    void assign(const std::vector<std::string>& entries);
    void assign(std::vector<std::string>&& entries);

private:
    struct Entry {
        std::size_t first;  // absolute slot of the first occurrence
        std::size_t count;
    };
    using Index = std::unordered_map<std::string, Entry, TextHash, std::equal_to<>>;

    std::size_t absolute(std::size_t i) const { return base_ + head_ + i; }
    void dropOccurrence(Index::iterator it, std::size_t slot);
    void compact();

    Index index_;
    // Keys of the index, one per entry; map nodes never move, so the
    // pointers stay valid and every text is stored once.
    std::vector<const std::string*> slots_;
    std::size_t head_ = 0;  // slots before head_ were removed from the front
    std::size_t base_ = 0;  // absolute slot number of slots_[0]
};

}  // namespace corvane
