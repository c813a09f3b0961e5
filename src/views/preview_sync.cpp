/*
 * Maps the address the preview shows onto the site data. PreviewSiteIndex::build fills two hash
 * maps from the model's external-link and redirect lists. It must be rerun whenever those lists
 * change, because the stored values are positions in them. syncSite tries the folder listing
 * first, then the external links, then the redirects, each with both the name-less and the
 * default-name form, and falls back to an outside-page indicator when the page menu is shown.
 * dimFolderViews dims the views only for a page found among neither pages nor resources.
 */
#include "views/preview_sync.h"

#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "views/folder_view_texts.h"
#include "views/preview_navigation.h"

namespace corvane {
namespace {

constexpr std::string_view kIndicatorMore = "ここをクリックすると詳細を表示します";

// The page address as the site data keep it: a name-less web address with
// "[default]", nothing from "#" on.
std::string siteForm(std::string_view address) {
    std::string a(address.substr(0, address.find('#')));
    if (isWebAddress(a) && fileName(a).empty()) a += folderview::kDefault;
    return a;
}

template <class Map>
std::optional<std::size_t> find(const Map& map, std::string_view address) {
    // The maps are keyed by std::string, so the view is copied for each lookup.
    const auto it = map.find(std::string(address));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

}  // namespace

void PreviewSiteIndex::build(const SiteModel& model) {
    // Clearing first makes a rebuild replace the old rows rather than merge with them.
    external_.clear();
    redirect_.clear();
    external_.reserve(model.externalLinks.size());
    // emplace keeps the first row for a duplicated address, so a lookup returns the earliest
    // entry.
    for (std::size_t i = 0; i < model.externalLinks.size(); ++i) external_.emplace(model.externalLinks[i].address, i);
    redirect_.reserve(model.redirects().size());
    for (std::size_t i = 0; i < model.redirects().size(); ++i) redirect_.emplace(model.redirects()[i].target, i);
}

std::optional<std::size_t> PreviewSiteIndex::externalRow(std::string_view address) const {
    return find(external_, address);
}

std::optional<std::size_t> PreviewSiteIndex::redirectRow(std::string_view address) const {
    return find(redirect_, address);
}

SiteSync syncSite(const FolderListing& listing, const PreviewSiteIndex& index, std::string_view pageAddress,
                  bool pageMenuShown) {
    SiteSync sync;
    const std::string page = siteForm(pageAddress);
    // Lists keep a name-less address as it was met; the folders with "[default]".
    const std::string plain = withoutDefault(page);
    // With an empty listing, all site lookups are skipped and only the page-menu fallback can
    // apply.
    if (!listing.empty()) {
        // A match on the page's folder is enough for InSite; fileItem stays unset when that folder
        // has no such file.
        if (const auto folder = listing.folderIndexOf(folderOf(page))) {
            sync.kind = SiteSync::Kind::InSite;
            sync.folderIndex = *folder;
            if (const auto at = listing.locate(page)) sync.fileItem = at->item;
            return sync;
        }
        // The name-less form is tried before the default-name form, here and for redirects.
        auto row = index.externalRow(plain);
        if (!row) row = index.externalRow(page);
        if (row) {
            sync.kind = SiteSync::Kind::External;
            sync.row = *row;
            sync.indicator = kOutsidePage;
            sync.indicatorHint = "リンクされたサイト外ページです\n" + std::string(kIndicatorMore);
            return sync;
        }
        row = index.redirectRow(plain);
        if (!row) row = index.redirectRow(page);
        if (row) {
            sync.kind = SiteSync::Kind::Redirect;
            sync.row = *row;
            sync.indicator = kRedirectedPage;
            sync.indicatorHint = "リダイレクトされたページです\n" + std::string(kIndicatorMore);
            return sync;
        }
    }
    // Reached when nothing matched; without the page menu the kind stays Nothing and the empty
    // indicator keeps it hidden.
    if (pageMenuShown) {
        sync.kind = SiteSync::Kind::Outside;
        sync.indicator = std::string(kOutsidePage) + "=>";
        sync.indicatorHint = "このページにはサイト外のURLが含まれています\n" + displayAddress(plain);
    }
    return sync;
}

bool dimFolderViews(const SiteModel& model, std::string_view pageAddress, const DimRules& rules) {
    // Any of these settings turns dimming off before the model is searched.
    if (!rules.showOutOfSite || rules.crawling || rules.popupBarShown) return false;
    if (pageAddress.find("about:") != std::string_view::npos || isBlankPage(pageAddress)) return false;
    const std::string page = siteForm(pageAddress);
    const std::string plain = withoutDefault(page);
    // Either form found among the pages or resources counts as in-site.
    for (const std::string& a : {page, plain})
        if (model.pageIndexOf(a) || model.resourceIndexOf(a)) return false;
    return true;
}

}  // namespace corvane
