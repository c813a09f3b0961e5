#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "sitedata/site_records.h"

// What a crawl run shows while it goes on. Every call comes from the
// crawler's thread, in the order of the run, and must return quickly: the
// crawler does not wait for a window to repaint. A window adapter queues
// the calls onto its own thread (status texts may be coalesced, rows may
// not). Row events carry a copy of the record, so nobody reads the model
// while the crawler writes it.
namespace corvane {

// What the crawl is busy with. The front ends turn it into a status line
// and an indicator; only the latest one matters.
struct CrawlActivity {
    enum class Kind {
        Idle,           // nothing: the status line is empty
        Probing,        // the start address is examined before the run
        Starting,       // the run begins at `address`
        SeekingEntry,   // a resume passes entries already done; `count` passes so far
        Connecting,     // a page request is under way
        Reading,        // `bytes` of the page have arrived
        Analysing,      // the page of `size` bytes is analysed
        AnalysisShare,  // `share` percent of the page's links are taken
        Analysed,
        Stopping,       // a stop was asked for
        FolderStep,     // the folder step at the end of a run: `text` says which
        FilesFound,     // the run is over with `count` files
        Finishing,      // the end steps run
        Updating,       // the data `address` names is saved over
    };
    Kind kind = Kind::Idle;
    std::string address{};  // as shown to the user
    std::string size{};     // the page's size as the data files hold it
    std::string text{};
    std::uint64_t bytes = 0;
    long long count = 0;
    int share = 0;
};

// A remark on one address beside the list counts; None clears it.
struct AddressNote {
    enum class Kind {
        None,
        NotFound,           // a local file that does not exist
        Unanalysable,       // `detail`: why
        Redirected,         // `detail`: the target, as shown
        CheckingResource,
        HashingResource,
        ReadingResource,
        ResourceUnreadable,
    };
    Kind kind = Kind::None;
    std::string address;  // as shown
    std::string detail;
};

// The five lists in count order.
enum class CountedList { Pages, Resources, ExternalLinks, Redirects, Errors };

// How far the run is: addresses done and still queued, and the gauge value
// (crawlPercent of crawl_job.h). `over` once the run has ended.
struct CrawlProgress {
    long long finished = 0;
    long long queued = 0;
    int percent = 0;
    bool over = false;
};

// What a crawl run shows while it goes on. Every call comes from the
// crawler's thread, in the order of the run, and must return quickly: the
// crawler does not wait for a window to repaint. A window adapter queues
// the calls onto its own thread (activity and progress may be coalesced,
// rows may not). Row events carry a copy of the record, so nobody reads
// the model while the crawler writes it.
class CrawlObserver {
public:
    virtual ~CrawlObserver() = default;

    virtual void activity(const CrawlActivity& /*now*/) {}
    virtual void addressNote(const AddressNote& /*note*/) {}
    virtual void countChanged(CountedList /*list*/, std::size_t /*count*/) {}
    virtual void progress(const CrawlProgress& /*progress*/) {}
    // The start address moved to its "/" form (as shown).
    virtual void startAddressMoved(const std::string& /*displayAddress*/) {}

    // The folder step at the end of a run: `text` over `total` steps;
    // folderProgressHidden when the step is over.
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
    virtual void errorAdded(std::size_t /*row*/, const CrawlError& /*error*/) {}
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
