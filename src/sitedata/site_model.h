#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/folder_order.h"
#include "sitedata/indexed_list.h"
#include "sitedata/link_line_lists.h"
#include "sitedata/site_records.h"
#include "sitedata/sorted_set.h"

// The in-memory site model: the five record lists, the folders, the index
// lists and the identity of the loaded data. Plain data, one per window.
namespace corvane {

struct DataIdentity {
    std::string currentDataName;
    std::string currentDataUrl;
    std::string currentDataFolder;  // ends in a separator
    std::string startAddress;
    std::string startFolder;
    long long checked = 0;
    long long unchecked = 0;
    long long requests = 0;
    long long totalSize = 0;
    long long unmeasured = 0;
    long long uncheckedExternalLinks = -1;  // -1: no check has run
    bool temporary = false;              // the last run's data, not saved data

    bool operator==(const DataIdentity&) const = default;
};

class SiteModel {
public:
    // Pages and resources with their address lists, kept parallel.
    const std::vector<PageEntry>& pages() const { return pages_; }
    const std::vector<ResourceEntry>& resources() const { return resources_; }
    const IndexedStringList& pageUrls() const { return pageUrls_; }
    const IndexedStringList& resourceUrls() const { return resourceUrls_; }
    std::size_t addPage(PageEntry page);
    // Room for `n` pages in all, before a bulk fill.
    void reservePages(std::size_t n) {
        pages_.reserve(n);
        pageUrls_.reserve(n);
    }
    std::size_t addResource(ResourceEntry resource);
    void removePage(std::size_t i);
    void removeResource(std::size_t i);
    // Removes the rows whose flag is set, all in one pass.
    void removePages(const std::vector<bool>& gone);
    void removeResources(const std::vector<bool>& gone);
    std::optional<std::size_t> pageIndexOf(std::string_view address) const { return pageUrls_.indexOf(address); }
    std::optional<std::size_t> resourceIndexOf(std::string_view address) const {
        return resourceUrls_.indexOf(address);
    }
    // Puts another entry in row i; a changed address moves the row's entry
    // in the address list with it. False when there is no such row.
    bool replacePage(std::size_t i, PageEntry page);
    bool replaceResource(std::size_t i, ResourceEntry resource);
    // -1 when there is no such row.
    int pageIcon(std::size_t i) const { return i < pages_.size() ? pages_[i].icon : -1; }
    int resourceIcon(std::size_t i) const { return i < resources_.size() ? resources_[i].icon : -1; }

    // Redirects with their target list, kept parallel.
    const std::vector<Redirect>& redirects() const { return redirects_; }
    const std::vector<std::string>& redirectTargets() const { return redirectTargets_; }
    void addRedirect(Redirect redirect);
    void setRedirectOutside(std::size_t i, bool outside) { redirects_.at(i).outside = outside ? 1 : 0; }

    std::vector<ExternalLink> externalLinks;
    std::vector<CrawlError> errors;
    std::vector<FolderEntry> folders;  // the tree's nodes in pre-order

    // Folder index lists: entry i of each belongs to folder index i.
    IndexedStringList folderPaths;         // FolderPathList
    std::vector<std::string> folderInfos;  // FolderInfoList
    std::optional<std::size_t> folderIndexOf(std::string_view folderAddress) const {
        return folderPaths.indexOf(folderAddress);
    }

    SortedStringSet fileFolders{folderLess};  // FileFolderList
    IndexedStringList queue;                  // QueueList
    IndexedStringList checked;                // CheckedList
    IndexedStringList iconNames;              // IconNameList
    IndexedStringList linkTargets;            // LinkTargetList: position = target number
    // LinkReferrerList, parallel to linkTargets: the source number of the
    // page a target was first found on, kNoLinkSource when unknown.
    static constexpr std::uint32_t kNoLinkSource = UINT32_MAX;
    std::vector<std::uint32_t> linkReferrers;
    // The referrer's address; empty when unknown.
    std::string_view linkReferrer(std::size_t target) const {
        const std::uint32_t s = target < linkReferrers.size() ? linkReferrers[target] : kNoLinkSource;
        return s < linkSources.size() ? std::string_view(linkSources[s]) : std::string_view();
    }
    IndexedStringList linkSources;            // LinkSourceList: position = source number
    LinkPairList linkPairs;                   // LinkPairList
    bool inlineLinkForm = false;              // lines of linkPairs use the "===" form
    LinkMapList linkMap;                      // LinkMapList
    std::string linkMapText;                  // LinkMapText
    std::vector<std::string> mailLinks;       // MailLinkList, decoded
    std::string searchDataText;               // SearchDataText

    // The link-target number of an address, appending it with its
    // referrer's source number when new; the two lists stay parallel.
    std::size_t linkTargetNumber(std::string_view address, std::size_t referrerSource,
                                 bool* added = nullptr);

    DataIdentity identity;

    // Empties everything, as before a load.
    void clear();

private:
    std::vector<PageEntry> pages_;
    std::vector<ResourceEntry> resources_;
    IndexedStringList pageUrls_;
    IndexedStringList resourceUrls_;
    std::vector<Redirect> redirects_;
    std::vector<std::string> redirectTargets_;
};

}  // namespace corvane
