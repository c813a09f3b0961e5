#include <QProgressBar>
#include <QtTest>
#include <thread>

#include "app/ui/beside_window.h"
#include "app/ui/saved_data_windows.h"
#include "support/scripted_prompter.h"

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

    // A load reports per record; the window thread shows the latest state,
    // and a close that came last hides the window even when texts came first.
    void reportsOfTheLoadThreadArriveInOrderAsTheirLatestState() {
        LoadingWindow window;
        auto* bar = window.findChild<QProgressBar*>();
        runBesideWindow([&] {
            for (int i = 1; i <= 2000; ++i) {
                window.text("フォルダ " + std::to_string(i));
                window.gauge(i, 2000);
            }
            return 0;
        });
        QTRY_COMPARE(window.shownText(), QStringLiteral("フォルダ 2000"));
        QCOMPARE(bar->value(), 100);
        QVERIFY(window.isVisible());
        runBesideWindow([&] {
            window.text("終わり");
            window.close();
            return 0;
        });
        QTRY_COMPARE(window.shownText(), QStringLiteral("終わり"));
        QVERIFY(!window.isVisible());
    }

    // Questions of the work are asked on the window thread, with the
    // loading window out of the way; a failure of the work reaches the caller.
    void theWorksQuestionsAreAskedOnTheWindowThread() {
        LoadingWindow window;
        test::ScriptedPrompter boxes(test::ScriptedPrompter::answering(PromptAnswer::No));
        bool askedOnWindowThread = false;
        bool loadingHidden = false;
        boxes.onAsk = [&](const test::ScriptedPrompter::Asked&) {
            askedOnWindowThread = QThread::currentThread() == window.thread();
            loadingHidden = !window.isVisible();
        };
        LoadingAwarePrompter prompter(boxes, window);
        const std::thread::id caller = std::this_thread::get_id();
        bool ranElsewhere = false;
        const PromptAnswer answer = runBesideWindow([&] {
            ranElsewhere = std::this_thread::get_id() != caller;
            window.text("読み込んでいます...");
            return prompter.ask(PromptRequest{"保存しますか？", {}, PromptIcon::Question, PromptButtons::YesNo});
        });
        QVERIFY(ranElsewhere);
        QCOMPARE(answer, PromptAnswer::No);
        QVERIFY(askedOnWindowThread);
        QVERIFY(loadingHidden);
        bool thrown = false;
        try {
            runBesideWindow([]() -> int { throw std::runtime_error("読めません"); });
        } catch (const std::runtime_error& e) {
            thrown = std::string(e.what()) == "読めません";
        }
        QVERIFY(thrown);
    }
};

QTEST_MAIN(LoadingWindowTest)
#include "loading_window_test.moc"
