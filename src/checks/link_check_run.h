#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "checks/ftp_link_check.h"
#include "checks/link_check_outcome.h"
#include "config/settings.h"
#include "platform/http_client.h"

// A run of link checks over a list of addresses, several requests at a
// time but never more than a host should bear.
namespace corvane {

// How hard the checks may press on the servers ([options] check_*).
struct LinkCheckPace {
    int window = 8;                                   // requests in flight
    int perHost = 2;                                  // at once on one host
    std::chrono::milliseconds hostPause{250};         // between starts on one host
    int retries = 2;                                  // after 429 or 503 with a wait
    std::chrono::seconds longestWait{60};             // a longer wait is not waited for
    // 429 without Retry-After waits this long, then twice as long.
    std::chrono::milliseconds tooManyWait{5000};
};
LinkCheckPace clampedPace(LinkCheckPace pace);
// The [options] check_* keys, clamped.
LinkCheckPace paceOf(const Settings& settings);

class LinkCheckObserver {
public:
    virtual ~LinkCheckObserver() = default;
    // Entry `index` (the `number`th of the run's `total`) is being asked for.
    virtual void checking(std::size_t /*index*/, std::size_t /*number*/, std::size_t /*total*/) {}
    // Its result, in list order.
    virtual void checked(std::size_t index, const LinkCheckOutcome& outcome) = 0;
    virtual void ftpStep(const FtpCheckStep&) {}
};

// Opens a client for one thread; each thread keeps its own. Its requests
// end at once when `stopped` turns true.
using ClientFactory = std::function<std::unique_ptr<HttpClient>(std::function<bool()> stopped)>;

// What runs that belong together (the passes beside one crawl) share: the
// hosts that gave no answer are not asked again.
struct LinkCheckMemory {
    std::set<std::string> failedHosts;
};

struct LinkCheckRunResult {
    std::size_t checked = 0;
    bool stopped = false;
};

// Checks the entries `chosen` (indexes into `addresses`, in list order).
// The results equal those of checking one entry after the other: a host
// that once gave no answer is not asked again, and the entries after it on
// that host read "(no response)". `stop` ends the run: requests in flight
// end at once and their entries stay unchecked.
LinkCheckRunResult runLinkChecks(const std::vector<std::string>& addresses, const std::vector<std::size_t>& chosen,
                                 const ClientFactory& openClient, const LinkCheckPace& pace,
                                 const std::atomic<bool>& stop, LinkCheckObserver& observer,
                                 bool background = false, LinkCheckMemory* memory = nullptr);

}  // namespace corvane
