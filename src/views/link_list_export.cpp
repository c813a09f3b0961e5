/*
 * Builds the titles and export texts for the source view's link lists and writes them to disk.
 * linkListExport picks one of three builders by format; each builder puts the title first and then
 * one line per entry, and every line goes through addLine. writeLinkListExport converts that UTF-8
 * text to code page 932 and passes the bytes to replaceFileContents. linkToMenuExportTitle chooses
 * between the two title families from the list and the format. sortLinkFromView reorders the
 * link-from entries and keeps each redirect flag paired with its entry.
 */
#include "views/link_list_export.h"


#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "common/commatext.h"
#include "common/encoding.h"
#include "common/error.h"
#include "common/replace_file.h"
#include "common/html_escape.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Every builder appends through here, so each line ends with CR LF, the last line included.
void addLine(std::string& out, std::string_view line) {
    out += line;
    out += kCrLf;
}

}  // namespace

std::string linkListExportTitle(LinkToList list, std::string_view caption) {
    std::string title(caption);
    switch (list) {
        case LinkToList::InPage: title += " のページ内リンク一覧"; break;
        case LinkToList::Resources: title += " のページ内リソース一覧"; break;
        case LinkToList::Outer: title += " のページ外リンク一覧"; break;
    }
    return title;
}

std::string linkListExportTitle(LinkListTitle kind, std::string_view caption) {
    std::string title(caption);
    switch (kind) {
        case LinkListTitle::LinkFrom: title += " のリンク元一覧"; break;
        case LinkListTitle::Hyperlinks: title += " のハイパーリンク一覧"; break;
        case LinkListTitle::ResourceFiles: title += " のリソース一覧"; break;
    }
    return title;
}

std::string linkToMenuExportTitle(LinkToList list, LinkListFormat format, std::string_view caption) {
    // Only the HTML and CSV exports of the in-page and resource lists get the other titles. For
    // example, Resources with Csv gives caption + " のリソース一覧", while Resources with Text gives "
    // のページ内リソース一覧". The outer-link list always falls through to its own title.
    if (format != LinkListFormat::Text) {
        if (list == LinkToList::InPage) return linkListExportTitle(LinkListTitle::Hyperlinks, caption);
        if (list == LinkToList::Resources) return linkListExportTitle(LinkListTitle::ResourceFiles, caption);
    }
    return linkListExportTitle(list, caption);
}

bool linkListExportable(const std::vector<std::string>& shownEntries) {
    // Only the first entry is compared with kNoEntry, so a list whose first shown entry is that
    // placeholder counts as having nothing to export.
    return !shownEntries.empty() && shownEntries.front() != kNoEntry;
}

void sortLinkFromView(LinkFromWindowView& view) {
    // Indices are sorted rather than the entries themselves, so each redirect flag can follow its
    // entry. stable_sort keeps equal entries in their old relative order.
    std::vector<std::size_t> order(view.entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return view.entries[a] < view.entries[b]; });
    std::vector<std::string> entries;
    std::vector<bool> redirect;
    entries.reserve(order.size());
    redirect.reserve(order.size());
    for (const std::size_t i : order) {
        // The strings are moved out, so view.entries holds moved-from strings until it is replaced
        // after the loop.
        entries.push_back(std::move(view.entries[i]));
        // redirect may be shorter than entries, and a missing flag reads as false. For example,
        // with 3 entries and 1 flag, the entries from positions 1 and 2 get false.
        redirect.push_back(i < view.redirect.size() && view.redirect[i]);
    }
    view.entries = std::move(entries);
    view.redirect = std::move(redirect);
}

std::string linkListHtml(std::string_view title, const std::vector<std::string>& entries) {
    // The title is escaped once and used in both TITLE and H3.
    const std::string safeTitle = htmlEscape(title);
    std::string out;
    addLine(out, "<HTML>");
    addLine(out, "<HEAD>");
    addLine(out, R"(<META http-equiv="Content-Type" content="text/html; charset=shift_jis">)");
    addLine(out, R"(<META http-equiv="Content-Style-Type" content="text/css">)");
    addLine(out, "<TITLE>" + safeTitle + "</TITLE>");
    addLine(out, R"(<STYLE type="text/css">A {color:#000000;text-decoration:none;} )"
                 R"(A:hover {color:#ff0000; text-decoration:underline;}</STYLE>)");
    addLine(out, "</HEAD>");
    addLine(out, "<BODY>");
    addLine(out, "<H3>" + safeTitle + "</H3>");
    addLine(out, R"(<TABLE cellspacing="0" cellpadding="2" border="1" bordercolor="#000000" style="font-size:90%">)");
    for (const auto& entry : entries) {
        const std::string safe = htmlEscape(entry);
        // The same escaped entry is both the href and the link text, so the shown display form is
        // what the link points to.
        addLine(out, R"(<TR><TD><A href=")" + safe + R"(" target="WS">)" + safe + "</A></TD></TR>");
    }
    addLine(out, "</TABLE>");
    addLine(out, "</BODY>");
    addLine(out, "</HTML>");
    return out;
}

std::string linkListCsv(std::string_view title, const std::vector<std::string>& entries) {
    std::string out;
    // The title is the first CSV row, a single field, and each entry follows as a one-field row.
    addLine(out, csvField(title));
    for (const auto& entry : entries) addLine(out, csvField(entry));
    return out;
}

std::string linkListText(std::string_view title, const std::vector<std::string>& entries) {
    std::string out;
    // Nothing is escaped here, so an entry holding a line break comes out as more than one line.
    addLine(out, title);
    for (const auto& entry : entries) addLine(out, entry);
    return out;
}

std::string linkListExport(LinkListFormat format, std::string_view title, const std::vector<std::string>& entries) {
    switch (format) {
        case LinkListFormat::Html: return linkListHtml(title, entries);
        case LinkListFormat::Csv: return linkListCsv(title, entries);
        case LinkListFormat::Text: return linkListText(title, entries);
    }
    // Reached only for a value outside the enum, which gives empty text.
    return {};
}

void writeLinkListExport(const fs::path& file, LinkListFormat format, std::string_view title,
                         const std::vector<std::string>& entries) {
    // Only HTML can turn a numeric character reference back into the character, so the other
    // formats get "?" instead.
    const Unmappable mode = format == LinkListFormat::Html ? Unmappable::NumericRef : Unmappable::Question;
    replaceFileContents(file, utf8ToCp932(linkListExport(format, title, entries), mode), "一覧を保存できません: ");
}

LinkListExportDialog linkListExportDialog(LinkListFormat format) {
    // "*" rather than "*.*": a name without a dot is still a file.
    switch (format) {
        case LinkListFormat::Html: return {"ＨＴＭＬ形式で保存", {"ＨＴＭＬ データ (*.html)"}, "html"};
        case LinkListFormat::Csv: return {"CSV 形式で保存", {"CSVファイル(*.csv)", "すべてのファイル(*)"}, "csv"};
        case LinkListFormat::Text:
            return {"テキスト形式で保存", {"テキストファイル(*.txt)", "すべてのファイル(*)"}, "txt"};
    }
    // A value outside the enum gives an empty title, no filters and no extension.
    return {};
}

}  // namespace corvane
