/*
 * Turns crawled page and resource records into what the two site lists show, how they sort, what
 * the copy command takes and what the find commands match. Each entry point takes one record and a
 * pagecol or rescol constant and switches on it, so the enums, the column tables and
 * kPageSearchColumns must stay in the same order. Sorting yields index vectors rather than moving
 * records, and the find functions take that same vector to walk rows in display order. Heading
 * values carry inline "$#A…$#B" and "$#$" markers, which the cell text, the copy command and the
 * pop-up each read in their own way.
 */
#include "views/page_lists.h"

#include <numeric>

#include "common/html_escape.h"
#include "html/html_entities.h"
#include "url/url_encoding.h"
#include "views/list_sort.h"

namespace corvane {

// Entries must follow pagecol order, since callers index the array by those constants. The
// function-local static is built once, so the returned reference stays valid for the whole run.
const std::array<ColumnInfo, pagecol::Count>& pageColumns() {
    static const std::array<ColumnInfo, pagecol::Count> columns = {{
        {"タイトル", 283},
        {"No.", 10, false, true},
        {"URL", 250},
        {"メタ・ディスクリプション", 300, false, false, true},
        {"メタ・キーワード", 200, false, false, true},
        {"H1 タグ", 200, false, false, true},
        {"更新日", 120},
        {"サイズ", 60, true},
        {"ﾌｧｲﾙﾀｲﾌﾟ", 70},
        {"Zeit", 10, false, true},
    }};
    return columns;
}

// Same contract as pageColumns, indexed by rescol.
const std::array<ColumnInfo, rescol::Count>& resourceColumns() {
    static const std::array<ColumnInfo, rescol::Count> columns = {{
        {"ファイル名", 180},
        {"No.", 10, false, true},
        {"アドレス", 250},
        {"更新日", 120},
        {"サイズ", 60, true},
        {"ﾌｧｲﾙﾀｲﾌﾟ", 70},
        {"Zeit", 10, false, true},
    }};
    return columns;
}

// For example, n = 3 gives {0, 1, 2}. The 0u start keeps iota counting in unsigned values that
// match the vector's element type.
std::vector<std::uint32_t> naturalOrder(std::size_t n) {
    std::vector<std::uint32_t> out(n);
    std::iota(out.begin(), out.end(), 0u);
    return out;
}

namespace {

// Keeps everything before the first "#%". When there is none, find returns npos and substr keeps
// the whole string.
std::string typeWithoutCharset(std::string_view type) { return std::string(type.substr(0, type.find("#%"))); }

// Which marker a metadata column uses for "not examined".
std::string_view notExaminedMarker(int column) {
    // Description has a marker of its own, while Keywords and Heading share kMetaNotExamined, so
    // the two kinds of marker must not be swapped.
    return column == pagecol::Description ? kDescriptionNotExamined : kMetaNotExamined;
}

// Returns nullptr for any other column. Every caller dereferences the result, so it must only be
// given Description, Keywords or Heading.
const std::string* metadataValue(const PageEntry& p, int column) {
    switch (column) {
    case pagecol::Description: return &p.description;
    case pagecol::Keywords: return &p.keywords;
    case pagecol::Heading: return &p.heading;
    default: return nullptr;
    }
}

std::string titleText(const PageEntry& p) {
    // Titles that begin with "http" are treated as addresses and go through displayAddress before
    // entity decoding.
    return decodeEntitiesForDisplay(p.title.starts_with("http") ? displayAddress(p.title) : p.title);
}

std::string pageAddressText(const PageEntry& p) { return displayAddress(withoutDefaultMark(p.address)); }

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. With an empty `to`, it resumes at the same index.
    for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size()))
        s.replace(i, from.size(), to);
}

std::string pageExtension(const PageEntry& p) {
    // Pages whose last segment has no extension get ".html", so the type sort always has an
    // extension to work with.
    std::string ext = lastSegmentExtension(withoutDefaultMark(p.address));
    return ext.empty() ? std::string(".html") : ext;
}

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// This is the order in which findPageDown tries a row's cells. It must ascend by enum value,
// because the start column is found with ">" against the focused column. No and Zeit are never
// searched.
constexpr int kPageSearchColumns[] = {pagecol::Title,   pagecol::Address, pagecol::Description, pagecol::Keywords,
                                      pagecol::Heading, pagecol::Date,    pagecol::Size,        pagecol::Type};

}  // namespace

// "$#A" up to and including the next "$#B" is dropped, and each "$#$" becomes CR LF. For example,
// "One$#A3$#B$#$Two" gives "One\r\nTwo". An unterminated "$#A" drops the rest of the value.
std::string headingLines(std::string_view heading) {
    std::string out;
    for (std::size_t i = 0; i < heading.size();) {
        if (heading.substr(i, 3) == "$#A") {
            const std::size_t end = heading.find("$#B", i + 3);
            i = end == std::string_view::npos ? heading.size() : end + 3;
        } else if (heading.substr(i, 3) == "$#$") {
            out += "\r\n";
            i += 3;
        } else {
            out += heading[i++];
        }
    }
    return out;
}

// Display text, which differs from pageStoredText: titles and addresses are reformatted, metadata
// is decoded, and the size is grouped.
std::string pageCellText(const PageEntry& p, int column) {
    switch (column) {
    case pagecol::Title: return titleText(p);
    case pagecol::No: return p.row;
    case pagecol::Address: return pageAddressText(p);
    case pagecol::Description:
    case pagecol::Keywords:
    case pagecol::Heading: {
        const std::string* v = metadataValue(p, column);
        // The not-examined check comes before the empty check and before heading splitting, so the
        // marker is never shown as text.
        if (*v == notExaminedMarker(column)) return std::string(kNotExaminedText);
        const std::string shown = column == pagecol::Heading ? headingLines(*v) : *v;
        // Emptiness is tested after headingLines, so a heading made only of "$#A…$#B" parts also
        // shows the none text.
        if (shown.empty()) return std::string(kNoneText);
        return decodeEntitiesForDisplay(shown);
    }
    // Any date starting with '$' is treated as unknown for display. The raw value is still kept
    // for the hint and the sort.
    case pagecol::Date: return p.date.starts_with('$') ? std::string(kUnknownDateText) : p.date;
    case pagecol::Size: return groupedSize(p.size);
    case pagecol::Type: return typeWithoutCharset(p.type);
    case pagecol::Zeit: return p.dateValue;
    default: return std::string(kNoCellText);
    }
}

std::string pageStoredText(const PageEntry& p, int column) {
    switch (column) {
    case pagecol::Title: return p.title;
    case pagecol::Address: return p.address;
    case pagecol::Description: return p.description;
    case pagecol::Keywords: return p.keywords;
    case pagecol::Heading: return p.heading;
    case pagecol::Date: return p.date;
    case pagecol::Size: return p.size;
    case pagecol::Type: return p.type;
    default: return {};
    }
}

// Matching uses the stored value, not the display text. A search may therefore mark a cell whose
// shown text differs, for example an entity-encoded title.
bool pageCellMarked(const PageEntry& p, int column, std::string_view searchText) {
    if (searchText.empty()) return false;
    switch (column) {
    case pagecol::No:
    case pagecol::Zeit: return false;
    default: return contains(pageStoredText(p, column), searchText);
    }
}

CellColour pageCellColour(const PageEntry& p, int column, const ListLookup& lookup) {
    // Mixed content overrides every column's colour, including the blue of a redirect target.
    if (isMixedContent(p.address, p.referrer)) return CellColour::Red;
    switch (column) {
    case pagecol::Address:
        return lookup.isRedirectTarget(withoutDefaultMark(p.address)) ? CellColour::Blue : CellColour::Normal;
    case pagecol::Description:
    case pagecol::Keywords:
    case pagecol::Heading: {
        const std::string* v = metadataValue(p, column);
        // An unexamined value is red, an empty one grey, and a filled one normal.
        if (*v == notExaminedMarker(column)) return CellColour::Red;
        return v->empty() ? CellColour::Grey : CellColour::Normal;
    }
    case pagecol::Date: return p.date.starts_with('$') ? CellColour::Grey : CellColour::Normal;
    default: return CellColour::Normal;
    }
}

bool pageRowBold(const PageEntry& p, const ListLookup& lookup) {
    // The empty guard stops every page whose address strips to an empty string from turning bold
    // when no start address is known.
    return !lookup.startAddress().empty() && withoutDefaultMark(p.address) == lookup.startAddress();
}

std::string pageCellHint(const PageEntry& p, int column, const ListLookup& lookup) {
    // As with the colour, mixed content replaces the hint of every column.
    if (isMixedContent(p.address, p.referrer)) return std::string(kMixedContentHint);
    switch (column) {
    case pagecol::Title: return titleText(p);
    case pagecol::Address: {
        std::string hint = pageAddressText(p);
        if (lookup.isRedirectTarget(withoutDefaultMark(p.address))) hint += "\r\n" + std::string(kRedirectTargetHint);
        return hint;
    }
    case pagecol::Description:
        if (p.description == kDescriptionNotExamined) return "（メタ・ディスクリプションはチェックされていません。）";
        // An examined, non-empty value gets no hint. The cell text already shows it.
        return p.description.empty() ? "（メタ・ディスクリプションは設定されていません。）" : std::string();
    case pagecol::Keywords:
        if (p.keywords == kMetaNotExamined) return "（メタ・キーワードはチェックされていません。）";
        return p.keywords.empty() ? "（メタ・キーワードは設定されていません。）" : std::string();
    case pagecol::Heading:
        if (p.heading == kMetaNotExamined) return "（H1 タグはチェックされていません。）";
        return p.heading.empty() ? "（H1 タグは使用されていません。）" : std::string();
    case pagecol::Date:
        // Only a '$' date longer than one character gets the label prefix. A lone "$" is returned
        // as it is.
        return p.date.starts_with('$') && p.date.size() > 1 ? "ファイルのデータ値：" + p.date : p.date;
    case pagecol::Size: return groupedSize(p.size);
    case pagecol::Type: return typeWithoutCharset(p.type);
    default: return {};
    }
}

namespace {

// One key type per column kind; a column's rows all use the same kind.
struct PageKey {
    // operator< reads only this key's kind. Both keys must come from the same column, and so be of
    // the same kind.
    int kind = 0;  // 0 text, 1 number, 2 real, 3 typed
    std::string text;
    std::int64_t number = 0;
    double real = 0;
    std::pair<int, std::string> typed;
    bool operator<(const PageKey& o) const {
        switch (kind) {
        case 1: return number < o.number;
        case 2: return real < o.real;
        case 3: return typed < o.typed;
        default: return text < o.text;
        }
    }
};

// Date and Zeit build the same key, so the two columns sort alike. Columns without a case of their
// own, Title, Address and the three metadata columns, compare their raw stored text.
PageKey pageKey(const PageEntry& p, int column) {
    PageKey k;
    switch (column) {
    case pagecol::No:
        k.kind = 1;
        k.number = sortkey::size(sizeValue(p.row));
        break;
    case pagecol::Date:
    case pagecol::Zeit:
        k.kind = 2;
        k.real = sortkey::date(dateValue(p.date, p.dateValue));
        break;
    case pagecol::Size:
        k.kind = 1;
        k.number = sortkey::size(sizeValue(p.size));
        break;
    case pagecol::Type:
        k.kind = 3;
        k.typed = sortkey::type(p.type, pageExtension(p));
        break;
    default: k.text = sortkey::text(pageStoredText(p, column));
    }
    return k;
}

// Mirrors pageKey. Name and any column without a case of its own fall back to the name text, and
// Type takes its extension from the name rather than the address.
PageKey resourceKey(const ResourceEntry& r, int column) {
    PageKey k;
    switch (column) {
    case rescol::No:
        k.kind = 1;
        k.number = sortkey::size(sizeValue(r.row));
        break;
    case rescol::Date:
    case rescol::Zeit:
        k.kind = 2;
        k.real = sortkey::date(dateValue(r.date, r.dateValue));
        break;
    case rescol::Size:
        k.kind = 1;
        k.number = sortkey::size(sizeValue(r.size));
        break;
    case rescol::Type:
        k.kind = 3;
        k.typed = sortkey::type(r.type, lastSegmentExtension(r.name));
        break;
    case rescol::Address: k.text = sortkey::text(r.address); break;
    default: k.text = sortkey::text(r.name);
    }
    return k;
}

}  // namespace

int comparePages(const PageEntry& a, const PageEntry& b, int column) {
    return sortkey::compare(pageKey(a, column), pageKey(b, column));
}

// The same keys as pageKey, computed per index inside sortkey::order. No and Size share one
// lambda, which picks the row field or the size field by column.
std::vector<std::uint32_t> pageOrder(const std::vector<PageEntry>& pages, int column, bool ascending) {
    switch (column) {
    case pagecol::No:
    case pagecol::Size:
        return sortkey::order(
            pages.size(),
            [&](std::size_t i) { return sortkey::size(sizeValue(column == pagecol::No ? pages[i].row : pages[i].size)); },
            ascending);
    case pagecol::Date:
    case pagecol::Zeit:
        return sortkey::order(
            pages.size(), [&](std::size_t i) { return sortkey::date(dateValue(pages[i].date, pages[i].dateValue)); },
            ascending);
    case pagecol::Type:
        return sortkey::order(
            pages.size(), [&](std::size_t i) { return sortkey::type(pages[i].type, pageExtension(pages[i])); },
            ascending);
    default:
        return sortkey::order(
            pages.size(), [&](std::size_t i) { return sortkey::text(pageStoredText(pages[i], column)); }, ascending);
    }
}

CopyCommand pageCopyCommand(const PageEntry& p, int column) {
    switch (column) {
    case pagecol::Title: return {"タイトルをコピー(&A)", p.title};
    case pagecol::Description:
    case pagecol::Keywords:
    case pagecol::Heading: {
        const std::string* v = metadataValue(p, column);
        // Copying is disabled when the value is empty or still holds the not-examined marker. A
        // disabled command carries empty text.
        const bool enabled = !v->empty() && *v != notExaminedMarker(column);
        const char* caption = column == pagecol::Description ? "メタ・ディスクリプションをコピー(&A)"
                              : column == pagecol::Keywords  ? "メタ・キーワードをコピー(&A)"
                                                             : "H1 タグをコピー(&A)";
        // For headings, only the text before the first "$#A" is copied. For example,
        // "Intro$#A12$#B" copies "Intro".
        std::string text = column == pagecol::Heading ? v->substr(0, v->find("$#A")) : *v;
        return {caption, enabled ? std::move(text) : std::string(), enabled};
    }
    case pagecol::Date: {
        const bool enabled = !p.date.starts_with('$');
        return {"更新日をコピー(&A)", enabled ? p.date : std::string(), enabled};
    }
    case pagecol::Size: return {"サイズをコピー(&A)", p.size};
    case pagecol::Type: return {"ファイルタイプをコピー(&A)", typeWithoutCharset(p.type)};
    // No, Address and Zeit all land here and copy the address with every "[default]" removed.
    default: {
        std::string address = p.address;
        replaceAll(address, "[default]", "");
        return {"URL をコピー(&A)", address};
    }
    }
}

namespace {

// Escaped text with each occurrence of `mark` in red and bold.
std::string markedHtml(std::string_view text, std::string_view mark) {
    // The early return is needed: an empty mark would be found at the same position on every pass,
    // and the loop would never end.
    if (mark.empty()) return htmlEscape(text);
    std::string out;
    std::size_t from = 0;
    // Matches are non-overlapping and case-sensitive, and each gap between them is escaped on its
    // own. For example, text "abab" with mark "ab" gives two marked runs.
    for (std::size_t i = text.find(mark); i != std::string_view::npos; i = text.find(mark, from)) {
        out += htmlEscape(text.substr(from, i - from));
        out += "<font color=\"red\"><b>" + htmlEscape(mark) + "</b></font>";
        from = i + mark.size();
    }
    out += htmlEscape(text.substr(from));
    return out;
}

// The action string becomes the href, escaped like the crawled text.
std::string sourceLink(std::string_view action) {
    return " <a href=\"" + htmlEscape(action) + "\"><small>ソースで確認する</small></a>";
}

}  // namespace

std::string pageMetadataPopup(const PageEntry& p, int column, std::string_view searchText) {
    std::string topic;
    std::string body;
    switch (column) {
    case pagecol::Title:
        if (p.title.empty()) return {};
        topic = "タイトル";
        // The title popup shows the same decoded text as the cell, with search hits marked.
        body = markedHtml(titleText(p), searchText) + sourceLink("titl:");
        break;
    case pagecol::Description:
    case pagecol::Keywords: {
        const std::string* v = metadataValue(p, column);
        // No pop-up is shown for an empty or unexamined value, matching the disabled copy command.
        if (v->empty() || *v == notExaminedMarker(column)) return {};
        topic = column == pagecol::Description ? "メタ・ディスクリプション" : "メタ・キーワード";
        // Entities are decoded before escaping, so an encoded character appears once as itself
        // rather than as its entity text.
        body = markedHtml(decodeEntitiesForDisplay(*v), searchText) +
               sourceLink(column == pagecol::Description ? "dsc:" : "kwd:");
        break;
    }
    case pagecol::Heading: {
        std::string_view v = p.heading;
        if (v.empty() || v == kMetaNotExamined) return {};
        topic = "H1 タグ";
        // Headings, each followed by the link to its place in the source.
        std::size_t from = 0;
        // "$#$" separators and "$#A…$#B" links are handled in whichever order they occur. For
        // example, "A$#$B$#A7$#B" gives "A<br>B" plus a link for "h1tag:7". After the last "$#B",
        // from equals the size, so one more pass appends an empty tail and stops.
        while (from <= v.size()) {
            const std::size_t a = v.find("$#A", from);
            const std::size_t sep = v.find("$#$", from);
            if (sep != std::string_view::npos && (a == std::string_view::npos || sep < a)) {
                body += markedHtml(decodeEntitiesForDisplay(v.substr(from, sep - from)), searchText) + "<br>";
                from = sep + 3;
                continue;
            }
            if (a == std::string_view::npos) {
                body += markedHtml(decodeEntitiesForDisplay(v.substr(from)), searchText);
                break;
            }
            body += markedHtml(decodeEntitiesForDisplay(v.substr(from, a - from)), searchText);
            const std::size_t b = v.find("$#B", a + 3);
            // Without a closing "$#B", the number runs to the end of the value, and the loop stops
            // after that link.
            const std::string_view number = v.substr(a + 3, b == std::string_view::npos ? std::string_view::npos : b - a - 3);
            body += sourceLink("h1tag:" + std::string(number));
            if (b == std::string_view::npos) break;
            from = b + 3;
        }
        break;
    }
    default: return {};
    }
    // The topic strings are constants and are inserted unescaped. Only the body carries crawled
    // text.
    return "<html><head><title>プロパティ</title></head>"
           "<body style=\"background-color:#FFFFEE; line-height:120%; font-size:14px\">"
           "<b id=\"topic\">" +
           topic + "</b><div id=\"tip\" style=\"word-wrap:break-word\">" + body + "</div></body></html>";
}

std::optional<CellPos> findPageDown(const std::vector<PageEntry>& pages, std::span<const std::uint32_t> order,
                                    std::optional<CellPos> focus, std::string_view text) {
    // An empty search finds nothing. Otherwise every cell would match at once.
    if (text.empty()) return std::nullopt;
    std::size_t row = 0;
    std::size_t firstColumn = 0;  // position in the searched columns
    // A focus row past the end of the order is ignored, and the search starts at the first row.
    if (focus && focus->row < order.size()) {
        row = focus->row;
        // If no searched column lies right of the focused one, the focused row's remaining cells
        // are skipped, and the search goes on from the next row.
        firstColumn = std::size(kPageSearchColumns);
        for (std::size_t c = 0; c < std::size(kPageSearchColumns); ++c)
            if (kPageSearchColumns[c] > focus->column) {
                firstColumn = c;
                break;
            }
    }
    // Only the starting row begins mid-row. Each later row resets to its first searched column.
    // The search does not wrap past the last row.
    for (; row < order.size(); ++row, firstColumn = 0) {
        const PageEntry& p = pages[order[row]];
        for (std::size_t c = firstColumn; c < std::size(kPageSearchColumns); ++c)
            if (contains(pageCellText(p, kPageSearchColumns[c]), text)) return CellPos{row, kPageSearchColumns[c]};
    }
    return std::nullopt;
}

namespace {

bool pageRowMatches(const PageEntry& p, std::string_view text) {
    // Row-level matching checks fewer columns than findPageDown and leaves out description,
    // keywords and heading.
    for (int c : {pagecol::Title, pagecol::Address, pagecol::Date, pagecol::Size, pagecol::Type})
        if (contains(pageCellText(p, c), text)) return true;
    return false;
}

bool resourceRowMatches(const ResourceEntry& r, std::string_view text) {
    for (int c : {rescol::Name, rescol::Address, rescol::Date, rescol::Size, rescol::Type})
        if (contains(resourceCellText(r, c), text)) return true;
    return false;
}

}  // namespace

std::optional<std::size_t> findPageUp(const std::vector<PageEntry>& pages, std::span<const std::uint32_t> order,
                                      std::optional<std::size_t> focusedRow, std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The match test goes through order, so a row index means a display row and not a record
    // position.
    return findRowUp(order.size(), focusedRow, [&](std::size_t row) { return pageRowMatches(pages[order[row]], text); });
}

// ---- resources

std::string resourceCellText(const ResourceEntry& r, int column) {
    switch (column) {
    case rescol::Name: return displayAddress(r.name);
    case rescol::No: return r.row;
    case rescol::Address: return displayAddress(r.address);
    // Unlike page dates, an empty resource date also shows as unknown.
    case rescol::Date: return r.date.empty() || r.date.starts_with('$') ? std::string(kUnknownDateText) : r.date;
    case rescol::Size: return groupedSize(r.size);
    case rescol::Type: return r.type;
    case rescol::Zeit: return r.dateValue;
    default: return std::string(kNoCellText);
    }
}

CellColour resourceCellColour(const ResourceEntry& r, int column, const ListLookup& lookup) {
    // The Name column is never coloured, even for mixed content.
    if (column == rescol::Name) return CellColour::Normal;
    if (isMixedContent(r.address, r.referrer)) return CellColour::Red;
    CellColour colour = CellColour::Normal;
    // Later checks override earlier ones. A "$" date turns the Date cell grey even when it would
    // be red, and on the Address cell a "[default]" name turns it grey even when it is a redirect
    // target.
    if (r.date.empty() || r.date == "??") colour = CellColour::Red;
    if (column == rescol::Date && r.date.starts_with('$')) colour = CellColour::Grey;
    if (column == rescol::Address) {
        if (lookup.isRedirectTarget(r.address)) colour = CellColour::Blue;
        if (r.name.starts_with("[default]")) colour = CellColour::Grey;
    }
    return colour;
}

std::string resourceCellHint(const ResourceEntry& r, int column, const ListLookup& lookup) {
    // Unlike the colour, the mixed-content hint also covers the Name column.
    if (isMixedContent(r.address, r.referrer)) return std::string(kMixedContentHint);
    switch (column) {
    case rescol::Name: return r.name;
    case rescol::Address: {
        std::string hint = displayAddress(r.address);
        if (lookup.isRedirectTarget(r.address)) hint += "\r\n" + std::string(kRedirectTargetHint);
        return hint;
    }
    case rescol::Date: return r.date;
    case rescol::Size: return r.size;
    case rescol::Type: return r.type;
    default: return {};
    }
}

int compareResources(const ResourceEntry& a, const ResourceEntry& b, int column) {
    return sortkey::compare(resourceKey(a, column), resourceKey(b, column));
}

std::vector<std::uint32_t> resourceOrder(const std::vector<ResourceEntry>& resources, int column, bool ascending) {
    const auto& r = resources;
    switch (column) {
    case rescol::No:
    case rescol::Size:
        return sortkey::order(
            r.size(), [&](std::size_t i) { return sortkey::size(sizeValue(column == rescol::No ? r[i].row : r[i].size)); },
            ascending);
    case rescol::Date:
    case rescol::Zeit:
        return sortkey::order(
            r.size(), [&](std::size_t i) { return sortkey::date(dateValue(r[i].date, r[i].dateValue)); }, ascending);
    case rescol::Type:
        return sortkey::order(
            r.size(), [&](std::size_t i) { return sortkey::type(r[i].type, lastSegmentExtension(r[i].name)); },
            ascending);
    case rescol::Address:
        return sortkey::order(r.size(), [&](std::size_t i) { return sortkey::text(r[i].address); }, ascending);
    default: return sortkey::order(r.size(), [&](std::size_t i) { return sortkey::text(r[i].name); }, ascending);
    }
}

// Resources have only the address command, whichever column is focused.
CopyCommand resourceCopyCommand(const ResourceEntry& r) { return {"アドレスをコピー(&A)", r.address}; }

std::optional<std::size_t> findResourceDown(const std::vector<ResourceEntry>& resources, std::span<const std::uint32_t> order,
                                            std::optional<std::size_t> focusedRow, std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The direction rules are the same as findPageUp, applied downward and with resource rows
    // matched through order.
    return findRowDown(order.size(), focusedRow,
                    [&](std::size_t row) { return resourceRowMatches(resources[order[row]], text); });
}

std::optional<std::size_t> findResourceUp(const std::vector<ResourceEntry>& resources, std::span<const std::uint32_t> order,
                                          std::optional<std::size_t> focusedRow, std::string_view text) {
    if (text.empty()) return std::nullopt;
    return findRowUp(order.size(), focusedRow,
                  [&](std::size_t row) { return resourceRowMatches(resources[order[row]], text); });
}

}  // namespace corvane
