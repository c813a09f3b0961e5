/*
 * Runs external link checks on a thread of its own while a crawl adds links. add queues links
 * under lock_; run takes the whole queue at once and checks it as one pass, and ResultList appends
 * each outcome under the same lock, from where takeResults swaps them out. crawlEnded lets the
 * thread end once the queue is empty; stop ends it at once and is also seen inside a running pass.
 */
#include "checks/background_link_checker.h"

namespace corvane {

namespace {

// Hands each result to the checker's list as it comes, in list order.
class ResultList : public LinkCheckObserver {
public:
    ResultList(const std::vector<std::size_t>& indexes, std::mutex& lock,
               std::vector<std::pair<std::size_t, LinkCheckOutcome>>& results)
        : indexes_(indexes), lock_(lock), results_(results) {}
    // slot is the link's place in the pass; indexes_ turns it back into the crawl's entry index.
    void checked(std::size_t slot, const LinkCheckOutcome& outcome) override {
        std::lock_guard guard(lock_);
        results_.emplace_back(indexes_[slot], outcome);
    }

private:
    const std::vector<std::size_t>& indexes_;
    std::mutex& lock_;
    std::vector<std::pair<std::size_t, LinkCheckOutcome>>& results_;
};

}  // namespace

// thread_ is declared last among the members, so the thread starts only after every other member
// is built.
BackgroundLinkChecker::BackgroundLinkChecker(ClientFactory openClient, LinkCheckPace pace)
    : openClient_(std::move(openClient)), pace_(pace), thread_([this] { run(); }) {}

BackgroundLinkChecker::~BackgroundLinkChecker() {
    stop();
    if (thread_.joinable()) thread_.join();
}

void BackgroundLinkChecker::add(std::size_t index, std::string address) {
    {
        std::lock_guard guard(lock_);
        handed_.emplace_back(index, std::move(address));
    }
    changed_.notify_all();
}

void BackgroundLinkChecker::crawlEnded() {
    {
        std::lock_guard guard(lock_);
        crawlEnded_ = true;
    }
    changed_.notify_all();
}

void BackgroundLinkChecker::stop() {
    // stop_ is also handed to runLinkChecks, so a pass in progress sees it too.
    stop_ = true;
    changed_.notify_all();
}

void BackgroundLinkChecker::wait() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return ended_; });
}

bool BackgroundLinkChecker::ended() const {
    std::lock_guard guard(lock_);
    return ended_;
}

std::vector<std::pair<std::size_t, LinkCheckOutcome>> BackgroundLinkChecker::takeResults() {
    std::lock_guard guard(lock_);
    std::vector<std::pair<std::size_t, LinkCheckOutcome>> out;
    out.swap(results_);
    return out;
}

void BackgroundLinkChecker::run() {
    for (;;) {
        std::vector<std::pair<std::size_t, std::string>> batch;
        {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [this] { return stop_ || crawlEnded_ || !handed_.empty(); });
            // With the crawl ended and nothing queued the thread ends. Links queued before
            // crawlEnded still get one more pass; the next wait then returns at once and the loop
            // ends.
            if (stop_ || handed_.empty()) break;
            batch.swap(handed_);
        }
        // One pass over what came since the last one.
        std::vector<std::string> addresses;
        std::vector<std::size_t> indexes, slots;
        for (auto& [index, address] : batch) {
            slots.push_back(addresses.size());
            indexes.push_back(index);
            addresses.push_back(std::move(address));
        }
        ResultList list(indexes, lock_, results_);
        runLinkChecks(addresses, slots, openClient_, pace_, stop_, list, true, &memory_);
        changed_.notify_all();
    }
    {
        std::lock_guard guard(lock_);
        // Set under the lock, so wait, which checks ended_ under it, wakes on the notification
        // below.
        ended_ = true;
    }
    changed_.notify_all();
}

}  // namespace corvane
