#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The files of a save, written side by side: compressing a large list is
// the slow part of a save, and the files do not depend on each other.
namespace corvane {

struct FileTask {
    std::string label;        // the file's name, for the progress text
    std::uint64_t cost = 0;   // its size, so the largest start first
    std::function<void()> run;  // throws corvane::Error on failure
};

struct TaskFailure {
    std::string label;
    std::string message;
};

// Runs the tasks on up to `threads` threads (at least one), largest cost
// first. `starting` is called with each label before its task runs, from
// the worker threads but never two at a time. Every task runs even when
// another fails; the failures come back in task order.
std::vector<TaskFailure> runFileTasks(std::vector<FileTask> tasks,
                                      const std::function<void(const std::string&)>& starting,
                                      unsigned threads = 2);

}  // namespace corvane
