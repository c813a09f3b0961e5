#include "search/snippet.h"

#include <algorithm>

#include "common/utf8.h"

namespace corvane {
namespace {

// As many whole characters from `from` as fit into `bytes` code-page-932 bytes.
std::string_view within(std::string_view text, std::size_t from, std::size_t bytes) {
    std::size_t used = 0, i = from;
    while (i < text.size()) {
        const std::size_t width = cp932Width(text, i);
        if (used + width > bytes) break;
        used += width;
        i += std::min(utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    }
    return text.substr(from, i - from);
}

}  // namespace

std::string searchSnippet(std::string_view text, std::size_t at, std::string_view word) {
    const std::string_view before = text.substr(0, at);
    // 1-based, as the thresholds were set.
    const std::size_t wordEnd = cp932Length(before) + cp932Length(word);
    if (wordEnd + 1 < kSnippetLeadBytes) return std::string(within(text, 0, kSnippetBytes));
    // UTF-8 finds "。" only as the whole character, never as the bytes of another.
    for (std::string_view mark : {"。", "、", ". ", ", "}) {
        const std::size_t found = before.rfind(mark);
        if (found == std::string_view::npos) continue;
        const std::size_t start = found + mark.size();
        if (wordEnd - cp932Length(before.substr(0, start)) < kSnippetReachBytes)
            return std::string(within(text, start, kSnippetBytes));
    }
    return std::string(within(text, at, kSnippetBytes));
}

}  // namespace corvane
