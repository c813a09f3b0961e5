/*
 * Stores each distinct text once in a Key with a count of its occurrences, and each list position
 * as a slot pointing at that key, so equal entries share one string and slots can be compared by
 * pointer. An open-addressing table with linear probing maps a text's 32-bit hash to its bucket,
 * which records the absolute slot of the text's first occurrence. An absolute slot is a position
 * plus base_ and head_, so removing from the front only advances head_. Adding goes through
 * addOccurrence and placeNew; removing goes through dropOccurrence and eraseBucket, which leaves a
 * removed marker.
 */
#include "sitedata/indexed_list.h"

#include <cstring>

#include "common/text_hash.h"

namespace corvane {

std::uint32_t IndexedStringList::hashOf(std::string_view text) {
    const std::size_t h = hashText(text);
    // Folds the upper half of the hash into the lower so the 32-bit value still depends on all of
    // it.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t IndexedStringList::find(std::string_view text, std::uint32_t hash) const {
    if (buckets_.empty()) return kNone;
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Bucket& b = buckets_[i];
        // A bucket that never held a text ends the probe; a removed one (hash kRemoved) must be
        // passed over because the sought text may have been placed beyond it. The loop ends
        // because placeNew keeps at least a quarter of the buckets free of both.
        if (!b.data) {
            if (b.hash != kRemoved) return kNone;
        } else if (b.hash == hash && b.size == text.size() && std::memcmp(b.data, text.data(), text.size()) == 0) {
            return i;
        }
    }
}

void IndexedStringList::rehash(std::size_t count) {
    std::vector<Bucket> old(count);
    old.swap(buckets_);
    // Only live buckets are copied, so every removed marker disappears and removed_ starts again
    // at zero; count must be a power of two for the mask.
    removed_ = 0;
    const std::size_t mask = count - 1;
    for (const Bucket& b : old) {
        if (!b.data) continue;
        std::size_t i = b.hash & mask;
        while (buckets_[i].data) i = (i + 1) & mask;
        buckets_[i] = b;
    }
}

std::size_t IndexedStringList::placeNew(std::uint32_t hash) {
    // At most three quarters used, removed buckets counted: probes stay short.
    if ((live_ + removed_ + 1) * 4 > buckets_.size() * 3) {
        // Grows from the current size until live entries fill at most half: 16 buckets with 10
        // live and 2 removed fail the 3/4 test (52 > 48) and move to 32, while a table full mostly
        // of removed markers is rehashed at its own size.
        std::size_t count = buckets_.empty() ? 16 : buckets_.size();
        while ((live_ + 1) * 2 > count) count *= 2;
        rehash(count);
    }
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i = hash & mask;
    // The first bucket without a text: a removed one is taken again.
    while (buckets_[i].data) i = (i + 1) & mask;
    // Reusing a removed bucket is possible only because the caller has already found the text
    // absent.
    if (buckets_[i].hash == kRemoved) --removed_;
    ++live_;
    return i;
}

const std::string* IndexedStringList::addOccurrence(std::string&& text, std::size_t slot) {
    const std::uint32_t hash = hashOf(text);
    // A repeated text only raises the count and moves first down when this slot is earlier.
    if (const std::size_t found = find(text, hash); found != kNone) {
        Bucket& b = buckets_[found];
        Key& key = keys_[b.key];
        ++key.count;
        if (b.first > slot) b.first = static_cast<std::uint32_t>(slot);
        return &key.text;
    }
    std::uint32_t k;
    if (!freeKeys_.empty()) {
        k = freeKeys_.back();
        freeKeys_.pop_back();
        // The key's string keeps its own buffer, or its inline buffer inside the deque element, so
        // the bucket's data pointer stays valid until the key is erased.
        keys_[k].text = std::move(text);
    } else {
        k = static_cast<std::uint32_t>(keys_.size());
        keys_.push_back(Key{std::move(text), 0});
    }
    Key& key = keys_[k];
    key.count = 1;
    // The hash was taken before the text moved into the key, so placing the bucket needs no second
    // hash.
    const std::size_t i = placeNew(hash);
    buckets_[i] = Bucket{key.text.data(), static_cast<std::uint32_t>(key.text.size()), hash,
                         static_cast<std::uint32_t>(slot), k};
    return &key.text;
}

void IndexedStringList::eraseBucket(std::size_t i) {
    Bucket& b = buckets_[i];
    Key& key = keys_[b.key];
    // Swapping with an empty string releases the text's memory; the Key element itself stays in
    // keys_ for reuse.
    std::string().swap(key.text);
    freeKeys_.push_back(b.key);
    b = Bucket{};
    b.hash = kRemoved;
    --live_;
    ++removed_;
}

std::optional<std::size_t> IndexedStringList::indexOf(std::string_view text) const {
    const std::size_t i = find(text);
    if (i == kNone) return std::nullopt;
    // Turns the absolute first slot back into a position counted from the current front.
    return buckets_[i].first - base_ - head_;
}

std::size_t IndexedStringList::append(std::string text) {
    const std::size_t pos = size();
    slots_.push_back(addOccurrence(std::move(text), absolute(pos)));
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

void IndexedStringList::dropOccurrence(std::size_t i, std::size_t slot) {
    Bucket& b = buckets_[i];
    const std::string* key = &keys_[b.key].text;
    if (--keys_[b.key].count == 0) {
        eraseBucket(i);
        return;
    }
    if (b.first != slot) return;
    // The text occurs again: find its next slot.
    for (std::size_t s = slot + 1 - base_; s < slots_.size(); ++s) {
        if (slots_[s] == key) {
            b.first = static_cast<std::uint32_t>(base_ + s);
            return;
        }
    }
}

void IndexedStringList::replace(std::size_t i, std::string text) {
    if (i >= size()) return;
    const std::size_t s = head_ + i;
    // An unchanged text returns before the counts are touched.
    if (*slots_[s] == text) return;
    const std::size_t slot = absolute(i);
    const std::string* oldKey = slots_[s];
    slots_[s] = addOccurrence(std::move(text), slot);
    // The old text's bucket is looked up only after the new text is added, because placeNew may
    // have rehashed and moved every bucket; oldKey stays valid as its count is still at least one.
    dropOccurrence(find(*oldKey), slot);
}

void IndexedStringList::removeFirst() {
    if (empty()) return;
    const std::size_t slot = absolute(0);
    const std::size_t bucket = find(*slots_[head_]);
    // Advancing head_ first makes the rescan in dropOccurrence start after the removed slot, and
    // every other entry's position drops by one while its absolute slot stays.
    ++head_;
    dropOccurrence(bucket, slot);
    compact();
}

void IndexedStringList::removeAt(std::size_t i) {
    if (i >= size()) return;
    if (i == 0) {
        removeFirst();
        return;
    }
    const std::size_t slot = absolute(i);
    const std::size_t bucket = find(*slots_[head_ + i]);
    const std::string* key = slots_[head_ + i];
    // Drop the slot first so that the search for a later occurrence skips it.
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(head_ + i));
    // Each later entry now sits one absolute slot lower, so a bucket whose first occurrence was
    // that entry's old slot (base_ + s + 1) moves down with it; the removed text's own bucket
    // never matches here because its first is at or before slot.
    for (std::size_t s = head_ + i; s < slots_.size(); ++s) {
        Bucket& b = buckets_[find(*slots_[s])];
        if (b.first == base_ + s + 1) b.first = static_cast<std::uint32_t>(base_ + s);
    }
    Bucket& b = buckets_[bucket];
    if (--keys_[b.key].count == 0) {
        eraseBucket(bucket);
    } else if (b.first == slot) {
        // slot - base_ is now the index of the entry that moved into the removed place, so the
        // scan covers every later occurrence.
        for (std::size_t s = slot - base_; s < slots_.size(); ++s)
            if (slots_[s] == key) {
                b.first = static_cast<std::uint32_t>(base_ + s);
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
    buckets_.clear();
    live_ = removed_ = 0;
    keys_.clear();
    freeKeys_.clear();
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
    std::size_t count = buckets_.empty() ? 16 : buckets_.size();
    while (n * 2 > count) count *= 2;
    if (count > buckets_.size()) rehash(count);
    slots_.reserve(head_ + n);
}

void IndexedStringList::assign(const std::vector<std::string>& entries) {
    clear();
    reserve(entries.size());
    // Duplicate entries each keep their position and share one key, whose count rises.
    for (const auto& e : entries) append(e);
}

void IndexedStringList::assign(std::vector<std::string>&& entries) {
    clear();
    reserve(entries.size());
    for (auto& e : entries) append(std::move(e));
    entries.clear();
}

}  // namespace corvane
