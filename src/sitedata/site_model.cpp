#include "sitedata/site_model.h"

namespace corvane {

std::size_t SiteModel::addPage(PageEntry page) {
    pageUrls_.append(page.address);
    pages_.push_back(std::move(page));
    return pages_.size() - 1;
}

std::size_t SiteModel::addResource(ResourceEntry resource) {
    resourceUrls_.append(resource.address);
    resources_.push_back(std::move(resource));
    return resources_.size() - 1;
}

void SiteModel::removePage(std::size_t i) {
    if (i >= pages_.size()) return;
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
    pageUrls_.removeAt(i);
}

void SiteModel::removeResource(std::size_t i) {
    if (i >= resources_.size()) return;
    resources_.erase(resources_.begin() + static_cast<std::ptrdiff_t>(i));
    resourceUrls_.removeAt(i);
}

const std::string* SiteModel::pageField(std::size_t i, int n) const {
    return i < pages_.size() ? pages_[i].field(n) : nullptr;
}

const std::string* SiteModel::resourceField(std::size_t i, int n) const {
    return i < resources_.size() ? resources_[i].field(n) : nullptr;
}

bool SiteModel::setPageField(std::size_t i, int n, std::string value) {
    std::string* f = i < pages_.size() ? pages_[i].field(n) : nullptr;
    if (!f) return false;
    if (n == 3) pageUrls_.replace(i, value);
    *f = std::move(value);
    return true;
}

bool SiteModel::setResourceField(std::size_t i, int n, std::string value) {
    std::string* f = i < resources_.size() ? resources_[i].field(n) : nullptr;
    if (!f) return false;
    if (n == 3) resourceUrls_.replace(i, value);
    *f = std::move(value);
    return true;
}

void SiteModel::addRedirect(Redirect redirect) {
    redirectTargets_.push_back(redirect.target);
    redirects_.push_back(std::move(redirect));
}

std::size_t SiteModel::linkTargetNumber(std::string_view address, std::string_view referrer, bool* added) {
    // Most targets were linked from an earlier page: look before copying.
    if (const auto known = linkTargets.indexOf(address)) {
        if (added) *added = false;
        return *known;
    }
    const std::size_t n = linkTargets.append(std::string(address));
    linkReferrers.emplace_back(referrer);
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
    identity = DataIdentity{};
}

}  // namespace corvane
