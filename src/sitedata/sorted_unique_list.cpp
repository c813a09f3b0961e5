#include "sitedata/sorted_unique_list.h"

#include <cstdint>
#include <cstring>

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

}  // namespace

void SortedUniqueList::sortItems() const {
    std::vector<SortKey> keys;
    keys.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) keys.push_back(keyOf(items_[i], static_cast<std::uint32_t>(i)));
    // Equal keys leave the order to the texts: one may be longer than the
    // key, or be the other followed by zero bytes.
    std::sort(keys.begin(), keys.end(), [this](const SortKey& a, const SortKey& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return items_[a.index] < items_[b.index];
    });
    std::vector<std::string> sorted;
    sorted.reserve(items_.size());
    for (const SortKey& key : keys) {
        std::string& text = items_[key.index];
        if (sorted.empty() || sorted.back() != text) sorted.push_back(std::move(text));
    }
    items_ = std::move(sorted);
    dirty_ = false;
}

}  // namespace corvane
