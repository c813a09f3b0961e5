/*
 * Reads a page's title, meta description and keywords, h1 text and base address by
 * case-insensitive searches on the body. The two meta readers share namedMetaContent, which scans
 * each "<meta " element up to its ">" and takes the content value through metaValue. h1Text joins
 * the h1 elements with "$#" markers, and baseAddress reads the href of the first "<base".
 */
#include "html/html_metadata.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/char_set.h"
#include "html/html_text_index.h"

namespace corvane {
namespace {

// h1Text uses it to find whichever tag mark comes first.
constexpr CharSet kTagMarks("<>");

std::string withoutLineBreaksAndTabs(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n' && c != '\t') out += c;
    return out;
}

// Length of the character starting at `p` (UTF-8), at least one byte.
size_t charLength(std::string_view s, size_t p) {
    unsigned char c = static_cast<unsigned char>(s[p]);
    // The lead byte sets the length; ASCII or continuation bytes count as one. min keeps a cut-off
    // sequence inside the string.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - p);
}

// The value of the first `attribute` followed by "=" in a meta element's
// text, between double quotes or, when the element has none, single quotes.
// Nothing when the element has neither.
std::string_view metaValue(std::string_view element, std::string_view lowerElement,
                           std::string_view attribute) {
    size_t word = lowerElement.find(attribute);
    if (word == kNoPos) return {};
    size_t eq = lowerElement.find('=', word + attribute.size());
    if (eq == kNoPos) return {};
    // The quote kind is chosen over the whole element, not at the value, so any double quote in
    // the element makes double quotes the delimiter.
    char quote = element.find('"') != kNoPos ? '"' : element.find('\'') != kNoPos ? '\'' : 0;
    if (!quote) return {};
    std::string_view rest = element.substr(eq + 1);
    if (!rest.empty() && rest.front() == quote) rest.remove_prefix(1);
    size_t end = rest.find(quote);
    return end == kNoPos ? rest : rest.substr(0, end);
}

std::string namedMetaContent(std::string_view body, std::string_view name, bool skipOgForm) {
    for (size_t p = findNoCase(body, "<meta "); p != kNoPos; p = findNoCase(body, "<meta ", p + 1)) {
        // Bounding the ">" search by the next "<" keeps the whole loop linear.
        size_t nextLt = body.find('<', p + 1);
        size_t gt = body.substr(0, nextLt == kNoPos ? body.size() : nextLt).find('>', p);
        if (gt == kNoPos) continue;
        std::string lowerElement = asciiLowerCopy(body.substr(p, gt - p));
        size_t word = lowerElement.find(name);
        if (word == kNoPos) continue;
        // An "og:" before the name, as in property="og:description", skips the element. When "og:"
        // is absent, find returns npos and nothing is skipped.
        if (skipOgForm && lowerElement.find("og:") < word) continue;
        std::string_view value = metaValue(body.substr(p, gt - p), lowerElement, "content");
        // An element with an empty or missing content value lets the search go on.
        if (!value.empty()) return std::string(value);
    }
    return {};
}

}  // namespace

std::string pageTitle(std::string_view body) {
    size_t open = findNoCase(body, "<title");
    if (open == kNoPos) return {};
    size_t close = findNoCase(body, "</title>", open + 6);
    if (close == kNoPos) return {};
    std::string_view inner = body.substr(open + 6, close - open - 6);
    size_t gt = inner.find('>');
    size_t lt = inner.find('<');
    // "<title" must reach its ">" before any "<": "<title lang=x>Home</title>" gives "Home".
    if (gt == kNoPos || (lt != kNoPos && lt < gt)) return {};
    return std::string(trimBlanks(withoutLineBreaksAndTabs(inner.substr(gt + 1))));
}

std::string metaDescription(std::string_view body) { return namedMetaContent(body, "description", true); }

std::string metaKeywords(std::string_view body) { return namedMetaContent(body, "keywords", false); }

std::string h1Text(std::string_view body) {
    std::string_view hay = body;
    std::string out;
    int number = 0;
    size_t p = findNoCase(hay, "<h1");
    size_t close = 0;
    while (p != kNoPos) {
        // Openings that fail the test share one closing tag: find it once.
        if (close < p + 3) close = findNoCase(hay, "</h1>", p + 3);
        if (close == kNoPos) break;
        size_t mark = kTagMarks.findIn(hay, p + 3);
        // An opening whose first tag mark is a "<", or that has no ">" before the closing tag, is
        // passed over.
        if (mark >= close || hay[mark] != '>') {
            p = findNoCase(hay, "<h1", p + 3);
            continue;
        }
        // Each element is kept whole, tags included, and numbered: two of them give
        // "<h1>A</h1>$#A1$#B$#$<h1>B</h1>$#A2$#B".
        if (number > 0) out += "$#$";
        out += withoutLineBreaksAndTabs(body.substr(p, close + 5 - p));
        out += "$#A" + std::to_string(++number) + "$#B";
        // Resuming after the closing tag keeps nested openings from each
        // repeating the text up to the shared "</h1>".
        p = findNoCase(hay, "<h1", close + 5);
    }
    return out;
}

std::string baseAddress(std::string_view body, bool neglectOnEvents) {
    size_t open = findNoCase(body, "<base");
    if (open == kNoPos) return {};
    size_t gt = body.find('>', open);
    if (gt == kNoPos) return {};
    std::string_view tag = body.substr(open, gt - open);
    size_t href = findNoCase(tag, "href");
    if (href == kNoPos) return {};
    size_t p = href + 4;
    if (p >= tag.size()) return {};
    // One character of any UTF-8 length may sit between "href" and "=", as in "href =".
    if (tag[p] != '=') {
        p += charLength(tag, p);
        if (p >= tag.size() || tag[p] != '=') return {};
    }
    ++p;
    // One space after "=" is skipped.
    if (p < tag.size() && tag[p] == ' ') ++p;
    if (p >= tag.size()) return {};
    char c = tag[p];
    if (c == '"' || (c == '\'' && !neglectOnEvents)) {
        size_t end = tag.find(c, p + 1);
        if (end == kNoPos) return {};
        return std::string(tag.substr(p + 1, end - p - 1));
    }
    // An unquoted value runs to the next space or to the end of the tag text.
    size_t end = tag.find(' ', p);
    return std::string(tag.substr(p, end == kNoPos ? kNoPos : end - p));
}

}  // namespace corvane
