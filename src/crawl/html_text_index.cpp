/*
 * Finds words in a text without regard to ASCII case by searching a lower-cased copy. The
 * ascending match positions of each word are cached, so repeated queries are answered by binary
 * search. lastBefore, firstFrom and countBetween all work on those sorted lists.
 */
#include "crawl/html_text_index.h"

#include <algorithm>

#include "common/ascii.h"

namespace corvane {

TextIndex::TextIndex(std::string_view text) : text_(text), lower_(asciiLowerCopy(text)) {}

const std::vector<size_t>& TextIndex::positions(std::string_view lowerWord) {
    auto it = cache_.find(lowerWord);
    if (it != cache_.end()) return it->second;
    std::vector<size_t> found;
    if (!lowerWord.empty()) {
        std::string_view hay = lower_;
        // Restarting at p + 1 keeps overlapping matches, so "aa" in "aaa" is found at 0 and 1.
        for (size_t p = hay.find(lowerWord); p != kNoPos; p = hay.find(lowerWord, p + 1))
            found.push_back(p);
    }
    // An empty word is cached as well, with no positions.
    return cache_.emplace(std::string(lowerWord), std::move(found)).first->second;
}

size_t lastBefore(const std::vector<size_t>& sorted, size_t pos) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), pos);
    // The match must lie strictly before pos. With positions {3, 9} and pos 9 the result is 3;
    // with pos 3 it is kNoPos.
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
    if (to <= from) return 0;
    const auto& v = positions(lowerWord);
    // Counts matches in the half-open range [from, to). With positions {3, 9}, the range from 3 to
    // 9 counts 1.
    return static_cast<size_t>(std::lower_bound(v.begin(), v.end(), to) -
                               std::lower_bound(v.begin(), v.end(), from));
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace corvane
