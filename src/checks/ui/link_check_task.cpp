/*
 * Runs runLinkChecks on a worker thread and carries its events back to the task's own thread as
 * queued calls on the task, so the callbacks run there in the order they were posted. start
 * launches the worker, and the stop flag is shared with the run. stop or the destructor sets that
 * flag, and the destructor then joins the worker.
 */
#include "checks/ui/link_check_task.h"

#include <QMetaObject>

namespace corvane {

namespace {

// Posts each event to the task's thread of birth, the window's.
class Forward : public LinkCheckObserver {
public:
    explicit Forward(LinkCheckTask& task) : task_(task) {}
    void checking(std::size_t index, std::size_t number, std::size_t total) override {
        QMetaObject::invokeMethod(
            &task_, [t = &task_, index, number, total] { if (t->onChecking) t->onChecking(index, number, total); },
            Qt::QueuedConnection);
    }
    void checked(std::size_t index, const LinkCheckOutcome& outcome) override {
        // The outcome is copied into the queued call, since the worker's copy may be gone by the
        // time the task's thread runs it.
        QMetaObject::invokeMethod(
            &task_, [t = &task_, index, outcome] { if (t->onChecked) t->onChecked(index, outcome); },
            Qt::QueuedConnection);
    }

private:
    LinkCheckTask& task_;
};

}  // namespace

LinkCheckTask::LinkCheckTask(std::vector<std::string> addresses, std::vector<std::size_t> chosen,
                             FetchSettings settings, LinkCheckPace pace, QObject* parent)
    : QObject(parent),
      addresses_(std::move(addresses)),
      chosen_(std::move(chosen)),
      settings_(std::move(settings)),
      pace_(pace) {}

LinkCheckTask::~LinkCheckTask() {
    // Set before the join so that the run, which was handed this flag as its stop signal, can end
    // early.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void LinkCheckTask::start() {
    thread_ = std::thread([this] {
        Forward forward(*this);
        const ClientFactory open = [this](std::function<bool()> stopped) {
            return openFetchClient(settings_, std::move(stopped));
        };
        const LinkCheckRunResult result = runLinkChecks(addresses_, chosen_, open, pace_, stop_, forward);
        QMetaObject::invokeMethod(
            this, [this, stopped = result.stopped] { if (onFinished) onFinished(stopped); }, Qt::QueuedConnection);
    });
}

}  // namespace corvane
