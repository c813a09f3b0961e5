#pragma once
#include <cstddef>
#include <string>

#include "sitedata/site_records.h"

// What a crawl run shows while it goes on. Every call comes from the
// crawler's thread, in the order of the run, and must return quickly: the
// crawler does not wait for a window to repaint. A window adapter queues
// the calls onto its own thread (status texts may be coalesced, rows may
// not). Row events carry a copy of the record, so nobody reads the model
// while the crawler writes it.
namespace corvane {

// Indexes of the crawl state icon.
namespace crawlicon {
inline constexpr int kIdle = 0;
inline constexpr int kRunning = 7;  // also while a body is read
inline constexpr int kConnecting = 8;
inline constexpr int kAnalysing = 9;
}  // namespace crawlicon

// Panels of the sub status bar.
namespace subpanel {
inline constexpr int kPages = 0;
inline constexpr int kResources = 1;
inline constexpr int kExternalLinks = 2;
inline constexpr int kRedirects = 3;
inline constexpr int kErrors = 4;
inline constexpr int kMessage = 5;  // messages about single addresses
}  // namespace subpanel

// Panels of the progress status bar.
namespace progresspanel {
inline constexpr int kRemaining = 0;  // "残り" and the queue length
inline constexpr int kFinished = 1;   // "チェック済み" and the finished count
}  // namespace progresspanel

class CrawlObserver {
public:
    virtual ~CrawlObserver() = default;

    // Texts, each complete as it is to be shown.
    virtual void statusText(const std::string& /*text*/) {}
    virtual void subStatus(int /*panel*/, const std::string& /*text*/) {}
    virtual void progressStatus(int /*panel*/, const std::string& /*text*/) {}
    // The crawl gauge: 0 to 100 (crawlPercent of crawl_job.h). The caption
    // is the value, "％完了：" and the address box text.
    virtual void crawlPercent(int /*percent*/) {}
    virtual void stateIcon(int /*icon*/) {}
    // The share of the current page's links done; hidden after the page.
    virtual void analysisGauge(bool /*visible*/, int /*percent*/) {}
    // The start address moved to its "/" form: the address box shows this.
    virtual void addressBoxText(const std::string& /*displayAddress*/) {}

    // The folder step at the end of a run: a progress window with a text
    // and a bar over `total` steps; hidden when the step is over.
    virtual void folderProgress(const std::string& /*text*/, std::size_t /*position*/, std::size_t /*total*/) {}
    virtual void folderProgressHidden() {}
    // The folder lists of the model (folders, folderPaths, folderInfos)
    // were rebuilt: the tree and the file list may be drawn from a copy
    // once the run has ended.
    virtual void folderTreeBuilt() {}

    // Rows, at the moment the record is written. `row` is the position in
    // its list.
    virtual void pageAdded(std::size_t /*row*/, const PageEntry& /*page*/) {}
    // The page added last was taken out again (a stop during its analysis).
    virtual void pageRemoved(std::size_t /*row*/) {}
    virtual void resourceAdded(std::size_t /*row*/, const ResourceEntry& /*resource*/) {}
    virtual void externalLinkAdded(std::size_t /*row*/, const ExternalLink& /*link*/) {}
    // The error tab is shown just before; when it is the active tab the list
    // status bar shows "エラー数" and the count.
    virtual void errorAdded(std::size_t /*row*/, const CrawlError& /*error*/) {}
    virtual void showErrorTab() {}
    virtual void redirectAdded(std::size_t /*row*/, const Redirect& /*redirect*/) {}
    // The target of that redirect lies outside the site.
    virtual void redirectOutside(std::size_t /*row*/) {}

    // A new icon key at image position `index`. `picture` holds the bytes of
    // a picture taken from the resource itself (an ".ico" file: icon, JPEG,
    // PNG or GIF data); empty when the key stands for a file type, whose
    // small icon the window finds itself.
    virtual void iconAdded(std::size_t /*index*/, const std::string& /*key*/, const std::string& /*picture*/) {}

    // Re-checking errors: a page or resource found now goes into the
    // existing folder tree at once.
    struct TreeFile {
        std::string address;
        std::string size;
        std::string dateValue;
        std::string type;
        std::string title;  // pages; a resource's name
        std::string referrer;
        int icon = 0;
    };
    virtual void insertIntoFolderTree(const TreeFile& /*file*/) {}

    // The first external link of the run: the suspended link checker may start.
    virtual void wakeExternalLinkChecker() {}
};

// The observer that shows nothing.
inline CrawlObserver& nullCrawlObserver() {
    static CrawlObserver none;
    return none;
}

}  // namespace corvane
