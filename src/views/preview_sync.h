#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sitedata/site_model.h"
#include "views/folder_listing.h"

// Ties the page the preview shows back to the site data: the folder and
// file it selects, or the external link or redirect it is, and the site
// indicator's text.
namespace corvane {

// Address look-ups over the external links and redirect targets, so that
// a shown page is found without scanning the lists. Rebuilt whenever the
// model's lists change.
class PreviewSiteIndex {
public:
    void build(const SiteModel& model);
    std::optional<std::size_t> externalRow(std::string_view address) const;
    std::optional<std::size_t> redirectRow(std::string_view address) const;

private:
    std::unordered_map<std::string, std::size_t> external_;
    std::unordered_map<std::string, std::size_t> redirect_;
};

struct SiteSync {
    enum class Kind { InSite, External, Redirect, Outside, Nothing };
    Kind kind = Kind::Nothing;
    std::size_t folderIndex = 0;             // InSite
    std::optional<std::size_t> fileItem;     // InSite: the item's position in its folder's group
    std::size_t row = 0;                     // External, Redirect: the list's entry
    std::string indicator;                   // empty: the indicator is hidden
    std::string indicatorHint;
};

// `pageMenuShown`: the page was loaded by the program (its menu is shown).
SiteSync syncSite(const FolderListing& listing, const PreviewSiteIndex& index, std::string_view pageAddress,
                  bool pageMenuShown);

inline constexpr std::string_view kOutsidePage = "サイト外ページ";
inline constexpr std::string_view kRedirectedPage = "サイト外のページ";

// Whether the tree and file list are drawn dimmed for the shown page.
struct DimRules {
    bool showOutOfSite = false;  // the show_out_of_site option
    bool crawling = false;
    bool popupBarShown = false;
};
bool dimFolderViews(const SiteModel& model, std::string_view pageAddress, const DimRules& rules);

}  // namespace corvane
