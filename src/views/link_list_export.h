#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "views/link_relations.h"

// Saving the source view's link lists (the three link-to lists and the
// link-from list) as HTML, CSV or text. The texts are UTF-8 with CR LF line
// ends; the files are code page 932.
//
// Entries are the lists' texts as shown (display forms). A list that shows
// only "（なし）" has nothing to save: the window disables its export items
// then (linkListExportable), and the command line refuses.
namespace corvane {

enum class LinkListFormat { Html, Csv, Text };

// The title of the list under the pointer on the source tab: caption +
// " のページ内リンク一覧", " のページ内リソース一覧" or " のページ外リンク一覧".
// The caption is the window's, the shown address in display form.
std::string linkListExportTitle(LinkToList list, std::string_view caption);

// Titles that are not a link-to list's own.
enum class LinkListTitle {
    LinkFrom,       // " のリンク元一覧": the link-from tab
    Hyperlinks,     // " のハイパーリンク一覧": HTML and CSV from the in-page list's menu
    ResourceFiles,  // " のリソース一覧": HTML and CSV from the resource list's menu
};
std::string linkListExportTitle(LinkListTitle kind, std::string_view caption);

// The title a link-to list's own menu gives an export: the in-page and
// resource menus name their HTML and CSV exports differently from their
// text export; the outer-link menu uses the list's title throughout.
std::string linkToMenuExportTitle(LinkToList list, LinkListFormat format, std::string_view caption);

// False for a list that shows nothing or only "（なし）".
bool linkListExportable(const std::vector<std::string>& shownEntries);

// The link-from list in the order of the window's list, which sorts its
// entries (byte order, duplicates kept); redirect marks stay with theirs.
void sortLinkFromView(LinkFromWindowView& view);

// The export texts. HTML escapes the title and entries; CSV quotes a field
// holding a comma, a double quote or a line end (quotes doubled); text
// writes them as they are.
std::string linkListHtml(std::string_view title, const std::vector<std::string>& entries);
std::string linkListCsv(std::string_view title, const std::vector<std::string>& entries);
std::string linkListText(std::string_view title, const std::vector<std::string>& entries);
std::string linkListExport(LinkListFormat format, std::string_view title, const std::vector<std::string>& entries);

// Writes the export in code page 932: in HTML a character the code page
// cannot hold becomes a numeric character reference, elsewhere "?". The
// file is written beside the target and renamed over it, so a failure
// leaves any old file whole. Throws corvane::WriteError when it cannot.
void writeLinkListExport(const std::filesystem::path& file, LinkListFormat format, std::string_view title,
                         const std::vector<std::string>& entries);

// What the save dialog of each format shows. Filters are Qt name filters.
struct LinkListExportDialog {
    std::string_view title;
    std::vector<std::string_view> filters;
    std::string_view extension;  // default suffix, without the dot
};
LinkListExportDialog linkListExportDialog(LinkListFormat format);

// Asked after an HTML export; Yes opens the file.
inline constexpr std::string_view kLinkListHtmlOpenQuestion = "データが HTML 形式で作成されました。すぐに開いて見ますか？";

}  // namespace corvane
