#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/site_records.h"
#include "views/list_common.h"

// The site page list and the site resource list: what each cell shows, its
// colour and hint, the orders, the search and the copy commands.
namespace corvane {

namespace pagecol {
enum : int { Title, No, Address, Description, Keywords, Heading, Date, Size, Type, Zeit, Count };
}
namespace rescol {
enum : int { Name, No, Address, Date, Size, Type, Zeit, Count };
}

const std::array<ColumnInfo, pagecol::Count>& pageColumns();
const std::array<ColumnInfo, rescol::Count>& resourceColumns();

// Markers of a page that was not examined for its metadata.
inline constexpr std::string_view kDescriptionNotExamined = "dscr: - ";
inline constexpr std::string_view kMetaNotExamined = " - ";
inline constexpr std::string_view kNotExaminedText = "（未チェック）";
inline constexpr std::string_view kNoneText = "（なし）";
inline constexpr std::string_view kUnknownDateText = "(不明)";
inline constexpr std::string_view kMixedContentHint = "このファイルは混合コンテンツの一種です。";
inline constexpr std::string_view kRedirectTargetHint = "青字のURLは他のリンクからリダイレクトされていることを示しています";

// ---- pages

std::string pageCellText(const PageEntry& page, int column);
// The stored value behind a cell, which the search box marks.
std::string pageStoredText(const PageEntry& page, int column);
// The cell's stored value contains the search text (exact, case-sensitive).
bool pageCellMarked(const PageEntry& page, int column, std::string_view searchText);
CellColour pageCellColour(const PageEntry& page, int column, const ListLookup& lookup);
// The start page's row is bold.
bool pageRowBold(const PageEntry& page, const ListLookup& lookup);
std::string pageCellHint(const PageEntry& page, int column, const ListLookup& lookup);
// The H1 value as a list shows it: one heading a line (CR LF between).
std::string headingLines(std::string_view heading);

// Three-way comparison of two rows by a column, ascending.
int comparePages(const PageEntry& a, const PageEntry& b, int column);
// Row positions in display order; equal rows keep their crawl order.
std::vector<std::uint32_t> pageOrder(const std::vector<PageEntry>& pages, int column, bool ascending);

// The copy command of the focused column.
struct CopyCommand {
    std::string caption;
    std::string text;
    bool enabled = true;
};
CopyCommand pageCopyCommand(const PageEntry& page, int column);

// The metadata pop-up: an HTML document over column 0, 3, 4 or 5, with
// every crawled text escaped and the occurrences of `searchText` marked;
// empty when the pop-up is to be hidden. Its links ask the source view:
// "titl:", "dsc:", "kwd:", "h1tag:" and the heading's number.
std::string pageMetadataPopup(const PageEntry& page, int column, std::string_view searchText);

// Search in display order: `order` maps display rows to record positions.
struct CellPos {
    std::size_t row = 0;
    int column = 0;
    bool operator==(const CellPos&) const = default;
};
// Down from after the focused cell, through the cells of each row.
std::optional<CellPos> findPageDown(const std::vector<PageEntry>& pages, std::span<const std::uint32_t> order,
                                    std::optional<CellPos> focus, std::string_view text);
// Up from the row above the focused one (from the last row when none is).
std::optional<std::size_t> findPageUp(const std::vector<PageEntry>& pages, std::span<const std::uint32_t> order,
                                      std::optional<std::size_t> focusedRow, std::string_view text);

// ---- resources

std::string resourceCellText(const ResourceEntry& resource, int column);
CellColour resourceCellColour(const ResourceEntry& resource, int column, const ListLookup& lookup);
std::string resourceCellHint(const ResourceEntry& resource, int column, const ListLookup& lookup);
int compareResources(const ResourceEntry& a, const ResourceEntry& b, int column);
std::vector<std::uint32_t> resourceOrder(const std::vector<ResourceEntry>& resources, int column, bool ascending);
CopyCommand resourceCopyCommand(const ResourceEntry& resource);
// Down from the row below the focused one (from the first row when none
// is); up from the row above it (from the last row when none is).
std::optional<std::size_t> findResourceDown(const std::vector<ResourceEntry>& resources,
                                            std::span<const std::uint32_t> order,
                                            std::optional<std::size_t> focusedRow, std::string_view text);
std::optional<std::size_t> findResourceUp(const std::vector<ResourceEntry>& resources, std::span<const std::uint32_t> order,
                                          std::optional<std::size_t> focusedRow, std::string_view text);

// Identity order 0..n-1.
std::vector<std::uint32_t> naturalOrder(std::size_t n);

}  // namespace corvane
