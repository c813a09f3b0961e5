/*
 * Strips tags from HTML in one left-to-right pass, then decodes four entities with in-place passes
 * that only ever shorten the string.
 */
#include "html/markup_text.h"

#include <cstring>
#include <utility>

namespace corvane {
namespace {

std::string withoutTags(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t p = 0;
    while (p < s.size()) {
        const void* found = std::memchr(s.data() + p, '<', s.size() - p);
        if (!found) {
            out.append(s.substr(p));
            break;
        }
        const std::size_t lt = static_cast<std::size_t>(static_cast<const char*>(found) - s.data());
        out.append(s.substr(p, lt - p));
        std::size_t q = lt + 1;
        while (q < s.size() && s[q] != '<' && s[q] != '>') ++q;
        // Neither found: everything from the unclosed "<" on is dropped.
        if (q == s.size()) break;
        if (s[q] == '<') {
            out += "&lt;";
            p = lt + 1;
        } else {
            p = q + 1;
        }
    }
    return out;
}

// Replaces every `from` by the shorter `to`, left to right, in place.
void replaceAllShorter(std::string& s, std::string_view from, std::string_view to) {
    // w never passes r, so writing at w never overwrites unread bytes; this holds only while `to`
    // is no longer than `from`.
    std::size_t w = 0, r = 0;
    const std::size_t n = s.size();
    while (r < n) {
        // Jumps to the next possible match start and slides the skipped bytes down in one move.
        const void* found = std::memchr(s.data() + r, from.front(), n - r);
        const std::size_t hit = found ? static_cast<std::size_t>(static_cast<const char*>(found) - s.data()) : n;
        if (w != r) std::memmove(s.data() + w, s.data() + r, hit - r);
        w += hit - r;
        r = hit;
        if (r == n) break;
        if (std::string_view(s).substr(r, from.size()) == from) {
            std::memcpy(s.data() + w, to.data(), to.size());
            w += to.size();
            r += from.size();
        } else {
            s[w++] = s[r++];
        }
    }
    s.resize(w);
}

}  // namespace

std::string markupFreeText(std::string_view html) {
    std::string text = withoutTags(html);
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&nbsp;", " "}, {"&amp;", "&"}, {"&gt;", ">"}, {"&quot;", "\""}};
    // Every entity starts with "&", so text without one needs no pass. The "&lt;" left by
    // withoutTags is never decoded, and since "&nbsp;" goes before "&amp;", "&amp;nbsp;" ends as
    // "&nbsp;".
    if (text.find('&') != std::string::npos)
        for (const auto& [from, to] : kEntities) replaceAllShorter(text, from, to);
    return text;
}

}  // namespace corvane
