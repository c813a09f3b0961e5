#pragma once
#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "checks/link_check_run.h"
#include "crawl/http_fetch.h"

namespace corvane {

// A link check run on a thread of its own for a window: what it finds is
// handed to the callbacks on the window's thread, in list order.
class LinkCheckTask : public QObject {
    Q_OBJECT
public:
    LinkCheckTask(std::vector<std::string> addresses, std::vector<std::size_t> chosen, FetchSettings settings,
                  LinkCheckPace pace, QObject* parent = nullptr);
    // Stops the run and waits for its thread; nothing more is handed on.
    ~LinkCheckTask() override;

    std::function<void(std::size_t index, std::size_t number, std::size_t total)> onChecking;
    std::function<void(std::size_t index, const LinkCheckOutcome& outcome)> onChecked;
    // Once, after the last result; the task may then be deleted.
    std::function<void(bool stopped)> onFinished;

    void start();
    void stop() { stop_ = true; }
    bool stopping() const { return stop_; }

private:
    std::vector<std::string> addresses_;
    std::vector<std::size_t> chosen_;
    FetchSettings settings_;
    LinkCheckPace pace_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace corvane
