/*
 * Drives a shown MainWindow against local HTTP servers to test external-link checks and page
 * refresh. serve builds a site whose index links to another host's ok, 404 and slow pages, to slow
 * pages of its own, and to one page it does not serve. TestWindow gives each test a temporary
 * program folder and a scripted prompter, and counts runEnded. Each test crawls first, then checks
 * links with F5 and Esc, checks them beside a crawl, or refreshes pages after the server changes.
 * Check and fetch settings are changed through w.control().settings between steps.
 */
#include <QComboBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/ui/main_window.h"
#include "common/linefile.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/page_list_view.h"
#include "views/ui/list_models.h"

using namespace corvane;

namespace {

// A site whose page links to `slow` slow pages on another host, one that is
// there and one that is not, and to `slowOwn` slow pages of its own.
void serve(test::LocalHttpServer& site, test::LocalHttpServer& other, int slow, int slowOwn = 0) {
    other.server().Get("/ok.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/html");
    });
    other.server().Get("/gone.html", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    other.server().Get(R"(/slow(\d+)\.html)", [](const httplib::Request&, httplib::Response& res) {
        // 200 ms per slow page, so one-at-a-time checks last long enough for Esc to land partway
        // through.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        res.set_content("slow", "text/html");
    });
    other.start();
    site.server().Get("/index.html", [&other, slow, slowOwn](const httplib::Request&, httplib::Response& res) {
        std::string body = "<html><head><title>top</title></head><body>";
        body += "<a href=\"" + other.url("/ok.html") + "\">a</a><a href=\"" + other.url("/gone.html") + "\">b</a>";
        // Each slow link has its own address, so each becomes a separate external link.
        for (int i = 0; i < slow; ++i) body += "<a href=\"" + other.url("/slow" + std::to_string(i) + ".html") + "\">s</a>";
        for (int i = 0; i < slowOwn; ++i) body += "<a href=\"own" + std::to_string(i) + ".html\">o</a>";
        // missing.html has no handler, so the crawl finds a broken link on the site itself.
        body += "<a href=\"missing.html\">m</a>";
        res.set_content(body + "</body></html>", "text/html");
    });
    site.server().Get(R"(/own(\d+)\.html)", [](const httplib::Request&, httplib::Response& res) {
        // 400 ms per own page keeps the crawl running while link checks report results.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        res.set_content("<html><body>own</body></html>", "text/html");
    });
    site.start();
}

// A shown window on a program folder of its own, answering every question
// with the default; `crawl` starts a run of an address and counts its end.
struct TestWindow {
    test::TempHome home;
    test::ScriptedPrompter prompter;
    // home and prompter are declared before w, so options() can use them while w is built.
    MainWindow w{options()};
    QSignalSpy ended{&w, &MainWindow::runEnded};

    TestWindow() { w.show(); }
    MainWindowOptions options() {
        MainWindowOptions o;
        o.folder = home.path();
        o.prompter = &prompter;
        return o;
    }
    void crawl(const std::string& address) {
        w.addressBox()->setEditText(QString::fromStdString(address));
        w.startCrawl();
    }
    std::string lastRunFile(const char* name) const {
        // Reads a file from the last run's data folder in this test's home.
        return test::readFileBytes(home.path() / "_TemporaryData" / name);
    }
};

std::size_t unchecked(const SiteModel& model) {
    std::size_t n = 0;
    // Counts the links whose status is still "(unchecked)".
    for (const ExternalLink& l : model.externalLinks) n += l.status == "(unchecked)";
    return n;
}

}  // namespace

class MainWindowChecksTest : public QObject {
    Q_OBJECT
private slots:
    void f5ChecksEveryLinkAndEscStops() {
        test::NoProxyEnv noProxy;
        test::LocalHttpServer site, other;
        serve(site, other, 12);
        TestWindow t;
        MainWindow& w = t.w;
        test::ScriptedPrompter& prompter = t.prompter;
        QSignalSpy& ended = t.ended;
        t.crawl(site.url("/index.html"));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        // 12 slow links plus ok and gone make 14. missing.html is on the site's own host, so it is
        // not an external link.
        QCOMPARE(w.model().externalLinks.size(), 14u);
        QVERIFY(w.recheckAction()->isEnabled());

        // One request at a time: Esc comes while most are still to go.
        w.control().settings.checkWindow = 1;
        w.control().settings.checkHostPause = 0;
        ExternalLinkListView* view = w.externalLinkList();
        w.tabs()->setCurrentWidget(w.listTab(ListTab::ExternalLinks));
        view->table()->setFocus();
        // F5 starts checking while the external link table has focus.
        QTest::keyClick(view->table(), Qt::Key_F5);
        QVERIFY(view->checking());
        // While checking runs, the run, restore and recheck controls are disabled.
        QVERIFY(!w.runnerAction()->isEnabled());
        QVERIFY(!w.restoreButton()->isEnabled());
        QVERIFY(!w.recheckAction()->isEnabled());
        // The drop-down turns, and the tab blinks while another is in front.
        auto* drop = view->findChild<QToolButton*>(QStringLiteral("CheckDropDown"));
        QVERIFY(drop && !drop->icon().isNull());
        QTabBar* bar = w.tabs()->tabBar();
        const int outerTab = w.tabs()->indexOf(w.listTab(ListTab::ExternalLinks));
        const QColor lit = w.tabs()->palette().color(QPalette::Highlight);
        w.tabs()->setCurrentWidget(w.listTab(ListTab::Pages));
        // The tab's text turns to the highlight colour and back, which shows it blinks while
        // another tab is in front.
        QTRY_COMPARE_WITH_TIMEOUT(bar->tabTextColor(outerTab), lit, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(bar->tabTextColor(outerTab) != lit, 3000);
        w.tabs()->setCurrentWidget(w.listTab(ListTab::ExternalLinks));
        view->table()->setFocus();
        // At most 11 of 14 unchecked means at least 3 are done before Esc.
        QTRY_VERIFY_WITH_TIMEOUT(unchecked(w.model()) <= 11, 10000);
        QTest::keyClick(view->table(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!view->checking(), 10000);
        QVERIFY(drop->icon().isNull());
        QVERIFY(bar->tabTextColor(outerTab) != lit);
        // Stopped early, so some links stay unchecked, yet the change log already records external
        // links.
        QVERIFY(unchecked(w.model()) > 0);
        QVERIFY(w.runnerAction()->isEnabled());
        QVERIFY(w.restoreButton()->isEnabled());
        QVERIFY(w.recheckAction()->isEnabled());
        QVERIFY(w.changeLog().contains(Change::ExternalLinks));

        // F5 again, to the end: the 404 carries the error image, and the
        // last run's list on disk has every status.
        w.control().settings.checkWindow = 8;
        QTest::keyClick(view->table(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(!view->checking(), 20000);
        QCOMPARE(unchecked(w.model()), 0u);
        const auto gone = std::find_if(w.model().externalLinks.begin(), w.model().externalLinks.end(),
                                       [&](const ExternalLink& l) { return l.address == other.url("/gone.html"); });
        QVERIFY(gone != w.model().externalLinks.end());
        QCOMPARE(gone->status, std::string("HTTP/1.1 404 Not Found"));
        // The link's icon is an index into iconNames, and the 404 points at "Erratum".
        QCOMPARE(w.model().iconNames[std::size_t(gone->icon)], std::string("Erratum"));
        // Its row shows the error picture, not a document's.
        SiteListModel* rows = w.listModel(ListTab::ExternalLinks);
        const auto iconOf = [&](const std::string& address) {
            const std::size_t record = std::size_t(std::find_if(w.model().externalLinks.begin(), w.model().externalLinks.end(),
                                                     [&](const ExternalLink& l) { return l.address == address; }) -
                                                   w.model().externalLinks.begin());
            // rowOf maps a record index to its row in the list model; the test looks the row up
            // rather than assuming the two match.
            return rows->data(rows->index(*rows->rowOf(record), 0), Qt::DecorationRole).value<QIcon>();
        };
        QVERIFY(!iconOf(other.url("/gone.html")).isNull());
        // Different cache keys mean the 404 row shows another picture than the working link.
        QVERIFY(iconOf(other.url("/gone.html")).cacheKey() != iconOf(other.url("/ok.html")).cacheKey());
        const std::string onDisk = t.lastRunFile("OuterList.cvx");
        QVERIFY(onDisk.find("HTTP/1.1 404 Not Found") != std::string::npos);
        // OuterList.cvx is written with the final statuses, so no "(unchecked)" is left on disk.
        QVERIFY(onDisk.find("(unchecked)") == std::string::npos);

        // Of several selected links only the first is shown, after a word.
        view->table()->selectAll();
        // With every row selected, only the first is opened. The prompter records the notice, and
        // the preview tab comes to the front.
        emit view->firstSelectedRequested();
        QCOMPARE(prompter.asked.back().text, std::string("アクセスされるのは最初の選択データのみです。"));
        QCOMPARE(w.tabs()->currentWidget(), w.previewBrowser()->parentWidget());
    }

    void linksAreCheckedBesideACrawlWhenAsked() {
        test::NoProxyEnv noProxy;
        test::LocalHttpServer site, other;
        serve(site, other, 3, 6);
        TestWindow t;
        MainWindow& w = t.w;
        // checkExternalLinks checks links during the crawl. fetchWindow 1 fetches one page at a
        // time, so the six 400 ms own pages keep the crawl going for seconds.
        w.control().settings.checkExternalLinks = true;
        w.control().settings.checkHostPause = 0;
        QSignalSpy& ended = t.ended;
        w.control().settings.fetchWindow = 1;
        t.crawl(site.url("/index.html"));
        // The run's rows show results as they come, before the run ends.
        SiteListModel* outer = w.listModel(ListTab::ExternalLinks);
        const auto statusShown = [outer](const QString& status) {
            for (int row = 0; row < outer->rowCount(); ++row)
                if (outer->data(outer->index(row, 1), Qt::DisplayRole).toString() == status) return true;
            return false;
        };
        // The 404 result shows in the list while runEnded has still not fired.
        QTRY_VERIFY_WITH_TIMEOUT(statusShown(QStringLiteral("HTTP/1.1 404 Not Found")), 10000);
        QCOMPARE(ended.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        // The checks end after the crawl: the list is shown, the data stored.
        QTRY_VERIFY_WITH_TIMEOUT(!w.externalLinkList()->checking() && unchecked(w.model()) == 0, 20000);
        QCOMPARE(w.tabs()->currentWidget(), w.listTab(ListTab::ExternalLinks));
        QVERIFY(w.changeLog().contains(Change::ExternalLinks));
        QVERIFY(w.runnerAction()->isEnabled());
        const std::string onDisk = t.lastRunFile("OuterList.cvx");
        QVERIFY(onDisk.find("HTTP/1.1 404 Not Found") != std::string::npos);
        QVERIFY(onDisk.find("(unchecked)") == std::string::npos);
    }

    void refreshMovesAGonePageAndReports() {
        test::NoProxyEnv noProxy;
        test::LocalHttpServer site;
        // Set after the first crawl, so the refresh sees a new title for a.html and a 404 for
        // sub/b.html.
        std::atomic<bool> changed{false};
        site.server().Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>top</title></head><body><a href=\"a.html\">a</a>"
                            "<a href=\"sub/b.html\">b</a></body></html>",
                            "text/html");
        });
        site.server().Get("/a.html", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(changed ? "<title>New A</title>" : "<title>Old A</title>", "text/html");
        });
        site.server().Get("/sub/b.html", [&](const httplib::Request&, httplib::Response& res) {
            if (changed) res.status = 404;
            else res.set_content("<title>B</title>", "text/html");
        });
        site.start();
        TestWindow t;
        MainWindow& w = t.w;
        test::ScriptedPrompter& prompter = t.prompter;
        QSignalSpy& ended = t.ended;
        t.crawl(site.url("/index.html"));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        // index.html, a.html and sub/b.html.
        QCOMPARE(w.model().pages().size(), 3u);

        changed = true;
        const std::size_t boxes = prompter.asked.size();
        // The list's button refreshes every page, and rests until the end.
        auto* button = w.pageList()->findChild<QToolButton*>(QStringLiteral("RefreshButton"));
        QVERIFY(button && button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("サイト内ページのデータ更新"));
        // Refresh runs in the background. Right after the click the list reports refreshing, and
        // the button and the run action are off.
        button->click();
        QVERIFY(w.pageList()->refreshing());
        QVERIFY(!button->isEnabled());
        QVERIFY(!w.runnerAction()->isEnabled());
        // The result box marks the end of the refresh.
        QTRY_VERIFY_WITH_TIMEOUT(prompter.asked.size() > boxes, 20000);
        QCOMPARE(prompter.asked.back().caption, std::string("サイト内ページの更新結果"));
        // sub/b.html now answers 404, so it moves to the error list. Its folder sub/ becomes empty
        // and is removed.
        QVERIFY(prompter.asked.back().text.find("1個のファイルをエラー一覧に移動し、1個のフォルダを削除しました。") !=
                std::string::npos);
        QVERIFY(!w.pageList()->refreshing());
        QVERIFY(w.runnerAction()->isEnabled());
        QVERIFY(button->isEnabled());
        // The lists and the tree read the data again.
        QCOMPARE(w.listModel(ListTab::Pages)->rowCount(), 2);
        QCOMPARE(w.listModel(ListTab::Errors)->rowCount(), int(w.model().errors.size()));
        QVERIFY(!w.model().folderPaths.contains(site.url("/sub/")));
        QVERIFY(w.changeLog().contains(Change::Pages));
        QVERIFY(w.changeLog().contains(Change::Folders));
        const auto a = w.model().pageIndexOf(site.url("/a.html"));
        QVERIFY(a);
        // a.html was fetched again and its new title stored.
        QCOMPARE(w.model().pages()[*a].title, std::string("New A"));
    }
};

QTEST_MAIN(MainWindowChecksTest)
#include "main_window_checks_test.moc"
