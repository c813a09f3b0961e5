#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/html_attribute_scan.h"
#include "html/html_page.h"
#include "url/url_resolve.h"
#include "sitedata/link_lines.h"

// What the analysis of a page finds before anything is recorded. It depends
// on the body, its type, the page's addresses and three settings only, so a
// page that arrived ahead of its turn is studied on the transfer thread; the
// crawl takes the study only when every one of those matches its own.
namespace corvane {

// A link candidate resolved: a mail address, or a link's kind and target.
struct CandidateLink {
    bool mail = false;  // link.address then holds the "mailto" value
    LinkKind kind{};
    PageLink link;
};

struct LinkSettings {
    bool getQuery = false;
    bool neglectOnEvents = false;
    std::string localIndex;
    bool operator==(const LinkSettings&) const = default;
};

// Nothing is recorded; absent for a candidate that is no link. `base` is
// the page's base element address, maybe empty.
std::optional<CandidateLink> resolveCandidate(const std::string& page, const std::string& base,
                                              const LinkCandidate& candidate, const LinkSettings& settings);

// Whether a body of this content type is read: an html type, or none ("??").
bool bodyMayBePage(std::string_view contentType);
// The content type a read body is taken as: "??" with "<html" in the body
// is "text/html"; a page is analysed only when the result names html.
std::string settledContentType(std::string contentType, std::string_view body);

// The address a page is analysed under: the final address when it is the
// requested one with "/" added, else the requested one; with the local
// default document applied.
std::string analysedPageAddress(const std::string& requested, const std::string& finalAddress,
                                std::string_view localIndex);

struct PageStudyInput {
    std::string requested;
    std::string finalAddress;
    std::string type;
    std::string bytes;
    LinkSettings settings;
    bool operator==(const PageStudyInput&) const = default;
};

struct PageStudy {
    PageStudyInput input;
    PageAnalysis analysis;  // its text emptied
    std::string page;
    std::string base;
    std::vector<LinkCandidate> candidates;
    std::vector<std::optional<CandidateLink>> links;  // one per candidate
    std::vector<bool> resourceLike;                    // isResourceLike of each link's target
};

// An http address that does not look like a page: a resource the crawl may
// inspect. Absent links and mail addresses are not.
bool isResourceLike(std::string_view address);

PageStudy studyPage(PageStudyInput input);

// Filled once by the thread that studies the page, read by the crawl.
class PageStudySlot {
public:
    void put(PageStudy study) {
        study_ = std::move(study);
        ready_.store(true, std::memory_order_release);
    }
    // Null until the study is done.
    const PageStudy* get() const { return ready_.load(std::memory_order_acquire) ? &study_ : nullptr; }
    // The crawl went on without it: a study not yet begun need not begin.
    void abandon() { abandoned_.store(true, std::memory_order_relaxed); }
    bool abandoned() const { return abandoned_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> ready_{false};
    std::atomic<bool> abandoned_{false};
    PageStudy study_;
};

}  // namespace corvane
