/*
 * Runs independent file tasks on a small pool that includes the calling thread. Workers claim
 * positions from a shared atomic counter into a cost-sorted order and report labels under a mutex.
 * Each catches exceptions into its task's own slot, so failures are gathered in task order after
 * every thread joins.
 */
#include "sitedata/saved_data_tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace corvane {

std::vector<TaskFailure> runFileTasks(std::vector<FileTask> tasks,
                                      const std::function<void(const std::string&)>& starting, unsigned threads) {
    std::vector<std::size_t> order(tasks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting is by falling cost and keeps task order among equal costs, e.g. costs 5, 9, 5 run as
    // tasks 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tasks[a].cost > tasks[b].cost; });

    std::vector<std::string> errors(tasks.size());
    std::vector<char> failed(tasks.size(), 0);  // not vector<bool>: threads write neighbours
    std::atomic<std::size_t> next{0};
    std::mutex reportLock;
    auto worker = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < order.size();) {
            FileTask& task = tasks[order[k]];
            if (starting) {
                std::lock_guard lock(reportLock);
                starting(task.label);
            }
            try {
                task.run();
            } catch (const std::exception& e) {
                errors[order[k]] = e.what();
                failed[order[k]] = 1;
            }
        }
    };
    // The caller is one worker, so count-1 threads start. A threads value of 0 still gives one
    // worker; no tasks gives count 0, and the caller's worker finds nothing.
    const std::size_t count = std::min<std::size_t>(std::max(1u, threads), tasks.size());
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < count; ++i) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();

    std::vector<TaskFailure> out;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (failed[i]) out.push_back({tasks[i].label, errors[i]});
    return out;
}

}  // namespace corvane
