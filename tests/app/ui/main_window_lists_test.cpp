/*
 * Drives a crawl of a local HTTP server through MainWindow and checks that the list tabs keep off
 * the site model while the crawl may still be writing it, and read it directly once runEnded has
 * fired. The served index links to a redirect, a missing page, another host and a dozen slow
 * numbered pages, so the pages, redirects, external-links and errors lists all get rows. After the
 * run, every list's row count must match the model. The redirect's target must be coloured in the
 * page list, and "show target" must switch to the pages tab with that address selected.
 */
#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <chrono>
#include <thread>

#include "app/ui/main_window.h"
#include "support/http_test_server.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/link_lists.h"
#include "views/page_lists.h"
#include "views/ui/page_list_view.h"
#include "views/ui/redirect_list_view.h"

using namespace corvane;

namespace {

// An index linking to slow pages, a redirect back to the index, a missing
// page and an address on another host.
void serveSite(test::LocalHttpServer& server, int count) {
    // The index links to "old", which redirects back to the index, to "missing.html", which has no
    // handler, to a host on the reserved .invalid domain, and to p0 up to p(count-1).
    server.server().Get("/index.html", [count](const httplib::Request&, httplib::Response& res) {
        std::string body = "<html><head><title>top</title></head><body><a href=\"old\">o</a>"
                           "<a href=\"missing.html\">m</a><a href=\"http://other.invalid/x\">x</a>";
        for (int i = 0; i < count; ++i) body += "<a href=\"p" + std::to_string(i) + ".html\">p</a>\n";
        res.set_content(body + "</body></html>", "text/html");
    });
    server.server().Get(R"(/p(\d+)\.html)", [](const httplib::Request& req, httplib::Response& res) {
        // Each numbered page answers after 30 ms, so the crawl is usually still running when the
        // pages list first shows two rows.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        res.set_content("<html><head><title>page " + std::string(req.matches[1]) + "</title></head><body>x</body></html>",
                        "text/html");
    });
    server.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
        // A permanent redirect to the index; it gives the redirects list its single row.
        res.set_redirect("/index.html", 301);
    });
    server.start();
}

}  // namespace

class MainWindowListsTest : public QObject {
    Q_OBJECT
private slots:
    void runListsFollowTheCrawlThenReadTheModel() {
        test::LocalHttpServer server;
        serveSite(server, 12);
        test::TempHome home;
        test::ScriptedPrompter prompter;
        MainWindowOptions o;
        o.folder = home.path();
        o.prompter = &prompter;
        MainWindow w(std::move(o));
        w.show();
        QSignalSpy ended(&w, &MainWindow::runEnded);
        w.addressBox()->setEditText(QString::fromStdString(server.url("/index.html")));
        w.startCrawl();
        // Two rows show that the lists are being fed while the crawl goes on, before the source
        // check below.
        QTRY_VERIFY_WITH_TIMEOUT(w.listModel(ListTab::Pages)->rowCount() >= 2, 20000);
        // While the crawler writes the site model on its thread, no list reads it.
        if (ended.isEmpty())
            for (ListTab t : {ListTab::Pages, ListTab::Resources, ListTab::ExternalLinks, ListTab::Errors, ListTab::Redirects})
                QVERIFY(w.listModel(t)->source() != &w.model());
        // Only after runEnded may every list take the window's model as its source.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);

        for (ListTab t : {ListTab::Pages, ListTab::Resources, ListTab::ExternalLinks, ListTab::Errors, ListTab::Redirects})
            QCOMPARE(w.listModel(t)->source(), &w.model());
        const SiteListModel* pages = w.listModel(ListTab::Pages);
        QCOMPARE(pages->rowCount(), int(w.model().pages().size()));
        for (int r = 0; r < pages->rowCount(); ++r)
            QCOMPARE(pages->text(r, pagecol::Title).toStdString(), w.model().pages()[size_t(r)].title);
        // Only /old redirects, so exactly one redirect row is expected.
        QCOMPARE(w.listModel(ListTab::Redirects)->rowCount(), 1);
        QCOMPARE(w.listModel(ListTab::ExternalLinks)->rowCount(), int(w.model().externalLinks.size()));
        QVERIFY(w.listModel(ListTab::ExternalLinks)->rowCount() >= 1);
        QCOMPARE(w.listModel(ListTab::Errors)->rowCount(), int(w.model().errors.size()));
        QVERIFY(w.tabs()->isTabVisible(w.tabs()->indexOf(w.listTab(ListTab::Errors))));
        QVERIFY(w.tabs()->isTabVisible(w.tabs()->indexOf(w.listTab(ListTab::Redirects))));

        // The index is the redirect's target: blue in the page list, and
        // "転送先を表示" goes there.
        const auto index = w.model().pageIndexOf(server.url("/index.html"));
        QVERIFY(index);
        const auto row = pages->rowOf(*index);
        QVERIFY(row);
        // The index's address cell is Blue because it is the redirect's target, while the redirect
        // row's own target cell stays Normal.
        QCOMPARE(pages->colour(*row, pagecol::Address), CellColour::Blue);
        QCOMPARE(w.listModel(ListTab::Redirects)->colour(0, redircol::Target), CellColour::Normal);
        QVERIFY(w.redirectList()->selectRow(0));
        w.redirectList()->showTarget();
        QCOMPARE(w.tabs()->currentWidget(), w.listTab(ListTab::Pages));
        QCOMPARE(w.pageList()->currentAddress(), server.url("/index.html"));
    }
};

QTEST_MAIN(MainWindowListsTest)
#include "main_window_lists_test.moc"
