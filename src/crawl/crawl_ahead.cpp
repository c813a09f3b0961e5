#include <algorithm>
#include <unordered_set>

#include "common/text_hash.h"
#include "crawl/crawl_run.h"
#include "crawl/http_fetch.h"
#include "url/link_class.h"
#include "url/site_scope.h"
#include "url/url_filters.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"

namespace corvane {

namespace {

// Entries the queue holds before any request is sent ahead of them: a run
// whose queue starts with many entries dealt with already (a resume) does
// not scan its whole queue for every page.
constexpr std::size_t kScanLimit = 256;

}  // namespace

// Only entries the sequential crawl is sure to request are sent ahead. An
// entry is fetched when it reaches the head of the queue unless it is in
// CheckedList by then. An address outside the site joins that list as an
// external link whenever a page links it; one inside joins it only while an
// entry ahead of it is handled: that entry itself (also with "{{" read as
// "//") and its "/" and default-document forms. Entries outside the site
// and those forms wait for their turn.
void CrawlRun::fillWindow() {
    if (!window_ || job_.stopping()) return;
    const CrawlSettings& s = settings();
    std::vector<std::string> wanted;
    std::vector<std::string> kept;  // wanted, and the head entry about to be taken
    // A handful of entries is scanned: a list beats a hash set here.
    std::vector<std::string> markable;
    const auto isMarkable = [&](std::string_view address) {
        return std::find(markable.begin(), markable.end(), address) != markable.end();
    };
    const auto addForms = [&](const std::string& form) {
        markable.push_back(form);
        markable.push_back(form + "/");
        // Only a local folder gets the default document.
        if (isLocalPath(form)) {
            markable.push_back(withDefaultDocument(form, s.localIndex));
            markable.push_back(withDefaultDocument(form + "/", s.localIndex));
        }
    };
    const std::size_t n = std::min(model_.queue.size(), kScanLimit);
    for (std::size_t i = 0; i < n && wanted.size() < window_->ahead(); ++i) {
        const std::string& entry = model_.queue[i];
        if (model_.checked.contains(entry)) continue;
        std::string address = requestAddress(entry);
        if (i == 0) kept.push_back(address);
        if (i > 0 && !isMarkable(entry) && !isMarkable(address) && address.rfind("http", 0) == 0 &&
            isInsideSite(s, address))
            wanted.push_back(address);
        addForms(entry);
        if (address != entry) addForms(address);
    }
    kept.insert(kept.end(), wanted.begin(), wanted.end());
    window_->keepOnly(kept);
    for (const std::string& address : wanted) {
        if (window_->holds(address)) continue;
        if (const auto request = pageRequest(job_.fetch, address, referrerOf(address))) {
            auto slot = std::make_shared<PageStudySlot>();
            window_->send(client(), *request, studyWork(address, slot), slot);
        }
    }
}

// Runs on the transfer thread with the answer as its turn will read it:
// only what fetchWebPage would hand to analysePage is studied.
AnswerWork CrawlRun::studyWork(const std::string& address, std::shared_ptr<PageStudySlot> slot) {
    return [address, settings = linkSettings(), slot = std::move(slot)](HttpResponse& answer) {
        if (slot->abandoned()) return;
        const ResponseInfo info = readResponseInfo(answer, address);
        if (info.finalAddress != address && info.finalAddress != address + "/") return;
        if (!bodyMayBePage(info.contentType)) return;
        std::string bytes;
        readBody(answer, bytes, {}, nullptr);
        std::string type = settledContentType(info.contentType, bytes);
        if (!containsNoCase(type, "html")) return;
        slot->put(studyPage({address, info.finalAddress, std::move(type), std::move(bytes), settings}));
    };
}

const PageStudy* CrawlRun::readyStudy(const std::string& requested, const std::string& finalAddress,
                                      const Body& body) {
    if (!study_) return nullptr;
    const PageStudy* study = study_->get();
    if (!study) {
        study_->abandon();
        return nullptr;
    }
    const PageStudyInput& in = study->input;
    if (in.requested != requested || in.finalAddress != finalAddress || in.type != body.type ||
        in.bytes != body.bytes || in.settings != linkSettings())
        return nullptr;
    return study;
}

// The links are taken in order as takeLink will take them: a target counts
// at its first occurrence in the page only, so the pages it queues and the
// external links it checks never decide a later link. Its style sheets may
// ask for a planned resource first: that one takes the request if it was
// sent already and is not sent again otherwise. A resource request the
// analysis may not reach (a stop, a skip) is dropped unanswered.
void CrawlRun::planResources(const PageContext& page, const std::vector<std::optional<CandidateLink>>& links,
                             const std::vector<bool>* resourceLike) {
    plannedResources_.clear();
    resourceWindow_->clear();
    const CrawlSettings& s = settings();
    if (!s.checkResources) return;
    const std::string& referrer = page.address.empty() ? job_.settings.startAddress : page.address;
    std::unordered_set<std::string_view, TextHash> seen{page.address};
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto& link = links[i];
        if (!link || link->mail) continue;
        const std::string& address = link->link.address;
        // Every test below only rules a request out, so the cheap ones go
        // first: most links lead to pages. The first two depend on the
        // address alone, so they may come before the first-occurrence test.
        if (resourceLike ? !(*resourceLike)[i] : !isResourceLike(address)) continue;
        if (!seen.insert(address).second) continue;
        if (known(address) || model_.resourceUrls().contains(address) || resourcesTried_.contains(address)) continue;
        const bool inSite = isInsideSite(s, address);
        if (!inSite && !(s.includePageResources && link->kind == LinkKind::Embedded)) continue;
        if (inSite && pageFiltersReject(s, address)) continue;
        if (auto request = resourceRequest(job_.fetch, address, referrer))
            plannedResources_.push_back(std::move(*request));
    }
    sendPlannedResources();
}

void CrawlRun::sendPlannedResources() {
    while (!plannedResources_.empty() && resourceWindow_->waiting() < resourceWindow_->ahead() + 1 &&
           !job_.stopping()) {
        const HttpRequest& request = plannedResources_.front();
        if (!resourcesTried_.contains(request.url)) resourceWindow_->send(client(), request);
        plannedResources_.pop_front();
    }
}

}  // namespace corvane
