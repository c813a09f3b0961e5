/*
 * Keeps each record list in step with its address list, so that position i in pages_ and
 * pageUrls_, and in resources_ and resourceUrls_, names the same row. Every method here that adds,
 * removes or replaces a page or resource updates both lists, and addRedirect does the same for
 * redirects and their targets. linkTargetNumber keeps linkTargets and linkReferrers parallel in
 * the same way, and clear resets everything, the identity included, to its defaults.
 */
#include "sitedata/site_model.h"

namespace corvane {

std::size_t SiteModel::addPage(PageEntry page) {
    pageUrls_.append(page.address);
    pages_.push_back(std::move(page));
    // The returned row is the new last index, which is also the address's position in pageUrls_.
    return pages_.size() - 1;
}

std::size_t SiteModel::addResource(ResourceEntry resource) {
    resourceUrls_.append(resource.address);
    resources_.push_back(std::move(resource));
    return resources_.size() - 1;
}

void SiteModel::removePage(std::size_t i) {
    // An out-of-range row is ignored without a signal.
    if (i >= pages_.size()) return;
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
    pageUrls_.removeAt(i);
}

namespace {

// Rebuilds both lists in one pass and assigns the addresses once, instead of removing row by row.
// A flag vector shorter than the list keeps the rows past its end: with 4 entries and gone =
// {false, true}, rows 0, 2 and 3 remain.
template <class Entry>
void removeFlagged(std::vector<Entry>& entries, IndexedStringList& addresses, const std::vector<bool>& gone) {
    std::vector<Entry> kept;
    std::vector<std::string> keptAddresses;
    kept.reserve(entries.size());
    keptAddresses.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i < gone.size() && gone[i]) continue;
        keptAddresses.push_back(entries[i].address);
        kept.push_back(std::move(entries[i]));
    }
    entries = std::move(kept);
    addresses.assign(std::move(keptAddresses));
}

}  // namespace

void SiteModel::removePages(const std::vector<bool>& gone) { removeFlagged(pages_, pageUrls_, gone); }

void SiteModel::removeResources(const std::vector<bool>& gone) { removeFlagged(resources_, resourceUrls_, gone); }

void SiteModel::removeResource(std::size_t i) {
    if (i >= resources_.size()) return;
    resources_.erase(resources_.begin() + static_cast<std::ptrdiff_t>(i));
    resourceUrls_.removeAt(i);
}

bool SiteModel::replacePage(std::size_t i, PageEntry page) {
    if (i >= pages_.size()) return false;
    // The address list is touched only when the address changes, so a replacement with the same
    // address leaves its index as it is.
    if (page.address != pages_[i].address) pageUrls_.replace(i, page.address);
    pages_[i] = std::move(page);
    return true;
}

bool SiteModel::replaceResource(std::size_t i, ResourceEntry resource) {
    if (i >= resources_.size()) return false;
    if (resource.address != resources_[i].address) resourceUrls_.replace(i, resource.address);
    resources_[i] = std::move(resource);
    return true;
}

void SiteModel::addRedirect(Redirect redirect) {
    redirectTargets_.push_back(redirect.target);
    redirects_.push_back(std::move(redirect));
}

std::size_t SiteModel::linkTargetNumber(std::string_view address, std::size_t referrerSource, bool* added) {
    // Most targets were linked from an earlier page: look before copying.
    if (const auto known = linkTargets.indexOf(address)) {
        if (added) *added = false;
        return *known;
    }
    const std::size_t n = linkTargets.append(std::string(address));
    // A referrer at or above kNoLinkSource is stored as kNoLinkSource instead of being cut to 32
    // bits, so a referrer of SIZE_MAX reads back as unknown.
    linkReferrers.push_back(referrerSource < kNoLinkSource ? static_cast<std::uint32_t>(referrerSource) : kNoLinkSource);
    if (added) *added = true;
    return n;
}

void SiteModel::clear() {
    pages_.clear();
    resources_.clear();
    pageUrls_.clear();
    resourceUrls_.clear();
    redirects_.clear();
    redirectTargets_.clear();
    externalLinks.clear();
    errors.clear();
    folders.clear();
    folderPaths.clear();
    folderInfos.clear();
    fileFolders.clear();
    queue.clear();
    checked.clear();
    iconNames.clear();
    linkTargets.clear();
    linkReferrers.clear();
    linkSources.clear();
    linkPairs.clear();
    inlineLinkForm = false;
    linkMap.clear();
    linkMapText.clear();
    mailLinks.clear();
    searchDataText.clear();
    // Resetting the identity also brings uncheckedExternalLinks back to -1, its meaning for no
    // check having run.
    identity = DataIdentity{};
}

}  // namespace corvane
