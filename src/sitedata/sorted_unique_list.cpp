#include "sitedata/sorted_unique_list.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace corvane {
namespace {

// The first sixteen bytes of a text as two numbers that order like the
// bytes do. Link lines are shorter than that, so most comparisons end here
// instead of in the string comparison.
struct SortKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint32_t index = 0;
};

std::uint64_t bigEndianWord(const char* p, std::size_t n) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, p, n < 8 ? n : 8);
    std::uint64_t word = 0;
    for (unsigned char b : bytes) word = (word << 8) | b;
    return word;
}

SortKey keyOf(const std::string& text, std::uint32_t index) {
    const std::size_t n = text.size();
    return {bigEndianWord(text.data(), n), n > 8 ? bigEndianWord(text.data() + 8, n - 8) : 0, index};
}

unsigned byteOf(const SortKey& key, int position) {
    return position < 8 ? (key.high >> (8 * (7 - position))) & 0xFF : (key.low >> (8 * (15 - position))) & 0xFF;
}

// Least significant byte first; a byte that is the same in every key is skipped.
void radixSort(std::vector<SortKey>& keys) {
    std::vector<std::array<std::uint32_t, 256>> counts(16, std::array<std::uint32_t, 256>{});
    for (const SortKey& key : keys)
        for (int position = 0; position < 16; ++position) ++counts[position][byteOf(key, position)];
    std::vector<SortKey> spare(keys.size());
    for (int position = 15; position >= 0; --position) {
        auto& count = counts[position];
        if (std::find(count.begin(), count.end(), keys.size()) != count.end()) continue;
        std::uint32_t start = 0;
        for (auto& c : count) start += std::exchange(c, start);
        for (const SortKey& key : keys) spare[count[byteOf(key, position)]++] = key;
        keys.swap(spare);
    }
}

}  // namespace

void SortedUniqueList::sortItems() const {
    std::vector<SortKey> keys;
    keys.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) keys.push_back(keyOf(items_[i], static_cast<std::uint32_t>(i)));
    radixSort(keys);
    // Equal keys leave the order to the texts: one may be longer than the
    // key, or be the other followed by zero bytes.
    for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
        end = begin + 1;
        while (end < keys.size() && keys[end].high == keys[begin].high && keys[end].low == keys[begin].low) ++end;
        if (end - begin > 1)
            std::sort(keys.begin() + begin, keys.begin() + end,
                      [this](const SortKey& a, const SortKey& b) { return items_[a.index] < items_[b.index]; });
    }
    std::vector<std::string> sorted;
    sorted.reserve(items_.size());
    for (const SortKey& key : keys) {
        std::string& text = items_[key.index];
        if (sorted.empty() || sorted.back() != text) sorted.push_back(std::move(text));
    }
    items_ = std::move(sorted);
    dirty_ = false;
}

void SortedUniqueList::sortAhead() {
    settle();
    if (!dirty_) return;
    sorting_ = std::async(std::launch::async, [this] { sortItems(); });
}

}  // namespace corvane
