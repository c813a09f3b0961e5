#pragma once
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "crawl/crawl_control.h"

namespace corvane {

// Carries the calls of a crawl run to a window's observer on the window
// thread. The crawler only takes a short lock and appends: rows and other
// events keep their order; activity, counts, notes and progress keep only
// their latest value.
// Both are handed over together a short moment later. Calls made on the
// window thread itself first hand over what is pending, then go straight
// through, so the end of a run never overtakes the run's last rows.
class CrawlObserverAdapter : public QObject, public CrawlControlObserver {
    Q_OBJECT
public:
    explicit CrawlObserverAdapter(CrawlControlObserver& target, int intervalMs = 40, QObject* parent = nullptr);

    // Hands over everything pending now (window thread only).
    void flush();
    // Most queued events handed over in one go, so the window stays responsive.
    void setBatchLimit(std::size_t limit) { batchLimit_ = limit; }

    void activity(const CrawlActivity& now) override;
    void addressNote(const AddressNote& note) override;
    void countChanged(CountedList list, std::size_t count) override;
    void progress(const CrawlProgress& progress) override;
    void startAddressMoved(const std::string& displayAddress) override;
    void folderProgress(const std::string& text, std::size_t position, std::size_t total) override;
    void folderProgressHidden() override;
    void folderTreeBuilt() override;
    void pageAdded(std::size_t row, const PageEntry& page) override;
    void pageRemoved(std::size_t row) override;
    void resourceAdded(std::size_t row, const ResourceEntry& resource) override;
    void externalLinkAdded(std::size_t row, const ExternalLink& link) override;
    void errorAdded(std::size_t row, const CrawlError& error) override;
    void redirectAdded(std::size_t row, const Redirect& redirect) override;
    void redirectOutside(std::size_t row) override;
    void iconAdded(std::size_t index, const std::string& key, const std::string& picture) override;
    void insertIntoFolderTree(const TreeFile& file) override;
    void wakeExternalLinkChecker() override;

    void refusedForOtherWork(const BusyWork& busy) override;
    void addressCorrected(const std::string& text) override;
    void runStarting() override;
    void runEnding() override;
    void runPreparing(bool resume, bool recheck) override;
    void runNotStarted() override;
    void crawlThreadEnded() override;
    void runFinished(const RunSummary& summary) override;

private:
    using Event = std::function<void(CrawlControlObserver&)>;
    // The latest value of one kind of event, by a key of the kind.
    enum Slot { kActivity, kNote, kCount = 100, kProgress = 200, kFolderProgress };

    bool onOwnThread() const;
    void post(Event e);
    void setLatest(int slot, Event e);
    void schedule();  // under the lock

    CrawlControlObserver& target_;
    QTimer timer_;
    std::mutex mutex_;
    std::deque<Event> queue_;
    std::map<int, Event> latest_;
    bool scheduled_ = false;
    bool flushing_ = false;
    std::size_t batchLimit_ = 5000;
};

}  // namespace corvane
