#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The scans ask "the last X before here" and "the next X after here" for every
// occurrence of a word; answering from sorted position lists keeps a page scan
// at n log n instead of rescanning the page for each occurrence.
namespace corvane {

inline constexpr size_t kNoPos = std::string_view::npos;

class TextIndex {
public:
    explicit TextIndex(std::string_view text);

    std::string_view text() const { return text_; }
    // The text with ASCII letters lowered; same length and positions.
    std::string_view lower() const { return lower_; }

    // Sorted start positions of a lower-case word in the lowered text.
    const std::vector<size_t>& positions(std::string_view lowerWord);

    // Last occurrence starting before `pos`, or kNoPos.
    size_t lastBefore(std::string_view lowerWord, size_t pos);
    // First occurrence starting at or after `pos`, or kNoPos.
    size_t firstFrom(std::string_view lowerWord, size_t pos);
    // Occurrences starting in [from, to).
    size_t countBetween(std::string_view lowerWord, size_t from, size_t to);

private:
    std::string_view text_;
    std::string lower_;
    std::map<std::string, std::vector<size_t>, std::less<>> cache_;
    // Single characters are asked for most; they skip the map.
    std::array<std::unique_ptr<std::vector<size_t>>, 256> charCache_;
};

// Same queries on a sorted list.
size_t lastBefore(const std::vector<size_t>& sorted, size_t pos);
size_t firstFrom(const std::vector<size_t>& sorted, size_t pos);
size_t countBetween(const std::vector<size_t>& sorted, size_t from, size_t to);

// Position of a lower-case word in `hay` at or after `from`, ignoring ASCII
// case, without a lowered copy of the text; kNoPos when absent.
size_t findNoCase(std::string_view hay, std::string_view lowerWord, size_t from = 0);

// Bytes below or at a blank, as a whole-text trim removes them.
inline bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }
std::string_view trimBlanks(std::string_view s);

}  // namespace corvane
