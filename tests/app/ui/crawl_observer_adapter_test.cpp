/*
 * Checks CrawlObserverAdapter, which takes observer calls made on the crawler's thread and passes
 * them to a CrawlControlObserver on the window thread. Recorder writes each delivered call as a
 * line of text and notes any that arrive off the application's main thread. The tests check four
 * things: every row event arrives in order; status, count and progress texts are merged into their
 * latest value; a call made on the window thread comes after what is still queued; and each flush
 * delivers at most the batch limit.
 */
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/ui/crawl_observer_adapter.h"
#include "views/crawl_status_texts.h"

using namespace corvane;

namespace {

// Records what reaches the window thread, in order.
class Recorder : public CrawlControlObserver {
public:
    // One short text per delivered call, in arrival order. The tests compare against these
    // strings.
    QStringList calls;
    QThread* seenOn = nullptr;
    bool otherThread = false;
    void note(const QString& s) {
        // Set if any call runs outside the application's main thread. The tests expect it to stay
        // false.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) otherThread = true;
        calls << s;
    }
    void activity(const CrawlActivity& a) override { note("status " + QString::fromStdString(activityText(a))); }
    void countChanged(CountedList l, std::size_t n) override {
        // "sub" plus the list's enum number. CountedList::Pages shows as sub0, as the first test
        // expects.
        note(QString("sub%1 ").arg(static_cast<int>(l)) + QString::fromStdString(countText(l, n)));
    }
    void progress(const CrawlProgress& p) override { note(QString("percent %1").arg(p.percent)); }
    void pageAdded(std::size_t row, const PageEntry& page) override {
        note(QString("page %1 ").arg(row) + QString::fromStdString(page.address));
    }
    void pageRemoved(std::size_t row) override { note(QString("removed %1").arg(row)); }
    void errorAdded(std::size_t row, const CrawlError& e) override {
        note(QString("error %1 ").arg(row) + QString::fromStdString(e.address));
    }
    void crawlThreadEnded() override { note("ended"); }
    void runFinished(const RunSummary&) override { note("finished"); }
};

// An activity whose status line is the text itself.
CrawlActivity folderStep(std::string text) { return {.kind = CrawlActivity::Kind::FolderStep, .text = std::move(text)}; }

PageEntry page(std::string address) {
    PageEntry p;
    p.address = std::move(address);
    return p;
}

}  // namespace

class CrawlObserverAdapterTest : public QObject {
    Q_OBJECT
private slots:
    void rowsKeepTheirOrderAndTextsOnlyTheirLatestValue() {
        Recorder rec;
        // A short hand-over interval, so the queue drains while QTRY_VERIFY runs the event loop.
        // The later tests pass 10000 to keep the timer out.
        CrawlObserverAdapter adapter(rec, 5);
        std::thread crawler([&] {
            for (int i = 0; i < 1000; ++i) {
                adapter.activity(folderStep("s" + std::to_string(i)));
                adapter.countChanged(CountedList::Pages, i + 1);
                adapter.pageAdded(i, page("p" + std::to_string(i)));
                adapter.progress({i, 0, i / 10, false});
            }
            adapter.pageRemoved(999);
            adapter.errorAdded(0, CrawlError{"e0", "x", ""});
            adapter.crawlThreadEnded();
        });
        crawler.join();
        // The crawler thread has already finished, yet nothing has been delivered. Delivery only
        // happens when the window thread's event loop runs.
        QVERIFY(rec.calls.isEmpty());  // nothing reached the window from the crawler's thread
        QTRY_VERIFY(rec.calls.contains("ended"));
        QVERIFY(!rec.otherThread);

        QStringList pages = rec.calls.filter(QRegularExpression("^page "));
        QCOMPARE(pages.size(), 1000);
        // Row events are never merged: all 1000 arrive, in the order they were sent.
        for (int i = 0; i < 1000; ++i) QCOMPARE(pages[i], QString("page %1 p%1").arg(i));
        const auto at = [&](const QString& s) { return rec.calls.indexOf(s); };
        QVERIFY(at("removed 999") > at("page 999 p999"));
        QVERIFY(at("error 0 e0") > at("removed 999"));
        QVERIFY(at("ended") > at("error 0 e0"));
        // Coalesced: far fewer texts than were sent, the last one last.
        QStringList statuses = rec.calls.filter(QRegularExpression("^status "));
        // Status texts are merged, so fewer than were sent get through, and the last one is always
        // delivered.
        QVERIFY(statuses.size() < 1000);
        QCOMPARE(statuses.last(), QString("status s999"));
        QCOMPARE(rec.calls.filter(QRegularExpression("^sub0 ")).last(), QString("sub0 ページ数 1000"));
        // The last progress sent has i = 999, and 999 / 10 gives percent 99.
        QCOMPARE(rec.calls.filter(QRegularExpression("^percent ")).last(), QString("percent 99"));
    }

    void windowThreadCallsComeAfterWhatThePendingRunSent() {
        Recorder rec;
        // Nothing drains by timer here, so the two crawler calls are still queued when the window
        // thread makes its own calls.
        CrawlObserverAdapter adapter(rec, 10000);  // no timer hand-over during the test
        std::thread crawler([&] {
            adapter.pageAdded(0, page("last row"));
            adapter.activity(folderStep("crawler text"));
        });
        crawler.join();
        // Made on the window thread, so the queued crawler calls are delivered first and the
        // expected list keeps send order.
        adapter.activity({.kind = CrawlActivity::Kind::Finishing});
        adapter.runFinished(RunSummary{});
        QCOMPARE(rec.calls, QStringList({"page 0 last row", "status crawler text",
                                         "status 終了処理中 ... お待ち下さい", "finished"}));
    }

    void aLargeBacklogIsHandedOverInBatches() {
        Recorder rec;
        CrawlObserverAdapter adapter(rec, 10000);
        // Each flush hands over at most 100 entries. 250 rows plus one status make 251, delivered
        // as 100, 100 and 51 over three flushes.
        adapter.setBatchLimit(100);
        std::thread crawler([&] {
            for (int i = 0; i < 250; ++i) adapter.pageAdded(i, page("p"));
            adapter.activity(folderStep("after the rows"));
        });
        crawler.join();
        adapter.flush();
        QCOMPARE(rec.calls.size(), 100);
        adapter.flush();
        adapter.flush();
        QCOMPARE(rec.calls.size(), 251);
        QCOMPARE(rec.calls.last(), QString("status after the rows"));
    }
};

QTEST_MAIN(CrawlObserverAdapterTest)
#include "crawl_observer_adapter_test.moc"
