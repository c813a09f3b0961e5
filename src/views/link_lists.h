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
#include "views/page_lists.h"

// The external-link, error and redirect lists.
namespace corvane {

class SiteModel;

namespace externalcol {
enum : int { Address, Status, Date, Size, Zeit, Type, Count };
}
namespace errorcol {
enum : int { Address, Message, Count };
}
namespace redircol {
enum : int { Source, Target, Count };
}

const std::array<ColumnInfo, externalcol::Count>& externalLinkColumns();
const std::array<ColumnInfo, errorcol::Count>& errorColumns();
const std::array<ColumnInfo, redircol::Count>& redirectColumns();

inline constexpr std::string_view kUncheckedCellText = "(unchecked)";
inline constexpr std::string_view kOutsideTargetHint = "赤字のURLは転送先が外部リンクであることを示しています";
inline constexpr std::string_view kTargetNotFound = "見つかりませんでした";

// ---- external links

std::string externalLinkCellText(const ExternalLink& link, int column);
std::string externalLinkCellHint(const ExternalLink& link, int column, const ListLookup& lookup);
CellColour externalLinkCellColour(const ExternalLink& link, int column, const ListLookup& lookup);
// The colour a status text gives the columns after the address.
CellColour statusColour(std::string_view status);
int compareExternalLinks(const ExternalLink& a, const ExternalLink& b, int column);
std::vector<std::uint32_t> externalLinkOrder(const std::vector<ExternalLink>& links, int column, bool ascending);
// The address as copied and as a new start address: cut before "(redirect".
std::string externalLinkAddress(const ExternalLink& link);
// "リダイレクト先をコピー(&E)": shown only for a redirected status; the
// text after "Redirected to:", empty when the status names no target.
struct RedirectCopy {
    bool shown = false;
    std::string text;
};
RedirectCopy externalLinkRedirectCopy(const ExternalLink& link);
// "選択 URL をスタートアドレスに指定(&U)" is offered only for a link that answered.
bool externalLinkCanBeStart(const ExternalLink& link);
// Down from the row below the focused one (the first row when none is), up
// from the row above it (the last row when none is); address, status, date,
// size and type as shown.
std::optional<std::size_t> findExternalLinkDown(const std::vector<ExternalLink>& links, std::span<const std::uint32_t> order,
                                             std::optional<std::size_t> focusedRow, std::string_view text);
std::optional<std::size_t> findExternalLinkUp(const std::vector<ExternalLink>& links, std::span<const std::uint32_t> order,
                                           std::optional<std::size_t> focusedRow, std::string_view text);

// ---- errors

std::string errorCellText(const CrawlError& error, int column);
std::string errorCellHint(const CrawlError& error, int column);
CellColour errorCellColour(int column);
std::vector<std::uint32_t> errorOrder(const std::vector<CrawlError>& errors, int column, bool ascending);
std::optional<std::size_t> findErrorDown(const std::vector<CrawlError>& errors, std::span<const std::uint32_t> order,
                                         std::optional<std::size_t> focusedRow, std::string_view text);
std::optional<std::size_t> findErrorUp(const std::vector<CrawlError>& errors, std::span<const std::uint32_t> order,
                                       std::optional<std::size_t> focusedRow, std::string_view text);

// ---- redirects

std::string redirectCellText(const Redirect& redirect, int column);
// Neither a page nor a resource of the site is the target.
bool redirectLeavesSite(const Redirect& redirect, const SiteModel& model);
std::string redirectCellHint(const Redirect& redirect, int column, bool leavesSite);
CellColour redirectCellColour(int column, bool leavesSite);
// 2 for a redirect the crawler flagged as external, else 0.
int redirectIcon(const Redirect& redirect);
std::vector<std::uint32_t> redirectOrder(const std::vector<Redirect>& redirects, int column, bool ascending);

// The route of a redirect for the pane " リダイレクト経路": its requested
// address, its target, and on through the redirects whose requested
// address is the last target; a loop ends at the first address seen again.
std::vector<std::string> redirectRoute(const std::vector<Redirect>& redirects, std::size_t row);
// The route as the pane shows it: one address a line, in display form, each
// after the first led by "→ ".
std::string redirectRouteText(const std::vector<std::string>& route);

// Where "転送先を表示" finds a redirect's target.
struct TargetPlace {
    enum class List { None, Pages, Resources, ExternalLinks } list = List::None;
    std::size_t row = 0;  // record position in that list
};
TargetPlace locateRedirectTarget(const Redirect& redirect, const SiteModel& model);

}  // namespace corvane
