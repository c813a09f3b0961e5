/*
 * Supplies the cell texts, hints, colours, sort orders and searches for three result lists:
 * external links, crawl errors and redirects. A window asks for each cell through the *CellText,
 * *CellHint and *CellColour functions and gets its row order from an *Order function as indices
 * into the source vector. The find functions walk that order from the focused row. The redirect
 * helpers check a target against the site model's page and resource addresses, with a trailing "/"
 * mapped to the "[default]" page form, and follow redirect chains.
 */
#include "views/link_lists.h"

#include <algorithm>

#include "common/ascii.h"
#include "url/url_encoding.h"
#include "sitedata/site_model.h"
#include "views/list_sort.h"

namespace corvane {

const std::array<ColumnInfo, externalcol::Count>& externalLinkColumns() {
    // Built on the first call and returned by reference afterwards; externalcol::Count fixes its
    // length.
    static const std::array<ColumnInfo, externalcol::Count> columns = {{
        {"URL", 250},
        {"ステータス", 150},
        {"最終更新日", 120},
        {"サイズ", 60, true},
        {"Zeit", 10, false, true},
        {"種類", 100},
    }};
    return columns;
}

const std::array<ColumnInfo, errorcol::Count>& errorColumns() {
    static const std::array<ColumnInfo, errorcol::Count> columns = {{{"リンクされたファイル名", 450}, {"状況", 200}}};
    return columns;
}

const std::array<ColumnInfo, redircol::Count>& redirectColumns() {
    static const std::array<ColumnInfo, redircol::Count> columns = {{{"要求されたURL", 500}, {"転送先", 500}}};
    return columns;
}

namespace {

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// An empty value shows kUncheckedCellText, so searches and sorts on the shown text see that
// placeholder rather than an empty cell.
std::string orUnchecked(std::string s) { return s.empty() ? std::string(kUncheckedCellText) : s; }

// When the last path segment has no extension, ".html" is assumed; the result is used only as part
// of the Type sort key.
std::string externalLinkExtension(const ExternalLink& l) {
    std::string ext = lastSegmentExtension(externalLinkAddress(l));
    return ext.empty() ? std::string(".html") : ext;
}

bool externalLinkRowMatches(const ExternalLink& l, std::string_view text) {
    // The Zeit column is not searched. Matching is on the shown cell text, placeholders included,
    // and is case-sensitive.
    for (int c : {externalcol::Address, externalcol::Status, externalcol::Date, externalcol::Size, externalcol::Type})
        if (contains(externalLinkCellText(l, c), text)) return true;
    return false;
}

bool errorRowMatches(const CrawlError& e, std::string_view text) {
    return contains(e.address, text) || contains(e.message, text);
}

}  // namespace

// ---- external links

std::string externalLinkCellText(const ExternalLink& l, int column) {
    switch (column) {
    // The address is shown in display form, while its hint below adds the redirect-target note.
    case externalcol::Address: return orUnchecked(displayAddress(l.address));
    case externalcol::Status: return orUnchecked(l.status);
    case externalcol::Date: return orUnchecked(l.date);
    case externalcol::Size: return orUnchecked(groupedSize(l.size));
    case externalcol::Zeit: return orUnchecked(l.dateValue);
    case externalcol::Type: return orUnchecked(l.type);
    default: return std::string(kUncheckedCellText);
    }
}

std::string externalLinkCellHint(const ExternalLink& l, int column, const ListLookup& lookup) {
    switch (column) {
    case externalcol::Address: {
        std::string hint = displayAddress(l.address);
        // CR LF puts the note on its own line below the address.
        if (lookup.isRedirectTarget(l.address)) hint += "\r\n" + std::string(kRedirectTargetHint);
        return hint;
    }
    case externalcol::Status: return l.status;
    case externalcol::Date: return l.date;
    case externalcol::Size: return l.size;
    case externalcol::Zeit: return l.dateValue;
    case externalcol::Type: return l.type;
    default: return {};
    }
}

CellColour statusColour(std::string_view status) {
    // The tests run in order and the first hit wins. For example, "HTTP/1.1 302 Found" is Teal
    // before the OK test is reached, and "Connect: refused" fails every earlier test and is Red
    // through ": ". Only "not found" is matched without regard to case; "no response" must be
    // lower case in the status itself.
    if (contains(status, " 302")) return CellColour::Teal;
    if (contains(status, " OK") || contains(status, " 200") || status.starts_with("Successful")) return CellColour::Blue;
    const std::string lower = asciiLowerCopy(status);
    if (contains(lower, "not found") || contains(status, "no response")) return CellColour::Red;
    if (contains(status, ": ")) return CellColour::Red;
    if (contains(status, "unchecked")) return CellColour::Grey;
    // The scheme prefixes are matched case-sensitively and only after every earlier test fails;
    // any status left over is Green.
    for (std::string_view scheme : {"MAIL", "NEWS", "GOPHER", "TELNET", "WAIS", "TELEPHONE", "NNTP"})
        if (status.starts_with(scheme)) return CellColour::Navy;
    return CellColour::Green;
}

CellColour externalLinkCellColour(const ExternalLink& l, int column, const ListLookup& lookup) {
    // The Address column's colour depends only on whether the address is a redirect target; the
    // other columns check the erratum icon first and then the status.
    if (column == externalcol::Address)
        return lookup.isRedirectTarget(l.address) ? CellColour::Blue : CellColour::Normal;
    if (lookup.erratumIcon() && l.icon == *lookup.erratumIcon()) return CellColour::Red;
    return statusColour(l.status);
}

namespace {

// A sort key holding one of four typed values; kind picks the field: 1 integer, 2 real, 3 pair,
// anything else text. Only the chosen field is filled, and operator< switches on this->kind, so
// both keys must come from the same column.
struct ExternalLinkKey {
    int kind = 0;
    std::string text;
    std::int64_t number = 0;
    double real = 0;
    std::pair<int, std::string> typed;
    bool operator<(const ExternalLinkKey& o) const {
        switch (kind) {
        case 1: return number < o.number;
        case 2: return real < o.real;
        case 3: return typed < o.typed;
        default: return text < o.text;
        }
    }
};

ExternalLinkKey externalLinkKey(const ExternalLink& l, int column) {
    ExternalLinkKey k;
    switch (column) {
    case externalcol::Date:
    case externalcol::Zeit:
        k.kind = 2;
        // Date and Zeit share one key, built from both the date text and the date value.
        k.real = sortkey::date(dateValue(l.date, l.dateValue));
        break;
    case externalcol::Size:
        k.kind = 1;
        k.number = sortkey::size(sizeValue(l.size));
        break;
    case externalcol::Type:
        k.kind = 3;
        k.typed = sortkey::type(l.type, externalLinkExtension(l));
        break;
    case externalcol::Status: k.text = sortkey::text(l.status); break;
    default: k.text = sortkey::text(l.address);
    }
    return k;
}

}  // namespace

int compareExternalLinks(const ExternalLink& a, const ExternalLink& b, int column) {
    // Builds both keys for the same column, so their kinds always agree.
    return sortkey::compare(externalLinkKey(a, column), externalLinkKey(b, column));
}

// The per-index key lambdas repeat externalLinkKey's choice of key for each column. The two must
// stay in step, or a single comparison would disagree with the list's order.
std::vector<std::uint32_t> externalLinkOrder(const std::vector<ExternalLink>& links, int column, bool ascending) {
    const auto& l = links;
    switch (column) {
    case externalcol::Date:
    case externalcol::Zeit:
        return sortkey::order(
            l.size(), [&](std::size_t i) { return sortkey::date(dateValue(l[i].date, l[i].dateValue)); }, ascending);
    case externalcol::Size:
        return sortkey::order(l.size(), [&](std::size_t i) { return sortkey::size(sizeValue(l[i].size)); }, ascending);
    case externalcol::Type:
        return sortkey::order(
            l.size(), [&](std::size_t i) { return sortkey::type(l[i].type, externalLinkExtension(l[i])); }, ascending);
    case externalcol::Status:
        return sortkey::order(l.size(), [&](std::size_t i) { return sortkey::text(l[i].status); }, ascending);
    default: return sortkey::order(l.size(), [&](std::size_t i) { return sortkey::text(l[i].address); }, ascending);
    }
}

std::string externalLinkAddress(const ExternalLink& l) { return l.address.substr(0, l.address.find("(redirect")); }

// A substring test, so a status holding "OK" or "200" anywhere qualifies.
bool externalLinkCanBeStart(const ExternalLink& l) { return contains(l.status, "OK") || contains(l.status, "200"); }

RedirectCopy externalLinkRedirectCopy(const ExternalLink& l) {
    RedirectCopy copy;
    copy.shown = contains(l.status, "Redirected");
    constexpr std::string_view kTo = "Redirected to:";
    if (auto at = l.status.find(kTo); at != std::string::npos) {
        std::string_view rest = std::string_view(l.status).substr(at + kTo.size());
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r' || rest.back() == '\n'))
            rest.remove_suffix(1);
        copy.text = std::string(rest);
    }
    return copy;
}

std::optional<std::size_t> findExternalLinkDown(const std::vector<ExternalLink>& links, std::span<const std::uint32_t> order,
                                             std::optional<std::size_t> focusedRow, std::string_view text) {
    // Empty search text finds nothing rather than matching every row.
    if (text.empty()) return std::nullopt;
    // Rows are positions in the shown order, reached in links through order[row], so the result is
    // a displayed row number.
    return findRowDown(order.size(), focusedRow, [&](std::size_t row) { return externalLinkRowMatches(links[order[row]], text); });
}

std::optional<std::size_t> findExternalLinkUp(const std::vector<ExternalLink>& links, std::span<const std::uint32_t> order,
                                           std::optional<std::size_t> focusedRow, std::string_view text) {
    if (text.empty()) return std::nullopt;
    return findRowUp(order.size(), focusedRow, [&](std::size_t row) { return externalLinkRowMatches(links[order[row]], text); });
}

// ---- errors

std::string errorCellText(const CrawlError& e, int column) {
    switch (column) {
    case errorcol::Address: return e.address;
    case errorcol::Message: return e.message;
    default: return std::string(kNoCellText);
    }
}

std::string errorCellHint(const CrawlError& e, int column) {
    // Only the address hint ends with CR LF; the message hint is returned as stored.
    return column == errorcol::Address ? e.address + "\r\n" : e.message;
}

// Every message cell is red; addresses use the normal colour.
CellColour errorCellColour(int column) { return column == errorcol::Message ? CellColour::Red : CellColour::Normal; }

std::vector<std::uint32_t> errorOrder(const std::vector<CrawlError>& errors, int column, bool ascending) {
    // Ordinal: plain byte order.
    return sortkey::order(
        errors.size(),
        [&](std::size_t i) -> std::string_view {
            // Any column other than Message sorts by address, in plain byte order.
            return column == errorcol::Message ? std::string_view(errors[i].message) : std::string_view(errors[i].address);
        },
        ascending);
}

std::optional<std::size_t> findErrorDown(const std::vector<CrawlError>& errors, std::span<const std::uint32_t> order,
                                         std::optional<std::size_t> focusedRow, std::string_view text) {
    if (text.empty()) return std::nullopt;
    return findRowDown(order.size(), focusedRow, [&](std::size_t row) { return errorRowMatches(errors[order[row]], text); });
}

std::optional<std::size_t> findErrorUp(const std::vector<CrawlError>& errors, std::span<const std::uint32_t> order,
                                       std::optional<std::size_t> focusedRow, std::string_view text) {
    if (text.empty()) return std::nullopt;
    return findRowUp(order.size(), focusedRow, [&](std::size_t row) { return errorRowMatches(errors[order[row]], text); });
}

// ---- redirects

std::string redirectCellText(const Redirect& r, int column) {
    // Only Source and Target have values; any other column, or an empty value, shows kNoCellText.
    const std::string* v = column == redircol::Source ? &r.source : column == redircol::Target ? &r.target : nullptr;
    if (!v || v->empty()) return std::string(kNoCellText);
    return displayAddress(*v);
}

bool redirectLeavesSite(const Redirect& r, const SiteModel& model) {
    const std::string encoded = encodeAddress(r.target);
    const std::string asPage = encoded.ends_with('/') ? encoded + "[default]" : encoded;
    return !model.pageUrls().contains(asPage) && !model.resourceUrls().contains(encoded);
}

std::string redirectCellHint(const Redirect& r, int column, bool leavesSite) {
    if (column == redircol::Source) return r.source;
    // The target hint shows the encoded address, not the display form used in the cell.
    std::string hint = encodeAddress(r.target);
    if (leavesSite) hint += "\r\n" + std::string(kOutsideTargetHint);
    return hint;
}

CellColour redirectCellColour(int column, bool leavesSite) {
    return column == redircol::Target && leavesSite ? CellColour::Red : CellColour::Normal;
}

int redirectIcon(const Redirect& r) { return r.outside ? 2 : 0; }

std::vector<std::uint32_t> redirectOrder(const std::vector<Redirect>& redirects, int column, bool ascending) {
    // Sorts by the shown cell text, so an empty address sorts as kNoCellText.
    return sortkey::order(
        redirects.size(), [&](std::size_t i) { return redirectCellText(redirects[i], column); }, ascending);
}

// Starts at the row's source and then repeatedly takes the first redirect whose source equals the
// current target. It stops on an empty target, when no further redirect is found, or when a loop
// closes; A→B plus B→A gives A, B, A. Each step scans every redirect, so a long chain costs the
// chain length times the list size.
std::vector<std::string> redirectRoute(const std::vector<Redirect>& redirects, std::size_t row) {
    std::vector<std::string> route;
    if (row >= redirects.size()) return route;
    route.push_back(redirects[row].source);
    std::string next = redirects[row].target;
    while (!next.empty()) {
        // The check comes before the push, so a loop ends by listing the repeated address once
        // more.
        const bool seen = std::find(route.begin(), route.end(), next) != route.end();
        route.push_back(next);
        if (seen) break;  // a loop: shown closing on the address seen before
        auto it = std::find_if(redirects.begin(), redirects.end(), [&](const Redirect& r) { return r.source == next; });
        if (it == redirects.end()) break;
        next = it->target;
    }
    return route;
}

std::string redirectRouteText(const std::vector<std::string>& route) {
    std::string text;
    for (std::size_t i = 0; i < route.size(); ++i) {
        // Each later address starts a new line with an arrow.
        if (i > 0) text += "\n→ ";
        text += displayAddress(route[i]);
    }
    return text;
}

TargetPlace locateRedirectTarget(const Redirect& r, const SiteModel& model) {
    const std::string encoded = encodeAddress(r.target);
    const std::string asPage = encoded.ends_with('/') ? encoded + "[default]" : encoded;
    // Pages are searched first, then resources, then a linear scan of the external links. When
    // none match, a default TargetPlace comes back.
    if (auto i = model.pageIndexOf(asPage)) return {TargetPlace::List::Pages, *i};
    if (auto i = model.resourceIndexOf(encoded)) return {TargetPlace::List::Resources, *i};
    for (std::size_t i = 0; i < model.externalLinks.size(); ++i)
        if (externalLinkAddress(model.externalLinks[i]) == encoded) return {TargetPlace::List::ExternalLinks, i};
    return {};
}

}  // namespace corvane
