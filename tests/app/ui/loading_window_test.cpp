#include <QProgressBar>
#include <QtTest>
#include <thread>

#include "app/ui/saved_data_windows.h"

using namespace corvane;

class LoadingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheLoadersTextsAndGauge() {
        LoadingWindow window;
        QVERIFY(!window.isVisible());
        window.text("ページ一覧を読み込んでいます...");
        QVERIFY(window.isVisible());
        QCOMPARE(window.shownText(), QStringLiteral("ページ一覧を読み込んでいます..."));
        window.gauge(30, 120);
        auto* bar = window.findChild<QProgressBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->value(), 25);
        window.gauge(0, 0);  // no total: an empty gauge, not a division by zero
        QCOMPARE(bar->value(), 0);
        window.close();
        QVERIFY(!window.isVisible());
    }

    void textsOfTheSavingThreadsArriveOnTheWindowThread() {
        LoadingWindow window;
        window.text("保存の準備をしています。お待ちください...");
        std::thread worker([&] { window.status("List.cvz を生成しています..."); });
        worker.join();
        // Queued: shown once the window's thread runs its events.
        QTRY_COMPARE(window.shownText(), QStringLiteral("List.cvz を生成しています..."));
    }
};

QTEST_MAIN(LoadingWindowTest)
#include "loading_window_test.moc"
