#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/database_builder.h"
#include "search/page_body.h"

// The records of a build made side by side: pages are asked for on
// threads of their own, and their bytes are taken in page order.
namespace corvane {

struct SearchRecordJob {
    PageBodyRequest request;
    std::string title;
    std::string information;
    std::string contentType;
};

class SearchRecordWorkers {
public:
    SearchRecordWorkers(std::vector<SearchRecordJob> jobs, const SearchBuildOptions& options);
    // Abandons what is under way and waits for the threads.
    ~SearchRecordWorkers();
    SearchRecordWorkers(const SearchRecordWorkers&) = delete;
    SearchRecordWorkers& operator=(const SearchRecordWorkers&) = delete;

    std::size_t size() const { return jobs_.size(); }
    // The bytes of job k's record ("" when it gives none), once all jobs
    // before it were taken. Returns nullopt, to be asked again, whenever
    // `interrupted` turns true while it waits.
    std::optional<std::string> take(std::size_t k, const std::function<bool()>& interrupted);

private:
    void work();

    std::vector<SearchRecordJob> jobs_;
    const SearchBuildOptions& options_;
    std::vector<std::optional<std::string>> records_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
    std::size_t ahead_ = 1;
    std::atomic<bool> abandon_{false};
    std::vector<std::thread> threads_;
};

}  // namespace corvane
