/*
 * Finds positions in a page or style sheet source for the source view: where a link-list address
 * appears, the next link attribute value, the token under the pointer, the site link that token
 * names, and the element behind a metadata entry. Name searches run on a lower-cased copy of the
 * text, while the ranges they return index the original text. searchInSource and nextLinkValue
 * share a SourceSearchState. A hit moves its position past the hit, and a miss sets it to 0, so
 * repeated calls step through the text and then start again from the top.
 */
#include "views/source_search.h"

#include <algorithm>
#include <array>

#include "common/ascii.h"
#include "common/percent_encoding.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"

namespace corvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Appended to a web address that has no file name so the site model can be asked about it; it is
// cut off again before an address is returned.
constexpr std::string_view kDefaultMark = "[default]";

// Names are matched as bare substrings, so a hit inside a longer word counts only when "=" follows
// it after blanks. None of these names is a prefix of another.
constexpr std::array<std::string_view, 7> kSearchNames = {"href", "src", "background", "content",
                                                          "action", "codebase", "data"};
// The next-value key leaves out "data".
constexpr std::array<std::string_view, 6> kValueNames = {"href", "src", "background", "content", "action",
                                                         "codebase"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Inside the brackets of a tag: the nearest "<" before is nearer than the
// nearest ">", and ">" comes before the next "<" (or no "<" follows).
// With `quotes`, the quotes between "<" and the position must be balanced,
// so a name inside a quoted value does not count.
bool insideTag(std::string_view text, std::size_t pos, bool quotes) {
    if (pos == 0) return false;
    // For `<a href="x">` with pos on "href", the "<" is nearer than any ">", the quote count is
    // even, and the next ">" comes before the next "<", so pos is inside the tag.
    const std::size_t lt = text.rfind('<', pos - 1);
    if (lt == npos) return false;
    const std::size_t gt = text.rfind('>', pos - 1);
    if (gt != npos && gt > lt) return false;
    if (quotes) {
        std::size_t doubles = 0, singles = 0;
        for (std::size_t i = lt + 1; i < pos; ++i) {
            doubles += text[i] == '"';
            singles += text[i] == '\'';
        }
        // An odd count of either quote means pos lies in an open quoted value, as the "src" in `<a
        // title="see src=1">` does.
        if (doubles % 2 != 0 || singles % 2 != 0) return false;
    }
    // With no later "<", the tag is taken to run to the end of the text.
    const std::size_t nextLt = text.find('<', pos);
    if (nextLt == npos) return true;
    const std::size_t nextGt = text.find('>', pos);
    return nextGt != npos && nextGt < nextLt;
}

// Between "<name" and "</name", with no other tag of the element between;
// `lower` is the lower-cased text.
bool insideElement(std::string_view lower, std::size_t pos, std::string_view name) {
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name);
    const std::size_t openBefore = lower.rfind(open, pos);
    if (openBefore == npos) return false;
    const std::size_t closeBefore = lower.rfind(close, pos);
    if (closeBefore != npos && closeBefore > openBefore) return false;
    const std::size_t closeAfter = lower.find(close, pos);
    // An element that is never closed after pos does not count.
    if (closeAfter == npos) return false;
    const std::size_t openAfter = lower.find(open, pos);
    return openAfter == npos || closeAfter < openAfter;
}

// Where an attribute name starts in the lower-cased text, and how long it is.
struct NameHit {
    std::size_t at;
    std::size_t length;
};

// The nearest of `names` at or after `from` in the lower-cased text.
template <std::size_t N>
std::optional<NameHit> findNearestName(std::string_view lower, std::size_t from,
                                       const std::array<std::string_view, N>& names) {
    // A table of first bytes lets the scan pass most positions without comparing any name.
    std::array<bool, 256> first{};
    for (auto n : names) first[static_cast<unsigned char>(n[0])] = true;
    for (std::size_t i = from; i < lower.size(); ++i) {
        if (!first[static_cast<unsigned char>(lower[i])]) continue;
        for (auto n : names)
            if (lower.compare(i, n.size(), n) == 0) return NameHit{i, n.size()};
    }
    return std::nullopt;
}

// The attribute value after a name that ends at `nameEnd`: "=" after
// blanks, then a quoted value without its quotes, or an unquoted one up to
// the first character of `unquotedEnd`. nullopt when no "=" follows.
std::optional<SourceRange> attributeValue(std::string_view text, std::size_t nameEnd, std::string_view unquotedEnd) {
    // For `href = "a.html"` with nameEnd just after "href", the blanks and "=" are skipped and the
    // range covers a.html without its quotes.
    std::size_t i = nameEnd;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') return std::nullopt;
    ++i;
    while (i < text.size() && isBlank(text[i])) ++i;
    // A quoted value that is never closed runs to the end of the text. Before an unquoted value,
    // extra blanks and "=" signs are skipped, so `src==x` yields x. An unquoted value may be
    // empty, as in `href=>`, giving begin equal to end.
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        const std::size_t close = text.find(text[i], i + 1);
        return SourceRange{i + 1, close == npos ? text.size() : close};
    }
    while (i < text.size() && (isBlank(text[i]) || text[i] == '=')) ++i;
    std::size_t end = i;
    while (end < text.size() && unquotedEnd.find(text[end]) == npos) ++end;
    return SourceRange{i, end};
}

std::string_view withoutFilePrefix(std::string_view address) {
    // Local paths keep their leading "/", where the other system's kept its drive.
    for (std::string_view prefix : {"file://localhost", "file://"})
        if (address.starts_with(prefix)) return address.substr(prefix.size());
    return address;
}

std::string resolvedLink(std::string_view value, std::string_view base, std::string_view localIndex) {
    const auto resolved = resolveAddress(base, value);
    if (!resolved) return {};
    std::string link(withoutFilePrefix(*resolved));
    // Results that do not start with "http" pass through withDefaultDocument with localIndex
    // before being compared with the entry. An unresolvable value gives an empty string, which
    // never equals a nonempty entry.
    if (!link.starts_with("http")) link = withDefaultDocument(link, localIndex);
    return link;
}

// Resolving keeps the last byte of such a value, so a differing one
// rules the value out without resolving it.
bool keepsLastByte(std::string_view value) {
    return !value.empty() && value.back() != '.' && value.back() != '/' && value.back() != ':';
}

std::optional<SourceRange> searchAttributes(std::string_view text, std::string_view lower, std::string_view entry,
                                            std::string_view base, std::string_view localIndex, std::size_t from) {
    // A "#name" entry is compared with the raw value as written, without resolving it.
    const bool fragment = entry.starts_with('#');
    const auto matches = [&](std::string_view raw) {
        if (fragment) return raw == entry;
        // entry is nonempty here, because searchInSource returns before searching for an empty
        // one.
        if (keepsLastByte(raw) && raw.back() != entry.back()) return false;
        return resolvedLink(raw, base, localIndex) == entry;
    };
    std::size_t pos = from;
    while (auto hit = findNearestName(lower, pos, kSearchNames)) {
        // A name outside a tag, or inside a quoted value, is skipped by one byte.
        if (!insideTag(text, hit->at, true)) {
            pos = hit->at + 1;
            continue;
        }
        const std::size_t nameEnd = hit->at + hit->length;
        // Here an unquoted value ends at ">", a space or a newline; nextLinkValue also stops at a
        // carriage return.
        const auto value = attributeValue(text, nameEnd, "> \n");
        if (!value) {
            pos = nameEnd;
            continue;
        }
        const std::string_view raw = text.substr(value->begin, value->end - value->begin);
        if (matches(raw)) return value;
        pos = value->begin + 1;
    }
    return std::nullopt;
}

// Gives -1 for any byte that is not a hex digit in either case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char l = asciiLower(c);
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// One byte of the decoded text at `i`, and how many bytes of the text it
// took: "%XX" is its byte, "+" a blank.
std::pair<char, std::size_t> decodedByteAt(std::string_view text, std::size_t i) {
    // "+" is read as a blank before any percent escape is considered.
    if (text[i] == '+') return {' ', 1};
    // A "%" that lacks two following bytes, or is followed by non-hex bytes, stays a literal
    // one-byte "%".
    if (text[i] == '%' && i + 2 < text.size()) {
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high >= 0 && low >= 0) return {static_cast<char>(high * 16 + low), 3};
    }
    return {text[i], 1};
}

// The entry as a page would write it in its text.
std::string escapedEntry(std::string_view entry) {
    // For example, "a+b%26c" becomes "a b%26c". After percentDecode it is "a b&c" if %26 decodes
    // to "&", and the output is then "a&nbsp;b&amp;c". Other bytes are lower-cased to match the
    // lower-cased decoded bytes that searchEscaped compares.
    std::string plus(entry);
    std::replace(plus.begin(), plus.end(), '+', ' ');
    const std::string decoded = percentDecode(plus);
    std::string out;
    out.reserve(decoded.size() * 2);
    for (char c : decoded) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '>': out += "&gt;"; break;
            case '<': out += "&lt;"; break;
            case ' ': out += "&nbsp;"; break;
            case '~': out += "&tilde;"; break;
            default: out += asciiLower(c);
        }
    }
    return out;
}

// The escaped entry in the percent-decoded text, matched without case; the
// range is in the text as it stands, so escapes before the hit do not
// shift the selection.
std::optional<SourceRange> searchEscaped(std::string_view text, std::string_view lower, std::string_view entry,
                                         std::size_t from) {
    // An entry that escapes to nothing finds nothing.
    const std::string needle = escapedEntry(entry);
    if (needle.empty()) return std::nullopt;
    std::size_t i = from;
    while (i < text.size()) {
        // Each comparison decodes one unit of the text, so one needle byte may match a three-byte
        // "%XX" in the source; `step` and `used` keep i and j at raw offsets.
        const auto [firstByte, step] = decodedByteAt(text, i);
        if (asciiLower(firstByte) != needle[0]) {
            i += step;
            continue;
        }
        std::size_t j = i, k = 0;
        while (k < needle.size() && j < text.size()) {
            const auto [byte, used] = decodedByteAt(text, j);
            if (asciiLower(byte) != needle[k]) break;
            j += used;
            ++k;
        }
        // The tag test here ignores quotes. A full match outside any tag, style element or script
        // element is passed over.
        if (k == needle.size() &&
            (insideTag(text, i, false) || insideElement(lower, i, "style") || insideElement(lower, i, "script")))
            return SourceRange{i, j};
        // A failed start moves on by one decoded unit, so overlapping starts are still tried.
        i += step;
    }
    return std::nullopt;
}

// Every byte at or below the space, control characters included, is trimmed.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

// The range of the text between `open` and `close`, trimmed, one quote
// taken from each end (for @import also trimmed again).
SourceRange unquotedRange(std::string_view text, std::size_t open, std::size_t close, bool trimAgain) {
    std::string_view v = trimmed(text.substr(open, close - open));
    if (!v.empty() && isQuote(v.front())) v.remove_prefix(1);
    if (!v.empty() && isQuote(v.back())) v.remove_suffix(1);
    if (trimAgain) v = trimmed(v);
    // An empty value becomes an empty range at `open`.
    const std::size_t begin = v.empty() ? open : static_cast<std::size_t>(v.data() - text.data());
    return SourceRange{begin, begin + v.size()};
}

// `at` points at "@import", which is 7 bytes long, and the statement runs to the next ";" or the
// end of the text. A url(...) form wins over a quoted string: `@import url("a.css");` gives the
// range of a.css.
std::optional<SourceRange> importValue(std::string_view text, std::size_t at) {
    const std::size_t start = at + 7;
    std::size_t end = text.find(';', start);
    if (end == npos) end = text.size();
    const std::string_view statement = text.substr(start, end - start);
    const std::size_t open = statement.find('(');
    if (open != npos) {
        // A "(" with no ")" in the statement falls through to the quoted forms, where double
        // quotes are tried before single ones.
        const std::size_t close = statement.find(')', open + 1);
        if (close != npos) return unquotedRange(text, start + open + 1, start + close, true);
    }
    for (char quote : {'"', '\''}) {
        const std::size_t first = statement.find(quote);
        if (first == npos) continue;
        const std::size_t second = statement.find(quote, first + 1);
        if (second != npos) return SourceRange{start + first + 1, start + second};
    }
    return std::nullopt;
}

// A "{" before the position that no "}" closed, and no "{" before the next "}".
bool insideRuleBlock(std::string_view text, std::size_t pos) {
    // Works like insideTag, but with braces: a url outside any block, or in a selector, is
    // skipped. With no later "{", an open block is taken to run to the end.
    if (pos == 0) return false;
    const std::size_t open = text.rfind('{', pos - 1);
    if (open == npos) return false;
    const std::size_t closeBefore = text.rfind('}', pos - 1);
    if (closeBefore != npos && closeBefore > open) return false;
    const std::size_t nextOpen = text.find('{', pos);
    if (nextOpen == npos) return true;
    const std::size_t nextClose = text.find('}', pos);
    return nextClose != npos && nextClose < nextOpen;
}

std::optional<SourceRange> searchStyleSheet(std::string_view text, std::string_view lower, std::string_view entry,
                                            std::string_view base, std::size_t from) {
    // Only the file prefix is dropped before comparing; no default document is added and no
    // last-byte check is made.
    const auto matches = [&](SourceRange r) {
        const auto resolved = resolveAddress(base, text.substr(r.begin, r.end - r.begin));
        return resolved && withoutFilePrefix(*resolved) == entry;
    };
    // Every @import from `from` onwards is tried before any url(), so a later @import is found
    // before an earlier url().
    for (std::size_t at = lower.find("@import", from); at != npos; at = lower.find("@import", at + 7)) {
        const auto value = importValue(text, at);
        if (value && matches(*value)) return value;
    }
    for (std::size_t at = lower.find("url", from); at != npos; at = lower.find("url", at + 3)) {
        if (!insideRuleBlock(text, at)) continue;
        const std::size_t open = text.find('(', at + 3);
        // With no later "(" or ")", no later url can be complete either, so the scan ends.
        if (open == npos) break;
        const std::size_t close = text.find(')', open + 1);
        if (close == npos) break;
        const SourceRange value = unquotedRange(text, open + 1, close, false);
        if (matches(value)) return value;
    }
    return std::nullopt;
}

}  // namespace

// The ".css" comparison ignores case, so "A.CSS" counts.
bool isStyleSheetSource(std::string_view baseAddress) {
    const std::string_view name = fileName(baseAddress);
    return name.size() >= 4 && equalsNoCase(name.substr(name.size() - 4), ".css");
}

std::optional<SourceRange> searchInSource(std::string_view text, std::string_view entry, std::string_view baseAddress,
                                          std::string_view localIndex, SourceSearchState& state) {
    // The resume point is clamped to the text size because the caller may have moved it, or the
    // text may be shorter than before.
    const std::size_t from = entry == state.lastTarget ? std::min(state.position, text.size()) : 0;
    if (entry.empty()) {
        state = {};
        return std::nullopt;
    }
    // One lower-cased copy serves every name search in this call.
    const std::string lower = asciiLowerCopy(text);
    std::optional<SourceRange> hit;
    // Style sheets are searched only for @import and url(). Other sources try attribute values
    // first, and use the escaped-text search only when no attribute matches.
    if (isStyleSheetSource(baseAddress)) {
        hit = searchStyleSheet(text, lower, entry, baseAddress, from);
    } else {
        hit = searchAttributes(text, lower, entry, baseAddress, localIndex, from);
        if (!hit) hit = searchEscaped(text, lower, entry, from);
    }
    if (!hit) {
        state = {};
        return std::nullopt;
    }
    state.lastTarget = std::string(entry);
    // Past the hit even when it is empty, so a repeat moves on.
    state.position = std::max(hit->end, hit->begin + 1);
    return hit;
}

// No value is compared here: the first value of one of these names inside a tag is returned.
std::optional<SourceRange> nextLinkValue(std::string_view text, SourceSearchState& state) {
    const std::string lower = asciiLowerCopy(text);
    std::size_t pos = std::min(state.position, text.size());
    while (auto hit = findNearestName(lower, pos, kValueNames)) {
        const std::size_t nameEnd = hit->at + hit->length;
        if (!insideTag(text, hit->at, true)) {
            pos = hit->at + 1;
            continue;
        }
        const auto value = attributeValue(text, nameEnd, "> \r\n");
        if (!value) {
            pos = nameEnd;
            continue;
        }
        // The next call starts at the value's end, which for a quoted value is its closing quote.
        state.position = value->end;
        return value;
    }
    // Setting the position to 0 makes the following call start again from the top.
    state.position = 0;
    return std::nullopt;
}

SourceRange linkTokenAt(std::string_view text, std::size_t position) {
    // Past the end of the text, an empty range at position is returned.
    if (position >= text.size()) return {position, position};
    if (position > 0) {
        const std::size_t lt = text.rfind('<', position - 1);
        const std::size_t gt = text.rfind('>', position - 1);
        // Inside an open tag, the quotes from "<" up to position are replayed to learn whether
        // position lies in a quoted value; a quote at position itself also opens one. For `<a
        // href="b.html">` with position on "b", the range covers `"b.html"` with both quotes.
        if (lt != npos && (gt == npos || gt < lt)) {
            char quote = 0;
            std::size_t opened = 0;
            for (std::size_t i = lt + 1; i < position; ++i) {
                if (quote == 0 && isQuote(text[i])) {
                    quote = text[i];
                    opened = i;
                } else if (text[i] == quote) {
                    quote = 0;
                }
            }
            if (quote == 0 && isQuote(text[position])) {
                quote = text[position];
                opened = position;
            }
            if (quote != 0) {
                const std::size_t close = text.find(quote, opened + 1);
                // An unclosed quote runs to the end of the text.
                return {opened, close == npos ? text.size() : close + 1};
            }
        }
    }
    const auto delimiter = [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '=' || isQuote(c);
    };
    // A token starting on a delimiter is empty.
    if (delimiter(text[position])) return {position, position};
    std::size_t begin = position, end = position;
    while (begin > 0 && !delimiter(text[begin - 1])) --begin;
    while (end < text.size() && !delimiter(text[end])) ++end;
    return {begin, end};
}

std::optional<PointedLink> linkForToken(std::string_view token, std::string_view baseAddress,
                                        std::string_view localIndex, const std::vector<std::string>& inPageLinks,
                                        const SiteModel& model) {
    std::string link;
    link.reserve(token.size());
    // Every double quote is dropped, so a quoted token from linkTokenAt still works; single quotes
    // stay.
    for (char c : token)
        if (c != '"') link += c;
    if (link.empty()) return std::nullopt;
    std::string fragment;
    // A bare "#name" is kept only when the in-page list holds it. The link is then emptied, so it
    // resolves as the empty reference against the base.
    if (link.starts_with('#')) {
        if (std::find(inPageLinks.begin(), inPageLinks.end(), link) == inPageLinks.end()) return std::nullopt;
        // The empty reference names the page itself, also when it is no default document.
        fragment = std::move(link);
        link.clear();
    } else if (const std::size_t hash = link.find('#'); hash != npos) {
        fragment = link.substr(hash);
        link.resize(hash);
    }
    const auto resolved = resolveAddress(baseAddress, link);
    if (!resolved) return std::nullopt;
    std::string address(resolved->starts_with("file://") ? std::string_view(*resolved).substr(7)
                                                        : std::string_view(*resolved));
    // An address with no file name gets kDefaultMark if it is a web address, or otherwise passes
    // through withDefaultDocument with the local index, before the model is asked.
    if (fileName(address).empty())
        address = isWebAddress(address) ? address + std::string(kDefaultMark) : withDefaultDocument(address, localIndex);

    // The model is asked with the marked form. The returned and compared addresses use the plain
    // form, cut at the mark.
    const std::size_t mark = address.find(kDefaultMark);
    const std::string plain = mark == npos ? address : address.substr(0, mark);
    if (model.pageIndexOf(address) || model.resourceIndexOf(address)) return PointedLink{plain + fragment, fragment};
    // Other links are looked up by their plain address among external links, errors and redirect
    // sources, and are returned without a fragment.
    const auto known = [&](const auto& rows, auto field) {
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.*field == plain; });
    };
    if (known(model.externalLinks, &ExternalLink::address) || known(model.errors, &CrawlError::address) ||
        known(model.redirects(), &Redirect::source))
        return PointedLink{plain, {}};
    return std::nullopt;
}

std::optional<SourceRange> metadataSourceRange(std::string_view text, std::string_view action) {
    // Everything from "?" on is dropped, so "h1tag:2?x" is read as "h1tag:2".
    action = action.substr(0, action.find('?'));
    const std::string lower = asciiLowerCopy(text);
    constexpr auto npos = std::string::npos;
    if (action == "titl:") {
        const std::size_t begin = lower.find("<title");
        const std::size_t end = begin == npos ? npos : lower.find("</title>", begin);
        if (end == npos) return std::nullopt;
        // The range runs from "<title" through the 8 bytes of "</title>".
        return SourceRange{begin, end + 8};
    }
    if (action == "dsc:" || action == "kwd:") {
        const std::string_view name = action == "dsc:" ? "description" : "keywords";
        // Each tag is read from "<meta " to the next ">". The name may appear anywhere in that tag
        // text, not only as a name attribute's value.
        for (std::size_t at = lower.find("<meta "); at != npos; at = lower.find("<meta ", at + 1)) {
            const std::size_t end = lower.find('>', at);
            if (end == npos) break;
            const std::string_view tag = std::string_view(lower).substr(at, end - at);
            const std::size_t named = tag.find(name);
            if (named == npos) continue;
            const std::size_t og = tag.find("og:");
            // A tag where "og:" comes before the name, such as an og:description property, is
            // passed over.
            if (og != npos && og < named) continue;
            if (tag.find("content") == npos) continue;
            return SourceRange{at, end + 1};
        }
        return std::nullopt;
    }
    // The digits after "h1tag:" give N, counted from 1. A non-digit rules the action out. N of 0,
    // or no digits at all, leaves begin at npos and finds nothing.
    if (action.starts_with("h1tag:")) {
        std::size_t n = 0;
        for (char c : action.substr(6)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        std::size_t begin = npos;
        // Each later search starts 3 bytes past the previous "<h1", so "h1tag:2" finds the second
        // one.
        for (std::size_t k = 0, from = 0; k < n; ++k, from = begin + 3) {
            begin = lower.find("<h1", from);
            if (begin == npos) return std::nullopt;
        }
        if (begin == npos) return std::nullopt;
        const std::size_t end = lower.find("</h1>", begin);
        if (end == npos) return std::nullopt;
        // Adding 5 covers "</h1>".
        return SourceRange{begin, end + 5};
    }
    return std::nullopt;
}

}  // namespace corvane
