/*
 * Finds the addresses that style text refers to by searching positions in a TextIndex, not by
 * parsing CSS. pageStyleReferences walks each "url" occurrence and decides from the nearby
 * "<style", "{", "<" and ">" positions whether it sits in a style element's rule block or in a
 * tag's style attribute. It then walks the "@import" occurrences that lie between style tags.
 * styleSheetReferences does the same over a sheet file: it first skips positions inside the
 * comments that commentSpans finds, then drops every quote character and each "data:" value. The
 * helpers share one convention: kNoPos means "not found".
 */
#include "html/css_references.h"

#include <algorithm>

#include "common/ascii.h"
#include "html/html_text_index.h"

namespace corvane {
namespace {

// Double quotes always count; a single quote counts only when neglectOnEvents is off.
bool isQuote(char c, bool neglectOnEvents) { return c == '"' || (c == '\'' && !neglectOnEvents); }

// A missing b counts as lying past every position, so before(5, kNoPos) is true and before(kNoPos,
// 5) is false.
bool before(size_t a, size_t b) { return a != kNoPos && (b == kNoPos || a < b); }

// Text strictly between `open` and the first `closeChar` after `from`, when
// that comes after `open` and before `limit`.
bool enclosed(TextIndex& ix, size_t open, std::string_view closeChar, size_t from, size_t limit,
              std::string_view& value) {
    size_t close = ix.firstFrom(closeChar, from);
    // A close at or before open fails, as does a close at or past limit. Passing kNoPos as limit
    // leaves the close unbounded.
    if (close == kNoPos || close <= open || close >= limit) return false;
    value = ix.text().substr(open + 1, close - open - 1);
    return true;
}

// A quote pair after `from` with no ";" before the opening quote.
bool quotedBeforeSemicolon(TextIndex& ix, std::string_view quote, size_t from, size_t limit,
                           size_t semicolon, bool& found, std::string_view& value) {
    size_t open = ix.firstFrom(quote, from);
    // Returning false lets the caller try the next form. Returning true with found false (an
    // opening quote but no close before limit) stops the caller's other forms.
    if (open == kNoPos || open >= limit || before(semicolon, open)) return false;
    size_t close = ix.firstFrom(quote, open + 1);
    found = close != kNoPos && close < limit;
    if (found) value = ix.text().substr(open + 1, close - open - 1);
    return true;
}

void addNonEmpty(std::vector<std::string>& out, std::string_view value) {
    if (!value.empty()) out.emplace_back(value);
}

// Comments of a style sheet as spans [start, end of "*/"); an unclosed one
// runs to kNoPos.
std::vector<std::pair<size_t, size_t>> commentSpans(std::string_view text) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t p = text.find("/*"); p != kNoPos; p = text.find("/*", spans.back().second)) {
        size_t end = text.find("*/", p + 2);
        spans.emplace_back(p, end == kNoPos ? kNoPos : end + 2);
        if (end == kNoPos) break;
    }
    return spans;
}

enum class CommentTest { Outside, Inside, Unclosed };

CommentTest inComment(const std::vector<std::pair<size_t, size_t>>& spans, size_t pos) {
    // The span before the first span starting at or after pos is the only one that can hold pos.
    // For spans {(10,20),(30,kNoPos)}, pos 15 is Inside and pos 40 is Unclosed.
    auto it = std::lower_bound(spans.begin(), spans.end(), std::pair<size_t, size_t>{pos, 0});
    if (it == spans.begin()) return CommentTest::Outside;
    --it;
    if (it->second == kNoPos) return CommentTest::Unclosed;
    return pos < it->second ? CommentTest::Inside : CommentTest::Outside;
}

}  // namespace

// Each end is checked on its own: ' "a.css" ' gives a.css, and "a.css gives a.css too.
std::string_view stripOuterQuotes(std::string_view value, bool neglectOnEvents) {
    value = trimBlanks(value);
    if (!value.empty() && isQuote(value.front(), neglectOnEvents)) value.remove_prefix(1);
    if (!value.empty() && isQuote(value.back(), neglectOnEvents)) value.remove_suffix(1);
    return value;
}

void pageStyleReferences(TextIndex& ix, bool neglectOnEvents, std::vector<std::string>& out) {
    const auto& lts = ix.positions("<");
    const auto& gts = ix.positions(">");
    const auto& styleOpens = ix.positions("<style");
    const auto& styleCloses = ix.positions("</style>");

    for (size_t u : ix.positions("url")) {
        std::string_view value;
        size_t styleOpen = lastBefore(styleOpens, u);
        size_t styleClose = firstFrom(styleCloses, u);
        size_t brace = ix.lastBefore("{", u);
        // The url is in a style element when a "<style" precedes it and a "</style>" follows with
        // no newer "<style" between. The nearest "{" before it must also lie after that "<style",
        // so the url sits in a rule block.
        bool inStyleElement = styleOpen != kNoPos && styleClose != kNoPos &&
                              !before(firstFrom(styleOpens, u), styleClose) && brace != kNoPos &&
                              brace > styleOpen;
        if (inStyleElement) {
            size_t blockEnd = ix.firstFrom("}", u);
            size_t paren = ix.firstFrom("(", u);
            // A "(" must come before the block's "}". The value then runs to the first ")" after
            // "url", with no bound.
            if (blockEnd != kNoPos && before(paren, blockEnd) &&
                enclosed(ix, paren, ")", u, kNoPos, value))
                addNonEmpty(out, stripOuterQuotes(value, neglectOnEvents));
            // A url inside a style element is never also tried as a style attribute.
            continue;
        }
        size_t lt = lastBefore(lts, u);
        size_t gt = lastBefore(gts, u);
        // Otherwise the url must be inside an open tag: the last "<" before it comes after the
        // last ">".
        if (lt == kNoPos || (gt != kNoPos && gt > lt)) continue;
        size_t attr = ix.lastBefore("style", u);
        // A "style" word must lie between that "<" and the url.
        if (attr == kNoPos || attr < lt) continue;
        size_t tagEnd = firstFrom(gts, u);
        // Positions only grow, so with no ">" after this url no later url can be in a closed tag
        // either.
        if (tagEnd == kNoPos) break;
        // A "<" before the tag's ">" means the tag around this url is never closed.
        if (before(firstFrom(lts, u), tagEnd)) continue;
        size_t paren = ix.firstFrom("(", u);
        if (!before(paren, tagEnd)) continue;
        if (enclosed(ix, paren, ")", u, kNoPos, value))
            addNonEmpty(out, stripOuterQuotes(value, neglectOnEvents));
    }

    // Any earlier "<style" is enough. The next "</style>" bounds every search for this rule.
    for (size_t m : ix.positions("@import")) {
        if (lastBefore(styleOpens, m) == kNoPos) continue;
        size_t limit = firstFrom(styleCloses, m);
        if (limit == kNoPos) continue;
        // 7 is the length of "@import".
        size_t from = m + 7;
        size_t semicolon = ix.firstFrom(";", from);
        std::string_view value;
        bool found = false;
        // The forms are tried in order: a double-quoted string, then a single-quoted one, then
        // url(...). Each is rejected when a ";" comes before its opening.
        if (!quotedBeforeSemicolon(ix, "\"", from, limit, semicolon, found, value) &&
            !quotedBeforeSemicolon(ix, "'", from, limit, semicolon, found, value)) {
            size_t paren = ix.firstFrom("(", from);
            if (paren != kNoPos && paren < limit && !before(semicolon, paren))
                found = enclosed(ix, paren, ")", from, limit, value);
        }
        // Only blanks are trimmed, so url("a.css") keeps its inner quotes here.
        if (found) addNonEmpty(out, trimBlanks(value));
    }
}

std::vector<std::string> pageStyleReferences(std::string_view prepared, bool neglectOnEvents) {
    TextIndex ix(prepared);
    std::vector<std::string> out;
    pageStyleReferences(ix, neglectOnEvents, out);
    return out;
}

std::vector<std::string> styleSheetReferences(std::string_view sheet, bool neglectOnEvents) {
    TextIndex ix(sheet);
    const auto comments = commentSpans(sheet);
    std::vector<std::string_view> found;

    for (size_t m : ix.positions("@import")) {
        CommentTest c = inComment(comments, m);
        // Every later position also lies in the unclosed comment, so the scan stops.
        if (c == CommentTest::Unclosed) break;
        if (c == CommentTest::Inside) continue;
        size_t semicolon = ix.firstFrom(";", m + 7);
        // The ";" bounds the value, so an @import without one is skipped.
        if (semicolon == kNoPos) continue;
        std::string_view value;
        size_t paren = ix.firstFrom("(", m + 7);
        if (before(paren, semicolon)) {
            // With the ";" as limit, url( 'x.css' ) gives x.css only when its ")" comes before the
            // ";".
            if (enclosed(ix, paren, ")", m + 7, semicolon, value))
                found.push_back(stripOuterQuotes(value, neglectOnEvents));
            continue;
        }
        bool pair = false;
        // Here the ";" is passed as limit and kNoPos as the semicolon, so the quote pair must
        // close before the ";". Single quotes are tried only when neglectOnEvents is off.
        quotedBeforeSemicolon(ix, "\"", m + 7, semicolon, kNoPos, pair, value);
        if (!pair && !neglectOnEvents) quotedBeforeSemicolon(ix, "'", m + 7, semicolon, kNoPos, pair, value);
        if (pair) found.push_back(trimBlanks(value));
    }

    for (size_t u : ix.positions("url")) {
        CommentTest c = inComment(comments, u);
        if (c == CommentTest::Unclosed) break;
        if (c == CommentTest::Inside) continue;
        size_t open = ix.lastBefore("{", u);
        size_t close = ix.lastBefore("}", u);
        // The url must be inside a rule block: a "{" before it with no "}" after that "{".
        if (open == kNoPos || (close != kNoPos && close > open)) continue;
        size_t blockEnd = ix.firstFrom("}", u);
        // That block must close before any new "{" opens.
        if (blockEnd == kNoPos || before(ix.firstFrom("{", u), blockEnd)) continue;
        size_t paren = ix.firstFrom("(", u);
        std::string_view value;
        if (paren != kNoPos && enclosed(ix, paren, ")", u, kNoPos, value))
            found.push_back(stripOuterQuotes(value, neglectOnEvents));
    }

    // Every quote character is removed, not only the outer ones: url('a"b.png') gives ab.png. A
    // value starting with "data:" in any case, or left empty, is skipped.
    std::vector<std::string> out;
    for (std::string_view v : found) {
        std::string clean;
        for (char ch : v)
            if (ch != '"' && ch != '\'') clean += ch;
        if (clean.empty() || equalsNoCase(std::string_view(clean).substr(0, 5), "data:")) continue;
        out.push_back(std::move(clean));
    }
    return out;
}

}  // namespace corvane
