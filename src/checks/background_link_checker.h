#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "checks/link_check_run.h"

// Checks external links beside a crawl. The crawl hands each new link over
// from its own thread; the checker works through them in passes on a thread
// of its own and waits for more instead of repeating empty passes. Results
// wait until the owner of the model takes them on its thread.
namespace corvane {

class BackgroundLinkChecker {
public:
    BackgroundLinkChecker(ClientFactory openClient, LinkCheckPace pace);
    // Stops and waits for the thread.
    ~BackgroundLinkChecker();
    BackgroundLinkChecker(const BackgroundLinkChecker&) = delete;
    BackgroundLinkChecker& operator=(const BackgroundLinkChecker&) = delete;

    // A link the crawl added as entry `index`. Any thread.
    void add(std::size_t index, std::string address);
    // No more links come: the checker ends once those it has are checked.
    void crawlEnded();
    // Ends at once; links not yet checked stay unchecked.
    void stop();
    // Until it has ended (after crawlEnded or stop).
    void wait();
    bool ended() const;

    // The results since the last call, (entry index, outcome) in the order
    // they were found. Any thread.
    std::vector<std::pair<std::size_t, LinkCheckOutcome>> takeResults();

private:
    void run();

    ClientFactory openClient_;
    LinkCheckPace pace_;
    LinkCheckMemory memory_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<std::size_t, std::string>> handed_;
    std::vector<std::pair<std::size_t, LinkCheckOutcome>> results_;
    bool crawlEnded_ = false;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace corvane
