#include "views/crawl_indicator.h"

namespace corvane {

CrawlIndicator restingIndicator(const SiteModel& model) {
    if (!model.identity.currentDataName.empty()) return CrawlIndicator::SavedData;
    if (model.folders.empty()) return CrawlIndicator::Idle;
    // The tree's nodes are in pre-order: the first is a root.
    const FolderEntry& root = model.folders.front();
    const std::string_view text = root.address.empty() ? root.name : root.address;
    if (text.starts_with("https://")) return CrawlIndicator::SecureWebSite;
    if (text.find("://") != std::string_view::npos) return CrawlIndicator::WebSite;
    return CrawlIndicator::LocalFolder;
}

}  // namespace corvane
