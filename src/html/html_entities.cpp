/*
 * Decodes character references in link values and a few named entities in display text.
 * decodeNumericReferences scans the path part for "&#", has referencedChar parse the text up to
 * ";", and writes each character as UTF-8. decodeEntitiesForDisplay makes one full replacement
 * pass per entity.
 */
#include "html/html_entities.h"

#include <optional>

namespace corvane {

namespace {

// The character named by the text between "&#" and ";", when it names one.
std::optional<char32_t> referencedChar(std::string_view inner) {
    int base = 10;
    if (!inner.empty() && (inner.front() == 'x' || inner.front() == 'X')) {
        base = 16;
        inner.remove_prefix(1);
    }
    if (inner.empty()) return std::nullopt;
    char32_t cp = 0;
    for (char c : inner) {
        int digit = c >= '0' && c <= '9' ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
        if (digit < 0) return std::nullopt;
        cp = cp * base + static_cast<char32_t>(digit);
        // Stopping once the value passes 0x10FFFF also keeps cp from overflowing on long digit
        // strings.
        if (cp > 0x10FFFF) return std::nullopt;
    }
    // NUL and surrogates are no characters a link could hold.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

}  // namespace

std::string decodeNumericReferences(std::string_view value) {
    size_t query = value.find('?');
    // Only the text before "?" is searched; the final append copies the query part unchanged.
    std::string_view path = value.substr(0, query);
    std::string out;
    out.reserve(value.size());
    size_t from = 0;
    size_t semi = 0;
    // One pass: a "&" that a reference produces never starts another one.
    for (size_t p = path.find("&#"); p != std::string_view::npos; p = path.find("&#", from)) {
        // Several unfinished references share one ";": find it once.
        if (semi < p + 2) semi = path.find(';', p + 2);
        if (semi == std::string_view::npos) break;
        std::optional<char32_t> cp = referencedChar(path.substr(p + 2, semi - p - 2));
        // An invalid reference is copied through its "&#" and the search resumes after it.
        // "&#z&#65;" gives "&#zA", since both references share the ";".
        if (!cp) {
            out.append(path.substr(from, p + 2 - from));
            from = p + 2;
            continue;
        }
        out.append(path.substr(from, p - from));
        appendUtf8(out, *cp);
        // "a&#x41;b" gives "aAb".
        from = semi + 1;
    }
    out.append(value.substr(from));
    return out;
}

std::string decodeEntitiesForDisplay(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "},
    };
    std::string current(text);
    // Each pass rewrites the output of the previous one, which is how "&amp;lt;" ends as "<".
    for (const auto& [entity, replacement] : kEntities) {
        std::string next;
        next.reserve(current.size());
        size_t from = 0;
        for (size_t p = current.find(entity); p != std::string::npos; p = current.find(entity, from)) {
            next.append(current, from, p - from);
            next.append(replacement);
            from = p + entity.size();
        }
        next.append(current, from);
        current = std::move(next);
    }
    return current;
}

}  // namespace corvane
