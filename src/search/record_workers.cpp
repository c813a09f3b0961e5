/*
 * Fetches page bodies on up to `window` threads and turns each into record bytes, while a caller
 * takes the records back strictly by index. Workers claim the next index under lock_, but never
 * more than ahead_ past the last one taken, so the bodies held stay bounded. Each result lands in
 * records_[k]; take hands it over and advances taken_, which frees workers to claim more. abandon_
 * stops both new claims and the fetches under way.
 */
#include "search/record_workers.h"

#include <algorithm>
#include <chrono>

#include "search/page_text.h"
#include "search/search_record.h"

namespace corvane {

SearchRecordWorkers::SearchRecordWorkers(std::vector<SearchRecordJob> jobs, const SearchBuildOptions& options)
    : jobs_(std::move(jobs)), options_(options), records_(jobs_.size()) {
    const std::size_t window = static_cast<std::size_t>(std::max(1, options.window));
    // Bodies waiting to be written are held in memory: a few per thread.
    ahead_ = std::max<std::size_t>(8, window * 4);
    // At most one thread per job: window 4 with 2 jobs starts 2 threads, and no jobs starts none.
    for (std::size_t i = 0; i < window && i < jobs_.size(); ++i) threads_.emplace_back([this] { work(); });
}

SearchRecordWorkers::~SearchRecordWorkers() {
    {
        std::lock_guard guard(lock_);
        // Set under the lock so that a worker between its wait check and its wait cannot miss the
        // notice.
        abandon_ = true;
    }
    changed_.notify_all();
    for (auto& t : threads_) t.join();
}

void SearchRecordWorkers::work() {
    std::unique_ptr<HttpClient> client;
    auto abandoned = [this] { return abandon_.load(); };
    // Each thread opens its client on its first fetch and keeps it for its later jobs.
    const std::function<HttpClient&()> openClient = [&]() -> HttpClient& {
        if (!client)
            client = options_.openClient ? options_.openClient(abandoned) : openFetchClient(options_.fetch, abandoned);
        return *client;
    };
    for (;;) {
        std::size_t k;
        {
            std::unique_lock guard(lock_);
            // Example with ahead_ 8: jobs 0 to 7 may be claimed at once, and job 8 waits until
            // take(0) sets taken_ to 1.
            changed_.wait(guard, [&] { return abandon_ || next_ >= jobs_.size() || next_ < taken_ + ahead_; });
            if (abandon_ || next_ >= jobs_.size()) return;
            k = next_++;
        }
        const SearchRecordJob& job = jobs_[k];
        std::string bytes;
        try {
            const auto body = searchPageBody(job.request, options_.place.cacheFolder(), openClient, options_.fetch,
                                             &abandon_);
            if (body && !body->empty())
                bytes = searchRecordBytes(options_.fetch.startAddress,
                                          {job.request.address, job.title, job.information,
                                           searchPageText(*body, job.contentType)});
        } catch (const std::exception&) {
            // A page that fails in any way gives no record; the others go on.
            bytes.clear();
        }
        {
            std::lock_guard guard(lock_);
            records_[k] = std::move(bytes);
        }
        changed_.notify_all();
    }
}

std::optional<std::string> SearchRecordWorkers::take(std::size_t k, const std::function<bool()>& interrupted) {
    std::unique_lock guard(lock_);
    // The cancel button is a flag, not a notice: look at it now and then.
    while (!records_[k]) {
        // Checked before each wait of at most 50 ms, so a cancel is noticed within about that
        // time.
        if (interrupted()) return std::nullopt;
        changed_.wait_for(guard, std::chrono::milliseconds(50));
    }
    std::string bytes = std::move(*records_[k]);
    // Left as an empty string rather than nullopt, so the body is freed and a repeated take(k)
    // returns "" at once.
    records_[k] = std::string();
    // Set from k, not counted up, so claims are bounded by the highest index taken.
    taken_ = k + 1;
    guard.unlock();
    changed_.notify_all();
    return bytes;
}

}  // namespace corvane
