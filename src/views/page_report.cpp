/*
 * Builds a page properties report from a page's bytes and renders it as HTML.
 * pageReportDataFromBytes converts the bytes to UTF-8 and names their charset. It reads the title
 * and last-modified date, then runs one PageScan over the converted source. The scan walks the
 * tags linearly. It counts scripts and style sheets, keeps the meta description and keywords and
 * the frame pages, and records text pieces and image alts while listed elements are open.
 * PageScan::values joins each element's pieces under one shared text budget, and writePageReport
 * turns the resulting PageReportData into the report, counting body characters from its source.
 */
#include "views/page_report.h"

#include "common/ascii.h"
#include "common/charset.h"
#include "common/encoding.h"
#include "common/html_escape.h"
#include "common/numbers.h"
#include "common/utf8.h"
#include "crawl/server_date.h"
#include "html/html_charset.h"
#include "html/html_entities.h"
#include "html/html_metadata.h"
#include "html/html_text_index.h"
#include "html/markup_text.h"
#include "url/url_encoding.h"
#include "url/url_resolve.h"
#include "views/source_text.h"

namespace corvane {
namespace {

// The prefix shown in red before a value that came from an image's alt rather than from the
// element's own text.
constexpr std::string_view kAltMarker = "<font color=\"red\">[ALT属性]</font> ";
// Limit on the summed cp932Width of counted characters; the character that would pass it, and
// everything after it, is not counted.
constexpr std::size_t kCountBoundBytes = 10'000'000;
// A browser nests elements no deeper than this; deeper ones become siblings.
// It also keeps each end tag's search short.
constexpr std::size_t kMaxOpenElements = 512;
// Text taken into the values in all: nested elements repeat their
// contents, which a hostile page could make grow with the square of its size.
constexpr std::size_t kValueTextBudget = 16u << 20;

// ---- Character count ----

std::size_t countWithinBound(std::string_view s) {
    std::size_t count = 0, bytes = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        // ASCII blanks and line breaks are passed over; they are neither counted nor added to the
        // byte total.
        if (c == ' ' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        // Clipped to the bytes left, so a sequence cut short at the end of the string cannot step
        // past it.
        const std::size_t len = std::min(utf8SequenceLength(static_cast<unsigned char>(c)), s.size() - i);
        // U+3000, the full-width blank, is skipped like the ASCII ones.
        if (len == 3 && s.substr(i, 3) == "\u3000") {
            i += 3;
            continue;
        }
        bytes += cp932Width(s, i);
        // With 9,999,999 bytes counted, a character of width 2 brings the total to 10,000,001, so
        // the loop stops before counting it.
        if (bytes > kCountBoundBytes) break;
        ++count;
        i += len;
    }
    return count;
}

// ---- Page scan ----

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isTagBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Walks the attributes of a tag from `p` (just after its name), calling
// visit(name, value) for each; a quoted value may hold ">". Returns the
// position of the ">" that ends the tag, or npos when it never ends.
template <class Visit>
std::size_t walkAttributes(std::string_view t, std::size_t p, Visit&& visit) {
    // Each round reads one attribute; the loop ends only by returning at ">" or at the end of the
    // text.
    while (true) {
        while (p < t.size() && (isTagBlank(t[p]) || t[p] == '/')) ++p;
        if (p >= t.size()) return kNoPos;
        if (t[p] == '>') return p;
        // The first character is taken unconditionally, so in "<a =x>" the name is "=x" and the
        // value is empty.
        const std::size_t nameFrom = p++;  // a leading "=" belongs to the name
        while (p < t.size() && !isTagBlank(t[p]) && t[p] != '/' && t[p] != '>' && t[p] != '=') ++p;
        const std::string_view name = t.substr(nameFrom, p - nameFrom);
        std::size_t q = p;
        while (q < t.size() && isTagBlank(t[q])) ++q;
        std::string_view value;
        // An attribute with no "=" gets an empty value; p stays at the name's end, so the blanks
        // after it are skipped in the next round.
        if (q < t.size() && t[q] == '=') {
            ++q;
            while (q < t.size() && isTagBlank(t[q])) ++q;
            if (q < t.size() && (t[q] == '"' || t[q] == '\'')) {
                // Only the same kind of quote closes the value; without one, the tag is reported
                // as never ending.
                const std::size_t close = t.find(t[q], q + 1);
                if (close == kNoPos) return kNoPos;
                value = t.substr(q + 1, close - q - 1);
                p = close + 1;
            } else {
                // An unquoted value runs to a blank or ">", so a "/" inside it, as in href=a/b,
                // belongs to the value.
                const std::size_t from = q;
                while (q < t.size() && !isTagBlank(t[q]) && t[q] != '>') ++q;
                value = t.substr(from, q - from);
                p = q;
            }
        }
        visit(name, value);
    }
}

// The first value of an attribute (ASCII case ignored), as written.
std::optional<std::string_view> attribute(std::string_view tagText, std::string_view lowerName) {
    std::optional<std::string_view> found;
    // The whole tag is still walked after a match; only the first match is kept, and it is a view
    // into tagText, not decoded.
    walkAttributes(tagText, 0, [&](std::string_view name, std::string_view value) {
        if (!found && equalsNoCase(name, lowerName)) found = value;
    });
    return found;
}

// Character references decoded once, as a browser reads text: the common
// named ones and numeric ones. "&nbsp;" is a plain blank here.
std::string decodeText(std::string_view s) {
    // Only these named references are decoded; any other name, such as "&copy;", is kept as
    // written.
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "},
    };
    std::string out;
    out.reserve(s.size());
    std::size_t p = 0;
    // Text between ampersands is copied unchanged; p always moves past the "&" just handled.
    for (std::size_t amp = s.find('&'); amp != kNoPos; amp = s.find('&', p)) {
        out.append(s.substr(p, amp - p));
        p = amp + 1;
        const std::string_view rest = s.substr(amp);
        bool done = false;
        for (const auto& [entity, character] : kNamed)
            if (rest.starts_with(entity)) {
                out.append(character);
                p = amp + entity.size();
                done = true;
                break;
            }
        if (done) continue;
        if (rest.starts_with("&#")) {
            // Long enough for any code point in decimal or hexadecimal.
            const std::size_t semi = rest.substr(0, 12).find(';');
            if (semi != kNoPos) {
                const std::string decoded = decodeNumericReferences(rest.substr(0, semi + 1));
                // If decodeNumericReferences leaves the reference as it was, it is treated as
                // plain text.
                if (!decoded.starts_with("&#")) {
                    out.append(decoded);
                    p = amp + semi + 1;
                    continue;
                }
            }
        }
        // An "&" that starts no decodable reference is kept; scanning resumes with the byte after
        // it.
        out += '&';
    }
    out.append(s.substr(p));
    return out;
}

// Runs of ASCII blanks and line breaks become one blank; none at either end.
std::string collapseBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // A pending blank is set only once out has content, and is written only before a later
    // non-blank, so "  a \n b " becomes "a b".
    bool blank = false;
    for (char c : s) {
        if (isTagBlank(c) || c == '\v') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Listed means a name in kReportElements; the other kinds are the tags the scan acts on, and Other
// is everything else.
enum class Kind { Other, Listed, Img, Meta, Link, Script, Style, Frame, Frameset };

struct TagName {
    Kind kind = Kind::Other;
    std::size_t listed = 0;  // index into kReportElements
};

// Listed names are checked first, ignoring ASCII case; unknown names give Kind::Other with index
// 0.
TagName classify(std::string_view name) {
    for (std::size_t i = 0; i < kReportElements.size(); ++i)
        if (equalsNoCase(name, kReportElements[i])) return {Kind::Listed, i};
    static constexpr std::pair<std::string_view, Kind> kOthers[] = {
        {"img", Kind::Img},       {"meta", Kind::Meta},   {"link", Kind::Link},   {"script", Kind::Script},
        {"style", Kind::Style},   {"frame", Kind::Frame}, {"frameset", Kind::Frameset},
    };
    for (const auto& [n, k] : kOthers)
        if (equalsNoCase(name, n)) return {k, 0};
    return {};
}

// The first six entries of kReportElements are H1 to H6.
bool isHeading(std::size_t listed) { return listed < 6; }

// One listed element: the text pieces and images between its tags.
struct ElementSpan {
    std::size_t listed;
    // Half-open ranges into pieces_ and images_: the starts are their sizes when the element
    // opens, the ends stay npos until it closes.
    std::size_t textFrom, textTo = kNoPos;
    std::size_t imageFrom, imageTo = kNoPos;
};

// What a linear pass over the page's tags finds. Comments and the contents
// of script and style elements are no markup and no text.
class PageScan {
public:
    // The scan runs in the constructor and keeps views into text, so the text must outlive the
    // object, including every call to values().
    PageScan(std::string_view text, std::string_view address) : text_(text), address_(address) { run(); }

    std::size_t scripts = 0;
    std::size_t styleSheets = 0;
    std::optional<std::string> description, keywords;
    std::vector<std::string> frames;
    std::array<std::vector<ReportValue>, kReportElements.size()> values() const;

private:
    void run();
    void text(std::size_t from, std::size_t to);
    void startTag(const TagName& tag, std::string_view attributes);
    void endTag(const TagName& tag);
    void close(std::size_t stackIndex);

    std::string_view text_;
    std::string_view address_;
    bool frameset_ = false;
    // Pieces are shared: nested open elements cover overlapping ranges of this list.
    std::vector<std::string_view> pieces_;  // text while a listed element is open
    std::vector<std::string_view> images_;  // alt of each image while one is open
    std::vector<ElementSpan> spans_;        // in the order the elements start
    std::vector<std::size_t> open_;         // indices into spans_, innermost last
    // How many of each listed element are open, so endTag can tell at once whether any could
    // match.
    std::array<std::size_t, kReportElements.size()> openCount_{};
};

void PageScan::run() {
    const std::string_view t = text_;
    // p is where the next "<" is looked for; textFrom is where the current text run began.
    std::size_t p = 0, textFrom = 0;
    while (true) {
        const std::size_t lt = t.find('<', p);
        // A "<" as the last byte starts no tag; it stays in the final text run.
        if (lt == kNoPos || lt + 1 >= t.size()) break;
        // A comment ends the text before it; one with no "-->" hides the rest of the page.
        if (t.substr(lt, 4) == "<!--") {
            text(textFrom, lt);
            const std::size_t end = t.find("-->", lt + 4);
            p = textFrom = end == kNoPos ? t.size() : end + 3;
            continue;
        }
        const char next = t[lt + 1];
        // Declarations such as "<!DOCTYPE ...>" and processing instructions are skipped up to the
        // next ">".
        if (next == '!' || next == '?') {
            text(textFrom, lt);
            const std::size_t end = t.find('>', lt + 2);
            p = textFrom = end == kNoPos ? t.size() : end + 1;
            continue;
        }
        const bool closing = next == '/';
        const std::size_t nameFrom = lt + 1 + (closing ? 1 : 0);
        if (nameFrom >= t.size() || !isAsciiLetter(t[nameFrom])) {
            // textFrom is left alone, so the "<" stays inside the current text run, as in "a < b".
            p = lt + 1;  // a "<" that starts no tag is text
            continue;
        }
        std::size_t nameTo = nameFrom;
        while (nameTo < t.size() && !isTagBlank(t[nameTo]) && t[nameTo] != '/' && t[nameTo] != '>') ++nameTo;
        // Used only to find the tag's end, so that a ">" inside a quoted value does not end it.
        const std::size_t gt = walkAttributes(t, nameTo, [](std::string_view, std::string_view) {});
        text(textFrom, lt);
        if (gt == kNoPos) {
            // A tag that never ends holds the rest of the page.
            p = textFrom = t.size();
            break;
        }
        const TagName tag = classify(t.substr(nameFrom, nameTo - nameFrom));
        p = textFrom = gt + 1;
        if (closing) {
            endTag(tag);
            continue;
        }
        startTag(tag, t.substr(nameTo, gt - nameTo));
        // Script and style contents are skipped up to their end tag, which the next round then
        // reads as an ordinary end tag.
        if (tag.kind == Kind::Script || tag.kind == Kind::Style) {
            const std::size_t end = findNoCase(t, tag.kind == Kind::Script ? "</script" : "</style", p);
            p = textFrom = end == kNoPos ? t.size() : end;
        }
    }
    // Text after the last tag is recorded too.
    text(textFrom, t.size());
}

void PageScan::text(std::size_t from, std::size_t to) {
    // Text is kept only while some listed element is open; empty runs are dropped.
    if (!open_.empty() && to > from) pieces_.push_back(text_.substr(from, to - from));
}

void PageScan::startTag(const TagName& tag, std::string_view attributes) {
    switch (tag.kind) {
    case Kind::Listed:
        // A heading cannot hold another: one that starts ends the one open.
        if (isHeading(tag.listed) && !open_.empty() && isHeading(spans_[open_.back()].listed))
            close(open_.size() - 1);
        // At the depth limit, the innermost element is closed to make room, so open_ never holds
        // more than 512 entries.
        if (open_.size() == kMaxOpenElements) close(open_.size() - 1);
        // The span's ranges begin at the current sizes, so the span starts with the next piece and
        // the next image.
        spans_.push_back({tag.listed, pieces_.size(), kNoPos, images_.size(), kNoPos});
        open_.push_back(spans_.size() - 1);
        ++openCount_[tag.listed];
        break;
    case Kind::Img:
        // An image outside every listed element is ignored; one without alt still takes a slot,
        // with empty text.
        if (!open_.empty()) images_.push_back(attribute(attributes, "alt").value_or(std::string_view{}));
        break;
    case Kind::Meta: {
        const auto name = attribute(attributes, "name");
        if (!name) break;
        // Only the first meta of each name is kept; a missing content attribute still fills the
        // slot with an empty string.
        std::optional<std::string>* slot =
            equalsNoCase(*name, "description") ? &description : equalsNoCase(*name, "keywords") ? &keywords : nullptr;
        if (slot && !*slot) *slot = decodeText(attribute(attributes, "content").value_or(std::string_view{}));
        break;
    }
    case Kind::Link: {
        // rel is read as blank-separated tokens, ignoring case; rel="alternate StyleSheet" counts
        // once.
        const std::string rel = asciiLowerCopy(attribute(attributes, "rel").value_or(std::string_view{}));
        std::size_t p = 0;
        while (p < rel.size()) {
            while (p < rel.size() && isTagBlank(rel[p])) ++p;
            std::size_t end = p;
            while (end < rel.size() && !isTagBlank(rel[end])) ++end;
            if (std::string_view(rel).substr(p, end - p) == "stylesheet") {
                ++styleSheets;
                break;
            }
            p = end;
        }
        break;
    }
    case Kind::Script: ++scripts; break;
    case Kind::Style: ++styleSheets; break;
    case Kind::Frameset: frameset_ = true; break;
    case Kind::Frame: {
        // Frames count only after a frameset start tag has been seen.
        if (!frameset_) break;
        const std::string src = decodeText(trimBlanks(attribute(attributes, "src").value_or(std::string_view{})));
        if (src.empty()) break;
        const std::string name = decodeText(attribute(attributes, "name").value_or(std::string_view{}));
        // When resolution fails, the address is shown as written.
        const auto resolved = resolveAddress(address_, src);
        frames.push_back("[" + name + "] " + displayAddress(resolved ? *resolved : src));
        break;
    }
    case Kind::Other: break;
    }
}

void PageScan::endTag(const TagName& tag) {
    if (tag.kind != Kind::Listed) return;
    // For a heading, the open headings of every other level are also candidates.
    std::size_t candidates = openCount_[tag.listed];
    if (isHeading(tag.listed))
        for (std::size_t h = 0; h < 6; ++h) candidates += h == tag.listed ? 0 : openCount_[h];
    // An end tag with nothing open to close, such as a stray "</b>", is ignored.
    if (candidates == 0) return;
    // Any heading's end tag ends the heading open, whatever its level.
    for (std::size_t i = open_.size(); i-- > 0;) {
        const std::size_t listed = spans_[open_[i]].listed;
        if (listed == tag.listed || (isHeading(tag.listed) && isHeading(listed))) {
            close(i);
            return;
        }
    }
}

// The ends of the span's ranges are taken at the sizes reached, and only this entry leaves the
// open stack.
void PageScan::close(std::size_t stackIndex) {
    ElementSpan& span = spans_[open_[stackIndex]];
    --openCount_[span.listed];
    span.textTo = pieces_.size();
    span.imageTo = images_.size();
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(stackIndex));
}

std::array<std::vector<ReportValue>, kReportElements.size()> PageScan::values() const {
    std::array<std::vector<ReportValue>, kReportElements.size()> out;
    // The budget is shared by all spans in start order, so the later values are the ones cut.
    std::size_t budget = kValueTextBudget;
    for (const ElementSpan& span : spans_) {
        // An element never closed runs to the end of the page.
        const std::size_t textTo = span.textTo == kNoPos ? pieces_.size() : span.textTo;
        const std::size_t imageTo = span.imageTo == kNoPos ? images_.size() : span.imageTo;
        std::string joined;
        // The first piece larger than the budget left ends this value; later spans can still take
        // smaller pieces.
        for (std::size_t i = span.textFrom; i < textTo && pieces_[i].size() <= budget; ++i) {
            budget -= pieces_[i].size();
            joined += decodeText(pieces_[i]);
        }
        ReportValue value{collapseBlanks(joined), false};
        // An empty text falls back to the element's first image alt; fromAlt is set only if that
        // alt decodes to something.
        if (value.text.empty() && span.imageFrom < imageTo) {
            value.text = decodeText(images_[span.imageFrom]);
            value.fromAlt = !value.text.empty();
        }
        out[span.listed].push_back(std::move(value));
    }
    return out;
}

// The name a browser gives the code the text was read in.
std::string charsetName(int code, std::string_view raw) {
    switch (code) {
    case charset::Ascii: return "us-ascii";
    case charset::Jis:
    case charset::Jis2: return "iso-2022-jp";
    case charset::EucJp: return "euc-jp";
    case charset::ShiftJis: return "shift_jis";
    // The exact conversions tell which of the two readings the text allows; when neither fits,
    // shift_jis is named.
    case charset::EucOrShiftJis:
        // Decoding tries code page 932 first, then EUC-JP.
        if (toUtf8Exact(raw, "CP932")) return "shift_jis";
        return toUtf8Exact(raw, "EUC-JP") ? "euc-jp" : "shift_jis";
    case charset::Utf16Le: return "utf-16le";
    case charset::Utf16Be: return "utf-16be";
    case charset::Utf8Bom:
    case charset::Utf8: return "utf-8";
    // Unknown codes are named utf-8 when the raw bytes are valid UTF-8, and shift_jis otherwise.
    default: return isValidUtf8(raw) ? "utf-8" : "shift_jis";
    }
}

// The charset parameter of a Content-Type header; empty when none.
std::string_view headerCharset(std::string_view contentType) {
    // The first "charset=" anywhere is used, ignoring case.
    const std::size_t word = findNoCase(contentType, "charset=");
    if (word == kNoPos) return {};
    std::string_view value = contentType.substr(word + 8);
    // The value is cut at the next ";", trimmed, and freed of matching quotes, so charset="UTF-8"
    // gives UTF-8.
    value = value.substr(0, value.find(';'));
    value = trimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = trimBlanks(value.substr(1, value.size() - 2));
    return value;
}

std::string lastModifiedText(std::string_view header, TimePoint now) {
    const std::string field = header.empty() ? std::string() : serverDateToDateField(header);
    // Only a field that starts with "*" followed by a readable day count gives a date; anything
    // else falls back to now.
    if (field.starts_with('*'))
        if (const auto days = parseDayCount(std::string_view(field).substr(1)))
            return reportDateTime(fromDayCount(*days));
    return reportDateTime(now);
}

}  // namespace

std::string reportDateTime(TimePoint t) {
    const std::string s = formatDateTime(t);  // yyyy/mm/dd hh:nn:ss
    // "yyyy/mm/dd hh:nn:ss" is rearranged: characters 5 to 9 give "mm/dd", then "/" and the year,
    // then " hh:nn:ss".
    return s.substr(5, 5) + "/" + s.substr(0, 4) + s.substr(10);
}

std::optional<std::size_t> countBodyCharacters(std::string_view sourceUtf8) {
    // The count starts at the first "<body", ignoring case; the text from there goes through
    // markupFreeText first.
    const std::size_t body = findNoCase(sourceUtf8, "<body");
    if (body == kNoPos) return std::nullopt;
    return countWithinBound(markupFreeText(sourceUtf8.substr(body)));
}

std::string writePageReport(const PageReportData& data, TimePoint now) {
    std::string out;
    out.reserve(4096 + data.title.size() + data.cookie.size());
    out += "<html><head>";
    out += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">";
    out += "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">";
    out += "<title>ページプロパティ</title></head><body style=\"line-height:120%;margin:5%;font-size:15px;\">";
    out += "<ul><li><b>タイトル</b><br>" + htmlEscape(data.title) + "</li>";
    out += "<li><b>URL</b><br>" + htmlEscape(data.address) + "</li>";
    if (!data.frames.empty()) {
        out += "<li><b>画面を構成するページ</b><ol>";
        for (const std::string& frame : data.frames) {
            // The link goes to the frame's page; the caption's "[name] " would
            // make it a relative address that leads nowhere.
            const std::size_t close = frame.starts_with('[') ? frame.find("] ") : std::string::npos;
            const std::string target = close == std::string::npos ? frame : frame.substr(close + 2);
            out += "<li><a href=\"" + htmlEscape(target) + "\">" + htmlEscape(frame) + "</a></li>";
        }
        out += "</ol></li>";
    }
    // A browser that knows no date reports the current time.
    const bool unknownDate = std::string_view(data.lastModified).substr(0, 16) == reportDateTime(now).substr(0, 16);
    out += "<li><b>最終更新日</b> " + (unknownDate ? std::string("  (不明)") : htmlEscape(data.lastModified)) + "</li>";
    out += "<li><b>文字コード</b> " + htmlEscape(data.charset) + "</li>";
    out += "<li><b>ファイルサイズ</B> " +
           (data.fileSize ? groupThousands(std::to_string(*data.fileSize)) + "バイト" : std::string("(不明)")) +
           "</li>";
    // The item is left out when the source has no "<body".
    if (const auto count = countBodyCharacters(data.source))
        out += "<li><b>本文の文字数</b> " + groupThousands(std::to_string(*count)) +
               "<br><span style=\"font-size:90%\">※半角・全角スペース、改行コードを除外。全角文字は１字として計算</span></li>";
    out += "<li><b>スクリプト数</b> " + std::to_string(data.scripts) + "</li>";
    out += "<li><b>スタイルシート数</b> " + std::to_string(data.styleSheets) + "</li>";
    if (!data.cookie.empty()) out += "<li><b>クッキーへの書き込み</b><br>" + htmlEscape(data.cookie) + "</li>";
    out += "</ul><table border=1 cellspacing=0 cellpadding=5 style=\"font-size: 15px;\">";
    if (data.metaDescription)
        out += "<tr><td>META description</td><td>" + htmlEscape(*data.metaDescription) + "</td></tr>";
    if (data.metaKeywords) out += "<tr><td>META keywords</td><td>" + htmlEscape(*data.metaKeywords) + "</td></tr>";
    // Rows follow kReportElements; the first value's row carries a rowspan equal to the number of
    // values, and an element with no values gets no rows.
    for (std::size_t i = 0; i < kReportElements.size(); ++i) {
        const auto& values = data.elements[i];
        for (std::size_t v = 0; v < values.size(); ++v) {
            const std::string cell = (values[v].fromAlt && !values[v].text.empty() ? std::string(kAltMarker) : "") +
                                     htmlEscape(values[v].text);
            if (v == 0)
                out += "<tr><td rowspan=" + std::to_string(values.size()) + ">" + std::string(kReportElements[i]) +
                       "要素</td><td>" + cell + "</td></tr>";
            else
                out += "<tr><td>" + cell + "</td></tr>";
        }
    }
    out += "</table></body></html>";
    return out;
}

PageReportData pageReportDataFromBytes(std::string_view bytes, std::string_view address,
                                       std::string_view lastModifiedHeader, std::string_view contentType,
                                       TimePoint now) {
    PageReportData data;
    // A name the header gives that is not known leaves the page's own declaration to decide.
    std::string_view named = headerCharset(contentType);
    // declaredCharsetCode returns 0 for a name it does not know; such a name is dropped.
    if (declaredCharsetCode(named) == 0) named = {};
    ConvertedSource converted = convertSource(bytes, named);
    // The original bytes are passed so the ambiguous case can test its conversions.
    data.charset = charsetName(converted.code, bytes);
    data.source = std::move(converted.text);
    data.address = std::string(address);
    data.title = collapseBlanks(decodeText(pageTitle(data.source)));
    data.lastModified = lastModifiedText(lastModifiedHeader, now);
    data.fileSize = bytes.size();

    // The scan holds views into data.source, so values() is read before data leaves this function
    // and before the source changes.
    PageScan scan(data.source, address);
    data.scripts = scan.scripts;
    data.styleSheets = scan.styleSheets;
    data.metaDescription = std::move(scan.description);
    data.metaKeywords = std::move(scan.keywords);
    data.frames = std::move(scan.frames);
    data.elements = scan.values();
    return data;
}

}  // namespace corvane
