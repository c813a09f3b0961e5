#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <cstdint>
#include <deque>
#include <vector>

#include "common/text_hash.h"

// A string list in insertion order with a hash index beside it, so that
// membership tests and position look-ups cost O(1). Positions matter (a
// link number is a position), so entries never move except by removal.
namespace corvane {

class IndexedStringList {
public:
    IndexedStringList() = default;
    // The index points at the keys' texts, so a copy is rebuilt rather than
    // copied member by member.
    IndexedStringList(const IndexedStringList& other) { assign(other.toVector()); }
    IndexedStringList& operator=(const IndexedStringList& other) {
        if (this != &other) assign(other.toVector());
        return *this;
    }
    // A move keeps the keys in place, so the index stays valid.
    IndexedStringList(IndexedStringList&&) noexcept = default;
    IndexedStringList& operator=(IndexedStringList&&) noexcept = default;

    std::size_t size() const { return slots_.size() - head_; }
    bool empty() const { return size() == 0; }
    const std::string& operator[](std::size_t i) const { return *slots_[head_ + i]; }
    const std::string& front() const { return (*this)[0]; }
    const std::string& back() const { return *slots_.back(); }

    bool contains(std::string_view text) const { return find(text) != kNone; }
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
    // A text of the list, stored once however often it occurs.
    struct Key {
        std::string text;
        std::size_t count = 0;
    };
    // The index: open addressing over the texts' hashes. A bucket holds
    // what a look-up needs (the text's bytes, its hash and its first
    // position), so a hit touches the bucket and the text only.
    struct Bucket {
        const char* data = nullptr;  // null: free, or removed when `hash` is kRemoved
        std::uint32_t size = 0;
        std::uint32_t hash = 0;
        std::uint32_t first = 0;  // absolute slot of the first occurrence
        std::uint32_t key = 0;    // in keys_
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t kRemoved = 1;

    std::size_t absolute(std::size_t i) const { return base_ + head_ + i; }
    static std::uint32_t hashOf(std::string_view text);
    // The bucket holding `text`, or kNone.
    std::size_t find(std::string_view text, std::uint32_t hash) const;
    std::size_t find(std::string_view text) const { return find(text, hashOf(text)); }
    // A bucket for a text not in the index (the table grown first if due).
    std::size_t placeNew(std::uint32_t hash);
    void rehash(std::size_t buckets);
    // Adds one occurrence of `text` at absolute `slot`; its key's text.
    const std::string* addOccurrence(std::string&& text, std::size_t slot);
    void dropOccurrence(std::size_t bucket, std::size_t slot);
    void eraseBucket(std::size_t bucket);
    void compact();

    std::vector<Bucket> buckets_;  // a power of two in size, or empty
    std::size_t live_ = 0;
    std::size_t removed_ = 0;
    // Keys never move (a deque grows at its end in place), so the buckets'
    // data pointers and the slots stay valid; freed keys are reused.
    std::deque<Key> keys_;
    std::vector<std::uint32_t> freeKeys_;
    // Keys' texts, one per entry.
    std::vector<const std::string*> slots_;
    std::size_t head_ = 0;  // slots before head_ were removed from the front
    std::size_t base_ = 0;  // absolute slot number of slots_[0]
};

}  // namespace corvane
