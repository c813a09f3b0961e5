#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text_hash.h"
#include "crawl/file_fields.h"
#include "common/work_folder.h"
#include "crawl/crawl_job.h"
#include "crawl/fetch_window.h"
#include "html/html_attribute_scan.h"
#include "url/link_class.h"
#include "crawl/page_study.h"
#include "url/url_resolve.h"
#include "platform/http_client.h"
#include "sitedata/link_lines.h"
#include "sitedata/link_recorder.h"
#include "sitedata/run_description.h"
#include "sitedata/site_data_writer.h"

// The state of one crawl run and its steps; runCrawler's insides, split
// over crawler.cpp (the run), crawl_page.cpp (fetching and analysing a
// page), crawl_links.cpp (link candidates, style sheet references and the
// entries of the lists) and crawl_resource.cpp.
namespace corvane {

class CrawlRun {
public:
    explicit CrawlRun(CrawlJob& job);
    ~CrawlRun();
    void run();

private:
    // What the analysis of a page passes to each of its links.
    struct PageContext {
        std::string address;  // as analysed
        std::string base;     // base element's address, maybe empty
    };

    struct Body {
        std::string size;
        std::string date;
        std::string type;
        std::string bytes;
    };

    // crawler.cpp
    void openRun();
    void mainLoop();
    // Requests sent ahead (crawl_ahead.cpp): those of the next queue
    // entries, and those of the resources that the links of a page are
    // sure to ask for, sent as room comes free.
    void fillWindow();
    // `resourceLike`: isResourceLike of each link's address, when known.
    void planResources(const PageContext& page, const std::vector<std::optional<CandidateLink>>& links,
                       const std::vector<bool>* resourceLike = nullptr);
    void sendPlannedResources();
    // The address a queue entry is requested under.
    static std::string requestAddress(std::string entry);
    void finishRun();
    void buildFolders();
    const CrawlSettings& settings();  // the live copy, quick settings applied
    HttpClient& client();
    void markChecked(const std::string& address);
    void enqueue(const std::string& address);
    bool known(std::string_view address) const;
    // An address left the queue without being checked (or left the checked
    // list): links to it count again.
    void unsettle(std::string_view address);
    void showCount(CountedList list, std::size_t count);

    // crawl_page.cpp
    void fetchPage(std::string address);
    void fetchWebPage(const std::string& address);
    void fetchLocalPage(const std::string& address);
    void handleRedirect(const std::string& source, const std::string& target);
    void analysePage(const std::string& requested, const std::string& finalAddress, const std::string& referrer,
                     Body body);
    bool linksWanted(const std::string& pageAddress);
    int pageIcon(const std::string& address, const std::string& type);
    std::string referrerOf(const std::string& address) const;

    // crawl_links.cpp
    void processCandidate(const PageContext& page, const LinkCandidate& candidate);
    // Nothing is recorded or changed; absent for a candidate that is no link.
    std::optional<CandidateLink> candidateLink(const PageContext& page, const LinkCandidate& candidate);
    LinkSettings linkSettings();  // the live ones
    // The work that studies a page answered ahead of its turn into `slot`.
    AnswerWork studyWork(const std::string& address, std::shared_ptr<PageStudySlot> slot);
    // The study of the page being analysed, when it was made from exactly
    // this body and the live settings.
    const PageStudy* readyStudy(const std::string& requested, const std::string& finalAddress, const Body& body);
    void takeLink(const PageContext& page, const CandidateLink& link);
    // An in-site address, or one taken as a resource: queue, inspect or leave.
    // True when the target is settled: later links to it change nothing.
    bool takeTarget(const std::string& address, bool inSite, const std::string& referrer,
                    std::optional<LinkClass> addressClass = std::nullopt);
    void processStyleReferences(const std::string& sheet, const std::string& referrer, std::string_view text);
    // True when the link was listed.
    bool externalLink(const std::string& address);
    void addError(const std::string& address, const std::string& message, const std::string& referrer);
    std::size_t iconIndex(const std::string& key, const std::string& picture = {});

    // crawl_resource.cpp
    void processResource(const std::string& address, const std::string& referrer);

    CrawlJob& job_;
    SiteModel& model_;
    CrawlObserver& observer_;
    CrawlSettings live_;
    std::unique_ptr<SiteDataWriter> files_;
    std::unique_ptr<LinkRecorder> links_;
    std::unique_ptr<DescriptionFile> description_;
    std::unique_ptr<HttpClient> client_;
    std::unique_ptr<HttpResponse> response_;  // the open request of the page being fetched
    std::unique_ptr<FetchWindow> window_;     // null when one address is asked at a time
    std::unique_ptr<FetchWindow> resourceWindow_;
    std::shared_ptr<PageStudySlot> study_;  // of the page being fetched, when it was sent ahead
    std::deque<HttpRequest> plannedResources_;  // of the page being analysed, not sent yet
    std::unique_ptr<WorkFolder> scratch_;     // private folder for the work files
    std::unordered_set<std::string, TextHash, std::equal_to<>> redirectSourcesSeen_;
    std::unordered_set<std::string, TextHash, std::equal_to<>> errorKeys_;       // address, NUL, message
    std::unordered_set<std::string, TextHash, std::equal_to<>> resourcesTried_;  // inspected in this run
    // What a link target's address alone decides, by target number: a page
    // links the same targets as the pages before it.
    struct TargetFacts {
        std::uint8_t scope = 0;  // 0, or the quick settings the inSite answer holds for
        bool inSite = false;
        std::optional<LinkClass> addressClass;
        // Queued, checked or inspected already: a later link to it changes
        // nothing until it leaves those lists or the scope changes.
        bool settled = false;
    };
    std::vector<TargetFacts> targetFacts_;
    bool checkerWoken_ = false;
    bool interrupted_ = false;  // the current queue entry was cut short by a stop
};

// "Sizes" and other counts as decimal text.
inline std::string decimal(std::uint64_t n) { return std::to_string(n); }

bool containsNoCase(std::string_view text, std::string_view word);

}  // namespace corvane
