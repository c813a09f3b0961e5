/*
 * Hands observer calls from the crawl thread over to the window thread. Each override wraps its
 * call in a closure. Row and run events go through post into an ordered queue. Activity, notes,
 * counts, progress and folder progress go through setLatest into a map slot that each newer call
 * overwrites. schedule starts a single-shot timer on the adapter's thread at most once per pending
 * batch. flush runs from that timer or directly: it swaps out the pending work under the mutex and
 * replays it on the target outside the lock, queued events first and latest values after.
 */
#include "app/ui/crawl_observer_adapter.h"

#include <QThread>

namespace corvane {

// Single-shot, so each schedule leads to one flush; the interval, 40 ms by default, is how long
// calls gather before they are handed over.
CrawlObserverAdapter::CrawlObserverAdapter(CrawlControlObserver& target, int intervalMs, QObject* parent)
    : QObject(parent), target_(target) {
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &CrawlObserverAdapter::flush);
}

// Compares against the thread this QObject lives on, which is where the timer and the replay run.
bool CrawlObserverAdapter::onOwnThread() const { return QThread::currentThread() == thread(); }

void CrawlObserverAdapter::schedule() {
    // scheduled_ stays true until flush clears it under the lock, so a burst of calls from the
    // crawler starts the timer only once.
    if (scheduled_) return;
    scheduled_ = true;
    // The timer belongs to the window thread; start it there.
    QMetaObject::invokeMethod(this, [this] { timer_.start(); }, Qt::QueuedConnection);
}

void CrawlObserverAdapter::post(Event e) {
    if (onOwnThread()) {
        // Events still pending from the crawler are handed over first, so a call made on the
        // window thread lands after them.
        flush();
        e(target_);
        return;
    }
    // The mutex guards queue_, latest_ and scheduled_, which the crawler thread and flush both
    // touch.
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(e));
    schedule();
}

void CrawlObserverAdapter::setLatest(int slot, Event e) {
    if (onOwnThread()) {
        flush();
        e(target_);
        return;
    }
    std::lock_guard lock(mutex_);
    // Replaces any undelivered event in the same slot, so of ten progress reports between two
    // flushes only the last reaches the target.
    latest_[slot] = std::move(e);
    schedule();
}

void CrawlObserverAdapter::flush() {
    // A nested call made while a batch is being replayed returns here at once instead of starting
    // a second replay.
    if (flushing_) return;
    flushing_ = true;
    std::deque<Event> events;
    std::map<int, Event> latest;
    {
        std::lock_guard lock(mutex_);
        // Cleared under the lock, so any call arriving after this point schedules a new flush.
        scheduled_ = false;
        // Up to batchLimit_ queued events go in one batch, together with all the latest values.
        if (queue_.size() <= batchLimit_) {
            events.swap(queue_);
            latest.swap(latest_);
        } else {
            // The texts wait for the rows they describe.
            auto cut = queue_.begin() + static_cast<std::ptrdiff_t>(batchLimit_);
            // Over the limit, only the first batchLimit_ events go now and the latest values wait
            // in latest_. With the default limit of 5000 and 12000 events queued, three flushes
            // deliver 5000, 5000 and 2000, and the counts and notes arrive with the last batch.
            events.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(cut));
            queue_.erase(queue_.begin(), cut);
            schedule();
        }
    }
    // Replayed outside the lock, so the crawler can keep appending while the window handles these
    // events.
    for (auto& e : events) e(target_);
    // std::map orders slots by key, so the latest values arrive as activity, note, the counts by
    // list, progress, then folder progress.
    for (auto& [slot, e] : latest) e(target_);
    flushing_ = false;
}

void CrawlObserverAdapter::activity(const CrawlActivity& now) {
    // The activity is captured by value because the closure may run after the caller's object is
    // gone.
    setLatest(kActivity, [now](CrawlControlObserver& o) { o.activity(now); });
}
void CrawlObserverAdapter::addressNote(const AddressNote& note) {
    setLatest(kNote, [note](CrawlControlObserver& o) { o.addressNote(note); });
}
void CrawlObserverAdapter::countChanged(CountedList list, std::size_t count) {
    // Each list has its own slot, kCount plus the list's value, so a change to one list does not
    // drop another list's pending count.
    setLatest(kCount + static_cast<int>(list), [list, count](CrawlControlObserver& o) { o.countChanged(list, count); });
}
void CrawlObserverAdapter::progress(const CrawlProgress& p) {
    setLatest(kProgress, [p](CrawlControlObserver& o) { o.progress(p); });
}
void CrawlObserverAdapter::folderProgress(const std::string& text, std::size_t position, std::size_t total) {
    setLatest(kFolderProgress,
              [text, position, total](CrawlControlObserver& o) { o.folderProgress(text, position, total); });
}
void CrawlObserverAdapter::startAddressMoved(const std::string& a) {
    post([a](CrawlControlObserver& o) { o.startAddressMoved(a); });
}
void CrawlObserverAdapter::folderProgressHidden() {
    post([](CrawlControlObserver& o) { o.folderProgressHidden(); });
}
void CrawlObserverAdapter::folderTreeBuilt() {
    post([](CrawlControlObserver& o) { o.folderTreeBuilt(); });
}
void CrawlObserverAdapter::pageAdded(std::size_t row, const PageEntry& page) {
    post([row, page](CrawlControlObserver& o) { o.pageAdded(row, page); });
}
void CrawlObserverAdapter::pageRemoved(std::size_t row) {
    post([row](CrawlControlObserver& o) { o.pageRemoved(row); });
}
void CrawlObserverAdapter::resourceAdded(std::size_t row, const ResourceEntry& r) {
    post([row, r](CrawlControlObserver& o) { o.resourceAdded(row, r); });
}
void CrawlObserverAdapter::externalLinkAdded(std::size_t row, const ExternalLink& l) {
    post([row, l](CrawlControlObserver& o) { o.externalLinkAdded(row, l); });
}
void CrawlObserverAdapter::errorAdded(std::size_t row, const CrawlError& e) {
    post([row, e](CrawlControlObserver& o) { o.errorAdded(row, e); });
}
void CrawlObserverAdapter::redirectAdded(std::size_t row, const Redirect& r) {
    post([row, r](CrawlControlObserver& o) { o.redirectAdded(row, r); });
}
void CrawlObserverAdapter::redirectOutside(std::size_t row) {
    post([row](CrawlControlObserver& o) { o.redirectOutside(row); });
}
void CrawlObserverAdapter::iconAdded(std::size_t index, const std::string& key, const std::string& picture) {
    post([index, key, picture](CrawlControlObserver& o) { o.iconAdded(index, key, picture); });
}
void CrawlObserverAdapter::insertIntoFolderTree(const TreeFile& file) {
    post([file](CrawlControlObserver& o) { o.insertIntoFolderTree(file); });
}
void CrawlObserverAdapter::wakeExternalLinkChecker() {
    post([](CrawlControlObserver& o) { o.wakeExternalLinkChecker(); });
}
void CrawlObserverAdapter::refusedForOtherWork(const BusyWork& busy) {
    post([busy](CrawlControlObserver& o) { o.refusedForOtherWork(busy); });
}
void CrawlObserverAdapter::addressCorrected(const std::string& text) {
    post([text](CrawlControlObserver& o) { o.addressCorrected(text); });
}
void CrawlObserverAdapter::runStarting() {
    post([](CrawlControlObserver& o) { o.runStarting(); });
}
void CrawlObserverAdapter::runEnding() {
    post([](CrawlControlObserver& o) { o.runEnding(); });
}
void CrawlObserverAdapter::runPreparing(bool resume, bool recheck) {
    post([resume, recheck](CrawlControlObserver& o) { o.runPreparing(resume, recheck); });
}
void CrawlObserverAdapter::runNotStarted() {
    post([](CrawlControlObserver& o) { o.runNotStarted(); });
}
void CrawlObserverAdapter::crawlThreadEnded() {
    // Handed over after the batch that holds it, so the window can finish
    // the run (with its message boxes) outside this adapter's hand-over.
    post([this](CrawlControlObserver& o) {
        // This second queued hop runs in a later turn of the event loop, after flush has replayed
        // the rest of its batch and returned.
        QMetaObject::invokeMethod(this, [&o] { o.crawlThreadEnded(); }, Qt::QueuedConnection);
    });
}
void CrawlObserverAdapter::runFinished(const RunSummary& summary) {
    post([summary](CrawlControlObserver& o) { o.runFinished(summary); });
}

}  // namespace corvane
