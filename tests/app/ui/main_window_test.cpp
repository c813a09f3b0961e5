/*
 * Tests MainWindow end to end: refused start addresses, the address-correction question and its
 * saved switch, a refused redirect, stopping and resuming, failed preparation and failed writes,
 * the run-time status panels, close confirmation, command-line switches, quick settings, clean-up
 * at close, and window choices kept across restarts. Fixture builds each window on a temporary
 * home with a ScriptedPrompter, which records every message in asked and answers from script, so
 * settings land in that home's CORVX.ini. serveSite sets how long a run lasts through its page
 * count and delay. Tests that read run results first wait for runEnded.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QCheckBox>
#include <QFontDatabase>
#include <QListView>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTabWidget>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <filesystem>
#include <thread>

#include "app/ui/main_window.h"
#include "views/ui/error_list_view.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/folder_pane.h"
#include "views/ui/redirect_list_view.h"
#include "views/page_lists.h"
#include "views/ui/list_models.h"
#include "support/http_test_server.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"

using namespace corvane;

namespace {

// A site of an index page linking to `count` pages, each answered after
// `delay`, so a run lasts long enough to be stopped.
void serveSite(test::LocalHttpServer& server, int count, std::chrono::milliseconds delay) {
    // The index links p0 up to p(count-1), so a finished run lists count+1 pages: with 3 pages
    // that is 4, and with 2 pages it is 3.
    server.server().Get("/index.html", [count](const httplib::Request&, httplib::Response& res) {
        std::string body = "<html><head><title>top</title></head><body>";
        for (int i = 0; i < count; ++i) body += "<a href=\"p" + std::to_string(i) + ".html\">p</a>\n";
        res.set_content(body + "</body></html>", "text/html");
    });
    // The captured number goes into the title. The delay is spent on the server's request thread
    // before each numbered page is answered.
    server.server().Get(R"(/p(\d+)\.html)", [delay](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(delay);
        res.set_content("<html><head><title>page " + std::string(req.matches[1]) + "</title></head><body>x</body></html>",
                        "text/html");
    });
    server.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
        // The index never links /old, so only a start at /old reaches this redirect.
        res.set_redirect("/index.html", 301);
    });
    server.start();
}

// Members are destroyed in reverse order, so the window goes before the prompter and home it was
// given.
struct Fixture {
    test::TempHome home;
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;

    // args reach the window as its command line: a start address and switches such as /H:1.
    explicit Fixture(std::vector<std::string> args = {}) {
        MainWindowOptions o;
        o.folder = home.path();
        o.prompter = &prompter;
        o.args = std::move(args);
        window = std::make_unique<MainWindow>(std::move(o));
        window->show();
    }
    void type(const std::string& address) { window->addressBox()->setEditText(QString::fromStdString(address)); }
    // Each call builds a new IniFile on the settings file in the temporary home.
    IniFile ini() { return IniFile(home.file("CORVX.ini")); }
    int pages() { return window->listModel(ListTab::Pages)->rowCount(); }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void refusedStartsChangeNothingButTheBox_data() {
        QTest::addColumn<QString>("address");
        // The data rows for one test; an empty caption means no message at all is expected.
        QTest::addColumn<QString>("caption");  // empty: no message at all
        QTest::newRow("protocol") << "ftp://files.example/" << "URL エラー";
        // A scheme with no host is refused without any message.
        QTest::newRow("bare scheme") << "https://" << "";
        // Whitespace alone counts as an empty address.
        QTest::newRow("empty") << "  " << "URL エラー";
    }
    // Whatever the refusal, the window stays idle: the runner is enabled, there is no gauge and no
    // crawl, and the pages tab stays hidden.
    void refusedStartsChangeNothingButTheBox() {
        QFETCH(QString, address);
        QFETCH(QString, caption);
        Fixture f;
        f.type(address.toStdString());
        f.window->startCrawl();
        if (caption.isEmpty()) {
            QVERIFY(f.prompter.asked.empty());
        } else {
            QCOMPARE(f.prompter.asked.size(), size_t(1));
            QCOMPARE(QString::fromStdString(f.prompter.asked[0].caption), caption);
            QCOMPARE(f.prompter.asked[0].icon, PromptIcon::Error);
        }
        QVERIFY(f.window->runnerAction()->isEnabled());
        QVERIFY(!f.window->gaugeShown());
        QVERIFY(!f.window->control().crawlRunning());
        QVERIFY(!f.window->tabs()->isTabVisible(f.window->tabs()->indexOf(f.window->listTab(ListTab::Pages))));
    }

    void correctionQuestionCanBeSwitchedOff() {
        Fixture f;
        // A port with no listener means the corrected address can be reached by nothing.
        const int port = test::unusedLoopbackPort();
        // The address lacks a scheme, which triggers the correction question.
        const std::string bare = "127.0.0.1:" + std::to_string(port) + "/";
        f.type(bare);
        // The first answer is No with the check box ticked, which switches the question off.
        f.prompter.script = {{PromptAnswer::No, true}};  // ticked
        f.window->startCrawl();
        // Expected are the correction question first, then the file-not-found message.
        QVERIFY(f.prompter.asked.size() >= 2);
        QVERIFY(f.prompter.asked[0].withCheck);
        QCOMPARE(f.prompter.asked[0].icon, PromptIcon::Warning);
        QVERIFY(f.prompter.asked[0].text.find("自動補正しますか？") != std::string::npos);
        // No leaves the address as it was, and it names no file.
        QCOMPARE(f.prompter.asked[1].text, "ファイル " + bare + " が見つかりません。");
        // Ticking the box stored warn_before_spellcheck as "0" at once.
        QCOMPARE(f.ini().readString("options", "warn_before_spellcheck"), std::string("0"));

        // Asked no more: the address is corrected at once and the run starts;
        // nothing answers there, so it ends without a page.
        f.prompter.asked.clear();
        QSignalSpy ended(f.window.get(), &MainWindow::runEnded);
        f.window->startCrawl();
        // No message with a check box is allowed on this second start.
        QVERIFY(std::none_of(f.prompter.asked.begin(), f.prompter.asked.end(),
                             [](auto& s) { return s.withCheck; }));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QCOMPARE(f.window->addressBox()->currentText().toStdString(), "http://" + bare);
        QCOMPARE(f.prompter.asked.back().text, std::string("HTML データを取得できませんでした。"));
        // Once the run has ended, the caption drops its progress prefix.
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Corvane"));
    }

    // Starting at /old raises the redirect question with No scripted. Exactly two messages follow
    // within startCrawl itself, and no crawl is left running.
    void refusedRedirectEndsTheMission() {
        test::LocalHttpServer server;
        serveSite(server, 1, std::chrono::milliseconds(0));
        Fixture f;
        f.type(server.url("/old"));
        f.prompter.script = {PromptAnswer::No};
        f.window->startCrawl();
        QCOMPARE(f.prompter.asked.size(), size_t(2));
        QCOMPARE(f.prompter.asked[0].caption, std::string("リダイレクトを検出しました"));
        // The question names the redirect's target, the index.
        QVERIFY(f.prompter.asked[0].text.find(server.url("/index.html")) != std::string::npos);
        QCOMPARE(f.prompter.asked[1].caption, std::string("リダイレクトによるミッション失敗"));
        QVERIFY(!f.window->control().crawlRunning());
    }

    void stopThenResumeFinishesTheSite() {
        test::LocalHttpServer server;
        // 30 pages delayed 40 ms each keep the run going long enough to stop it part way.
        serveSite(server, 30, std::chrono::milliseconds(40));
        Fixture f;
        QSignalSpy ended(f.window.get(), &MainWindow::runEnded);
        f.type(server.url("/index.html"));
        f.window->startCrawl();
        // These states are checked right after startCrawl returns, without waiting.
        QVERIFY(f.window->control().crawlRunning());
        QVERIFY(f.window->gaugeShown());
        QVERIFY(!f.window->runnerAction()->isEnabled());
        QCOMPARE(f.window->stopAction()->text(), QStringLiteral("停止"));
        QTRY_VERIFY_WITH_TIMEOUT(f.pages() >= 3, 20000);
        // The caption follows the gauge while the run goes on.
        QTRY_VERIFY(f.window->windowTitle().startsWith(' ') &&
                    f.window->windowTitle().contains(QStringLiteral("％完了：") +
                                                     QString::fromStdString(server.url("/index.html"))));

        // Stopping ends the run, so runEnded fires once.
        f.window->stopOrResume();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        const int stoppedAt = f.pages();
        // The full site is 31 pages, so fewer means the stop took effect.
        QVERIFY(stoppedAt < 31);
        // The stop action now reads "resume" and stays enabled; the unchecked count is above zero.
        QCOMPARE(f.window->stopAction()->text(), QStringLiteral("再開"));
        QVERIFY(f.window->stopAction()->isEnabled());
        QVERIFY(f.window->progressText(0).startsWith(QStringLiteral("未検査")));
        QVERIFY(f.window->progressText(0) != QStringLiteral("未検査0"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Corvane"));
        QVERIFY(!f.window->gaugeShown());

        // Resuming continues the same site, which needs a second runEnded.
        f.window->stopOrResume();
        QVERIFY(f.window->control().crawlRunning());
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 30000);
        // Nothing is left unchecked after the resumed run.
        QCOMPARE(f.window->progressText(0), QStringLiteral("未検査0"));
        // The list holds the model's pages, once each and in their order.
        const auto& pages = f.window->model().pages();
        QCOMPARE(f.pages(), int(pages.size()));
        QVERIFY(f.pages() > stoppedAt);
        QStringList addresses;
        for (int r = 0; r < f.pages(); ++r) {
            addresses << f.window->listModel(ListTab::Pages)->text(r, pagecol::Address);
            QCOMPARE(addresses.last().toStdString(), pages[size_t(r)].address);
        }
        // removeDuplicates returns how many it removed, so 0 proves that resuming listed no page
        // twice.
        QCOMPARE(addresses.removeDuplicates(), 0);
        QCOMPARE(addresses.first(), QString::fromStdString(server.url("/index.html")));
        // Once the site is finished there is nothing to resume.
        QVERIFY(!f.window->stopAction()->isEnabled());
        // The run's address heads the history.
        QCOMPARE(f.window->addressBox()->itemText(0), QString::fromStdString(server.url("/index.html")));
    }

    // A start whose data folder cannot be prepared keeps the last run on
    // screen and leaves the window idle, ready for the next start.
    void failedPreparationKeepsTheLastRunAndTheIdleState() {
        test::LocalHttpServer server;
        // The first run completes normally, giving 4 pages to keep on screen.
        serveSite(server, 3, std::chrono::milliseconds(0));
        Fixture f;
        QSignalSpy ended(f.window.get(), &MainWindow::runEnded);
        f.type(server.url("/index.html"));
        f.window->startCrawl();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QCOMPARE(f.pages(), 4);

        // Making url.tmp a non-empty directory stands in the way of the work file the next start
        // prepares.
        std::filesystem::create_directories(f.home.path() / "url.tmp" / "in-the-way");
        f.prompter.asked.clear();
        f.type(server.url("/p1.html"));
        f.window->startCrawl();
        // QTRY is used because the message may come after startCrawl returns.
        QTRY_VERIFY(f.prompter.sawCaption("探査を開始できません。"));
        QTRY_VERIFY(f.window->runnerAction()->isEnabled());
        QVERIFY(!f.window->gaugeShown());
        QVERIFY(!f.window->control().crawlRunning());
        // The earlier run's 4 pages, its visible tab and save-as all remain, and the box keeps the
        // new address.
        QCOMPARE(f.pages(), 4);
        QVERIFY(f.window->tabs()->isTabVisible(f.window->tabs()->indexOf(f.window->listTab(ListTab::Pages))));
        QVERIFY(f.window->saveAsAction()->isEnabled());
        QCOMPARE(f.window->addressBox()->currentText().toStdString(), server.url("/p1.html"));
    }

    // A run that its own failure ended (here: records larger than a file
    // may grow) says so, in a message and the status line, and never as a
    // stop of the user's.
    void failedRunIsShownAsAFailure() {
        test::LocalHttpServer server;
        server.server().Get("/long.html", [](const httplib::Request&, httplib::Response& res) {
            // The 3000-byte description makes the records exceed the 2048-byte file limit set
            // below.
            res.set_content("<html><head><title>long</title><meta name=\"description\" content=\"" +
                                std::string(3000, 'd') + "\"></head><body>x</body></html>",
                            "text/html");
        });
        server.start();
        Fixture f;
        QSignalSpy ended(f.window.get(), &MainWindow::runEnded);
        f.type(server.url("/long.html"));
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // process.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before;
        // A soft file-size limit of 2048 bytes applies to this whole process.
        limit.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &limit);
        f.window->startCrawl();
        // qWaitFor is used instead of a QTRY macro because a failing QTRY returns at once, which
        // would leave the limit and the signal handler changed for later tests.
        const bool endedInTime = QTest::qWaitFor([&] { return ended.count() == 1; }, 20000);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
        QVERIFY(endedInTime);
        // The failure must come as an error-icon message, not as the notice of a user stop.
        const auto failure = std::find_if(f.prompter.asked.begin(), f.prompter.asked.end(),
                                          [](auto& a) { return a.icon == PromptIcon::Error; });
        QVERIFY(failure != f.prompter.asked.end());
        QVERIFY2(failure->text.find("ファイルに書き込めません") != std::string::npos, failure->text.c_str());
        QVERIFY(f.window->statusLine().contains(QStringLiteral("ファイルに書き込めません")));
    }

    void countPanelsShowOnlyDuringARunAndFeedTheListLine() {
        test::LocalHttpServer server;
        serveSite(server, 30, std::chrono::milliseconds(40));
        Fixture f;
        auto* panels = f.window->findChild<QWidget*>(QStringLiteral("SubStatus"));
        auto* listLine = f.window->findChild<QLabel*>(QStringLiteral("StatusBar1"));
        QVERIFY(panels);
        QVERIFY(listLine);
        // Both sit in the centre, under the tabs.
        QVERIFY(f.window->centralWidget()->isAncestorOf(panels));
        QVERIFY(f.window->centralWidget()->isAncestorOf(listLine));
        // The count panels stay hidden while no run is going.
        QVERIFY(!panels->isVisible());

        QSignalSpy ended(f.window.get(), &MainWindow::runEnded);
        f.type(server.url("/index.html"));
        f.window->startCrawl();
        // The panels appear at once when the run starts.
        QVERIFY(panels->isVisible());
        // While the pages tab is shown, its line repeats the page count.
        QTRY_VERIFY_WITH_TIMEOUT(f.window->subStatusText(0).startsWith(QStringLiteral("ページ数")), 20000);
        QCOMPARE(f.window->tabs()->currentWidget(), f.window->listTab(ListTab::Pages));
        // The list line under the tabs copies the first panel's page count while the pages tab is
        // current.
        QTRY_COMPARE(listLine->text(), f.window->subStatusText(0));

        f.window->stopOrResume();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QVERIFY(!panels->isVisible());
    }

    void closeDuringCrawlAnsweredNoKeepsItRunning() {
        test::LocalHttpServer server;
        serveSite(server, 30, std::chrono::milliseconds(50));
        Fixture f;
        QSignalSpy ended(f.window.get(), &MainWindow::runEnded);
        f.type(server.url("/index.html"));
        f.window->startCrawl();
        QTRY_VERIFY_WITH_TIMEOUT(f.pages() >= 1, 20000);
        f.prompter.script = {PromptAnswer::No};
        // With No scripted, close returns false, and the window stays open with the crawl still
        // running.
        QVERIFY(!f.window->close());
        const auto& q = f.prompter.asked.back();
        QCOMPARE(q.text, std::string("データの読み取り中です。終了しますか？"));
        QCOMPARE(q.caption, std::string("確認"));
        // The question has No preselected, so an accidental Enter keeps the run going.
        QVERIFY(q.hasPreselected && q.preselected == PromptAnswer::No);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->control().crawlRunning());

        // Yes stops the run, waits for its end and closes.
        QVERIFY(f.window->close());
        // close returned only after the run ended, since runEnded has already fired once.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!f.window->control().crawlRunning());
    }

    void commandLineAddressCrawlsAtShowWithItsSwitches() {
        test::LocalHttpServer server;
        serveSite(server, 2, std::chrono::milliseconds(0));
        const std::string start = server.url("/index.html");
        // The start address comes first, then the switches: /H:1 includes hostnames, /R:0 turns
        // off resource checks and /G:blog sets the keyword. The crawl starts when the window is
        // shown, with no call to startCrawl.
        Fixture f({start, "/H:1", "/R:0", "/G:blog"});
        QSignalSpy ended(f.window.get(), &MainWindow::runEnded);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QCOMPARE(f.pages(), 3);
        QVERIFY(f.window->control().settings.includeHostname);
        QVERIFY(!f.window->control().settings.checkResources);
        // The keyword is stored under the start address in the keywords section.
        QCOMPARE(f.ini().readString("keywords", start), std::string("blog"));
        // The switches changed this run only.
        QVERIFY(!f.ini().keyExists("options", "include_hostname") ||
                f.ini().readString("options", "include_hostname") == "0");
    }

    void quickSettingsWriteTheirKeyAtOnce() {
        Fixture f;
        QAction* hostname = nullptr;
        for (QAction* a : f.window->quickSettingsMenu()->actions())
            if (a->text() == QStringLiteral("サブドメインも含めて探査(&F)")) hostname = a;
        QVERIFY(hostname);
        // Emitting aboutToShow makes the menu set its check marks from the current settings.
        emit f.window->quickSettingsMenu()->aboutToShow();
        QVERIFY(!hostname->isChecked());
        hostname->trigger();
        // Triggering the entry writes the key at once, without any close.
        QCOMPARE(f.ini().readString("options", "include_hostname"), std::string("1"));
        QVERIFY(f.window->control().settings.includeHostname);
    }

    void closeWritesTheWindowAndRemovesWorkFiles() {
        Fixture f;
        // Each work file gets one byte, and TMP_ is a directory, so close has both files and a
        // folder to remove.
        for (const char* name : {"url.tmp", "Data.dbf", "Folders.cvx"}) test::writeFileBytes(f.home.file(name), "x");
        std::filesystem::create_directories(f.home.file("TMP_"));
        f.window->resize(900, 640);
        QVERIFY(f.window->close());
        for (const char* name : {"url.tmp", "Data.dbf", "Folders.cvx", "TMP_"})
            QVERIFY2(!std::filesystem::exists(f.home.file(name)), name);
        // The size set by resize is written to the common section at close.
        QCOMPARE(f.ini().readInt("common", "window_width", 0), 900);
        QCOMPARE(f.ini().readInt("common", "window_height", 0), 640);
    }

    // Each choice, made in one window, is there again in the next one.
    void windowChoicesSurviveARestart_data() {
        // Each choice number picks the matching case in both switches of the test below.
        QTest::addColumn<int>("choice");
        QTest::newRow("file list view") << 0;
        QTest::newRow("tree width") << 1;
        QTest::newRow("folder pane width") << 2;
        QTest::newRow("automatic link-from lists") << 3;
        QTest::newRow("tool bar captions") << 4;
        QTest::newRow("folder pane font") << 5;
    }
    void windowChoicesSurviveARestart() {
        QFETCH(int, choice);
        test::TempHome home;
        test::ScriptedPrompter prompter;
        // Both windows share one home and prompter, so the second reads what the first saved.
        auto open = [&] {
            MainWindowOptions o;
            o.folder = home.path();
            o.prompter = &prompter;
            auto w = std::make_unique<MainWindow>(std::move(o));
            w->show();
            return w;
        };
        auto centre = [](MainWindow& w) { return qobject_cast<QSplitter*>(w.folderPane()->parentWidget()); };
        auto bar = [](MainWindow& w) { return w.findChild<QToolBar*>(QStringLiteral("toolbar")); };
        auto first = open();
        // Any installed family other than the one shown.
        QString family;
        // The last listed family that differs from the pane's is chosen; if none does, case 5 is
        // skipped.
        for (const QString& f : QFontDatabase::families())
            if (f != first->folderPane()->fontFamily() && QFontDatabase::hasFamily(f)) family = f;
        // Changes wait for the window to be exposed, so case 2 reads the window's real width.
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        switch (choice) {
        case 0: first->folderPane()->setViewMode(FolderPane::ViewMode::Details); break;
        case 1: first->folderPane()->setTreeWidth(123); break;
        // The folder pane gets 301 pixels and the rest of the width goes to the other side.
        case 2: centre(*first)->setSizes({301, first->width() - 301}); break;
        case 3:
            first->errorList()->autoBox()->setChecked(true);
            first->redirectList()->autoBox()->setChecked(true);
            break;
        case 4: bar(*first)->setToolButtonStyle(Qt::ToolButtonIconOnly); break;
        case 5:
            if (family.isEmpty()) QSKIP("this desktop has a single font");
            first->folderPane()->setFontFamily(family);
            break;
        }
        QVERIFY(first->close());
        // The first window is destroyed before the second is built, so only the settings file
        // links them.
        first.reset();

        auto second = open();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        switch (choice) {
        case 0: QCOMPARE(second->folderPane()->viewMode(), FolderPane::ViewMode::Details); break;
        // QTRY allows the restored width to settle after layout.
        case 1: QTRY_COMPARE(second->folderPane()->treeWidth(), 123); break;
        case 2: QTRY_COMPARE(centre(*second)->sizes().value(0), 301); break;
        case 3:
            QVERIFY(second->errorList()->autoBox()->isChecked());
            QVERIFY(second->redirectList()->autoBox()->isChecked());
            // Only the ticked boxes come back; the external-links box stays unticked.
            QVERIFY(!second->externalLinkList()->autoBox()->isChecked());
            break;
        case 4:
            QCOMPARE(bar(*second)->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QCOMPARE(second->restoreButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
            // Icon-only buttons are stored as customize "2", and the restore button follows the
            // tool bar's style.
            QCOMPARE(IniFile(home.file("CORVX.ini")).readString("toolbar", "customize"), std::string("2"));
            break;
        case 5:
            QCOMPARE(second->folderPane()->fontFamily(), family);
            QCOMPARE(second->folderPane()->listView()->font().family(), family);
            break;
        }
    }

    // A hidden menu bar comes back from the tool bars' menu or Ctrl+M, and
    // its state is kept for the next start.
    void hiddenMenuBarCanBeBroughtBack() {
        Fixture f;
        QVERIFY(f.window->menuBar()->isVisible());
        // Triggering the toggle hides the menu bar, and the popup menu still offers the toggle,
        // now unchecked.
        f.window->menuBarAction()->trigger();
        QVERIFY(!f.window->menuBar()->isVisible());
        std::unique_ptr<QMenu> popup(f.window->createPopupMenu());
        QVERIFY(popup->actions().contains(f.window->menuBarAction()));
        QVERIFY(!f.window->menuBarAction()->isChecked());
        // The same menu sets the tool bar's captions.
        QMenu* captions = nullptr;
        for (QAction* a : popup->actions())
            if (a->text() == QStringLiteral("ボタンの表示(&B)")) captions = a->menu();
        QVERIFY(captions);
        // The fourth entry of the captions submenu sets text-only buttons.
        captions->actions().at(3)->trigger();
        QCOMPARE(f.window->findChild<QToolBar*>(QStringLiteral("toolbar"))->toolButtonStyle(), Qt::ToolButtonTextOnly);
        // The shortcut belongs to the window, not to the hidden menu.
        QVERIFY(f.window->actions().contains(f.window->menuBarAction()));
        QCOMPARE(f.window->menuBarAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        popup.reset();  // a child of the window
        QVERIFY(f.window->close());
        // The hidden state is written at close as menubar "0".
        QCOMPARE(f.ini().readString("toolbar", "menubar"), std::string("0"));

        // The first window is destroyed while the Fixture keeps the home and prompter for the
        // second window.
        f.window.reset();

        MainWindowOptions o;
        o.folder = f.home.path();
        o.prompter = &f.prompter;
        MainWindow second(std::move(o));
        second.show();
        // The second window starts with the menu bar hidden, and the toggle brings it back.
        QVERIFY(!second.menuBar()->isVisible());
        std::unique_ptr<QMenu> back(second.createPopupMenu());
        QVERIFY(back->actions().contains(second.menuBarAction()));
        second.menuBarAction()->trigger();
        QVERIFY(second.menuBar()->isVisible());
    }

    void startPageMarkersActOnlyOnProgramPages() {
        Fixture f;
        // The preview comes first, the start page second.
        QCOMPARE(f.window->tabs()->tabText(0), QStringLiteral("プレビュー"));
        QCOMPARE(f.window->tabs()->tabText(1), QStringLiteral("準備完了"));
        QSignalSpy commands(f.window.get(), &MainWindow::internalCommand);
        auto* start = qobject_cast<TextBrowserWidget*>(f.window->startBrowser());
        QVERIFY(start);
        // While a program page is shown, a marker link is emitted as internalCommand carrying the
        // marker text.
        start->followLink("CORVX01X");
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).toString(), QStringLiteral("CORVX01X"));
        // The "？" beside the last run explains it.
        start->followLink("CORVX00B");
        QCOMPARE(f.prompter.asked.size(), size_t(1));
        QVERIFY(f.prompter.asked[0].text.find("「復元する」") != std::string::npos);
        commands.clear();

        NavigateRequest crawled;
        crawled.address = "http://site.example/dir/page.html";
        // After navigating to a crawled page, the same marker becomes a relative link resolved
        // against that page's folder, and no command is emitted.
        start->navigate(crawled);
        start->followLink("CORVX01X");
        QCOMPARE(commands.count(), 0);
        QCOMPARE(start->currentAddress(), std::string("http://site.example/dir/CORVX01X"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
