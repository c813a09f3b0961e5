/*
 * Collects the values of one attribute name from prepared page text by position searches on a
 * shared TextIndex. scanAttribute walks each occurrence of the lowercased name and keeps only
 * those inside an open tag; "action" must also be inside a form element and "data" inside an
 * object element. It reads each value through valueAfterEquals, which calls quoted for quoted
 * values. Values are appended in text order, and the href of a "<link " element is filed as
 * "linksrc".
 */
#include "html/html_attribute_scan.h"

#include "common/ascii.h"
#include "html/html_text_index.h"

namespace corvane {
namespace {

// Unquoted values end at a blank or line break; the stripped form also removes tabs.
bool isBlankOrBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool isStrippedSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// Inside an element that cannot nest: a closing tag follows, the last opening
// before that closing tag comes after the last closing tag before it, and no
// opening lies between the position and the closing tag.
bool insideElement(TextIndex& ix, size_t pos, std::string_view open, std::string_view close) {
    size_t closing = ix.firstFrom(close, pos);
    if (closing == kNoPos) return false;
    size_t opening = ix.lastBefore(open, closing);
    size_t previousClosing = ix.lastBefore(close, closing);
    if (opening == kNoPos) return false;
    // An opening before a closing that precedes the found one is already closed, so pos lies
    // between elements.
    if (previousClosing != kNoPos && opening < previousClosing) return false;
    size_t nextOpening = ix.firstFrom(open, pos);
    return nextOpening == kNoPos || nextOpening > closing;
}

std::string withoutStrippedSpace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!isStrippedSpace(c)) out += c;
    return out;
}

size_t skip(std::string_view text, size_t p, size_t end, bool (*pred)(char)) {
    while (p < end && pred(text[p])) ++p;
    return p;
}

struct Value {
    bool found = false;
    std::string text;
};

// A quoted value opening at `quote`: up to the next such quote inside the tag.
Value quoted(TextIndex& ix, size_t quote, size_t tagEnd, bool strip) {
    std::string_view q = ix.text().substr(quote, 1);
    size_t closing = ix.firstFrom(q, quote + 1);
    // A closing quote at or beyond the tag's ">" gives no value.
    if (closing == kNoPos || closing >= tagEnd) return {};
    std::string_view inner = ix.text().substr(quote + 1, closing - quote - 1);
    return {true, strip ? withoutStrippedSpace(inner) : std::string(inner)};
}

// The value after the "=" at `eq`. With `strip`, the tag text counts as if
// every blank, line break and tab had been removed from it.
Value valueAfterEquals(TextIndex& ix, size_t eq, size_t tagEnd, bool strip, bool neglectOnEvents) {
    std::string_view text = ix.text();
    size_t t = skip(text, eq + 1, tagEnd, strip ? isStrippedSpace : isBlankOrBreak);
    if (t < tagEnd && text[t] == '"') return quoted(ix, t, tagEnd, strip);
    if (t < tagEnd && text[t] == '\'' && !neglectOnEvents) return quoted(ix, t, tagEnd, strip);
    if (strip) {
        // Nothing ends the value once the blanks are gone but the tag's ">".
        size_t v = skip(text, eq + 1, tagEnd, [](char c) { return c == '=' || isStrippedSpace(c); });
        return {true, withoutStrippedSpace(text.substr(v, tagEnd - v))};
    }
    size_t v = skip(text, eq + 1, tagEnd, [](char c) { return c == '=' || isBlankOrBreak(c); });
    size_t end = v;
    while (end < tagEnd && text[end] != ' ' && text[end] != '\n') ++end;
    return {true, std::string(text.substr(v, end - v))};
}

}  // namespace

void scanAttribute(TextIndex& ix, std::string_view nameIn, bool neglectOnEvents,
                   std::vector<LinkCandidate>& out) {
    const std::string name = asciiLowerCopy(nameIn);
    if (name.empty()) return;
    std::string_view lower = ix.lower();
    std::string_view text = ix.text();
    const bool isAction = name == "action";
    const bool isData = name == "data";
    const bool isHref = name == "href";
    const auto& lts = ix.positions("<");
    const auto& gts = ix.positions(">");
    const auto& quotes = ix.positions("\"");

    size_t from = 0;
    for (size_t i : ix.positions(name)) {
        // `from` skips occurrences overlapping the name just read and, after a name with no "=",
        // the rest of its tag.
        if (i < from) continue;
        if (isAction) {
            // "data-action" is not a form action.
            if (i >= 5 && lower.substr(i - 5, 5) == "data-") continue;
            if (!insideElement(ix, i, "<form", "</form>")) continue;
        }
        if (isData) {
            // A "data-" attribute is not an object's data.
            if (lower.substr(i, 5) == "data-") continue;
            if (!insideElement(ix, i, "<object", "</object>")) continue;
        }
        size_t lt = lastBefore(lts, i);
        size_t gt = lastBefore(gts, i);
        // Inside a tag means the last "<" comes after the last ">".
        if (lt == kNoPos || (gt != kNoPos && gt > lt)) continue;
        size_t after = i + name.size();
        size_t tagEnd = firstFrom(gts, after);
        size_t nextLt = firstFrom(lts, after);
        // The tag must close before any next "<".
        if (tagEnd == kNoPos || (nextLt != kNoPos && nextLt < tagEnd)) continue;
        // With neglectOnEvents, an odd count of double quotes between "<" and the name puts the
        // name inside a quoted value.
        if (neglectOnEvents && countBetween(quotes, lt, i) % 2 != 0) continue;

        bool strip = false;
        size_t eq = after;
        // The "=" may follow the name directly. When blanks separate them, strip mode reads the
        // value.
        if (after >= tagEnd || text[after] != '=') {
            eq = skip(text, after, tagEnd, isStrippedSpace);
            if (eq >= tagEnd || text[eq] != '=') {
                from = tagEnd + 1;
                continue;
            }
            strip = true;
        }
        Value v = valueAfterEquals(ix, eq, tagEnd, strip, neglectOnEvents);
        // Empty values are dropped.
        if (v.found && !v.text.empty()) {
            bool link = isHref && lower.substr(lt, 6) == "<link ";
            out.push_back({std::move(v.text), link ? "linksrc" : name});
        }
        from = after;
    }
}

std::vector<LinkCandidate> scanAttribute(std::string_view prepared, std::string_view name,
                                         bool neglectOnEvents) {
    TextIndex ix(prepared);
    std::vector<LinkCandidate> out;
    scanAttribute(ix, name, neglectOnEvents, out);
    return out;
}

}  // namespace corvane
