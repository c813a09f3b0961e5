/*
 * Answers position queries about words in a page, ignoring ASCII case. TextIndex lowers the text
 * once and, on a word's first request, caches its sorted start positions. The free functions
 * answer last-before, first-from and count queries by binary search on such a list. findNoCase
 * searches the original text without an index, and trimBlanks strips bytes at or below a space.
 */
#include "html/html_text_index.h"

#include <algorithm>
#include <cstring>

#include "common/ascii.h"

namespace corvane {

TextIndex::TextIndex(std::string_view text) : text_(text), lower_(asciiLowerCopy(text)) {}

const std::vector<size_t>& TextIndex::positions(std::string_view lowerWord) {
    if (lowerWord.size() == 1) {
        // Returned references stay valid for the index's lifetime: each slot's vector sits behind
        // its own pointer, and std::map never moves its elements on insert.
        auto& slot = charCache_[static_cast<unsigned char>(lowerWord[0])];
        if (!slot) {
            slot = std::make_unique<std::vector<size_t>>();
            const char* base = lower_.data();
            const char* end = base + lower_.size();
            // The ++p after each hit moves past it, so every matching byte is collected once.
            for (const char* p = base; (p = static_cast<const char*>(std::memchr(p, lowerWord[0], end - p)));
                 ++p)
                slot->push_back(static_cast<size_t>(p - base));
        }
        return *slot;
    }
    auto it = cache_.find(lowerWord);
    if (it != cache_.end()) return it->second;
    std::vector<size_t> found;
    if (!lowerWord.empty()) {
        std::string_view hay = lower_;
        // Searching again from p + 1 counts overlapping occurrences: "aa" in "aaa" gives 0 and 1.
        for (size_t p = hay.find(lowerWord); p != kNoPos; p = hay.find(lowerWord, p + 1))
            found.push_back(p);
    }
    // A word that is empty or absent is cached too, with an empty list.
    return cache_.emplace(std::string(lowerWord), std::move(found)).first->second;
}

size_t lastBefore(const std::vector<size_t>& sorted, size_t pos) {
    // lower_bound finds the first entry not below pos, so the one before it starts before pos: in
    // {2, 5, 9}, pos 5 gives 2 here and 5 from firstFrom.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), pos);
    return it == sorted.begin() ? kNoPos : *(it - 1);
}

size_t firstFrom(const std::vector<size_t>& sorted, size_t pos) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), pos);
    return it == sorted.end() ? kNoPos : *it;
}

size_t TextIndex::lastBefore(std::string_view lowerWord, size_t pos) {
    return corvane::lastBefore(positions(lowerWord), pos);
}

size_t TextIndex::firstFrom(std::string_view lowerWord, size_t pos) {
    return corvane::firstFrom(positions(lowerWord), pos);
}

size_t TextIndex::countBetween(std::string_view lowerWord, size_t from, size_t to) {
    return corvane::countBetween(positions(lowerWord), from, to);
}

size_t countBetween(const std::vector<size_t>& v, size_t from, size_t to) {
    if (to <= from) return 0;
    // Entries below `to` minus entries below `from`: {2, 5, 9} with from 3 and to 9 gives 2 - 1 =
    // 1.
    return static_cast<size_t>(std::lower_bound(v.begin(), v.end(), to) -
                               std::lower_bound(v.begin(), v.end(), from));
}

size_t findNoCase(std::string_view hay, std::string_view lowerWord, size_t from) {
    const size_t n = lowerWord.size();
    // An empty word matches at `from` itself, as long as `from` lies within the text.
    if (n == 0) return from <= hay.size() ? from : kNoPos;
    if (from > hay.size() || hay.size() - from < n) return kNoPos;
    const size_t lastStart = hay.size() - n;
    const char first = lowerWord[0];
    const char firstUpper = asciiUpper(first);
    for (size_t p = from; p <= lastStart; ++p) {
        // A first character with no upper-case form is not a lower-case letter, so one exact byte
        // search finds candidates; a letter is checked against both cases at each position.
        if (first == firstUpper) {
            // Not a letter: let memchr skip ahead.
            const void* q = std::memchr(hay.data() + p, first, lastStart - p + 1);
            if (!q) return kNoPos;
            p = static_cast<size_t>(static_cast<const char*>(q) - hay.data());
        } else if (hay[p] != first && hay[p] != firstUpper) {
            continue;
        }
        // Only the rest is compared, since the first byte has already matched.
        if (equalsNoCase(hay.substr(p + 1, n - 1), lowerWord.substr(1))) return p;
    }
    return kNoPos;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace corvane
