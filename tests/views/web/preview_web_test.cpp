// The preview tab on the web engine against a loopback server: the error
// page over a failed one, pop-ups, credentials, frames, find and offline.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWebEngineView>
#include <QtTest>

#include "platform/ui/find_bar.h"
#include "platform/web/webengine_browser.h"
#include "support/browser_waits.h"
#include "support/http_test_server.h"
#include "views/ui/preview_pane.h"

using namespace corvane;
using test::becomes;
using test::evaluated;
using test::pageShows;

namespace {

// Registers fixed routes: plain pages, a page that opens a pop-up on load, a two-frame frameset, a
// 404 that has its own body, and a page behind Basic authentication.
void serve(test::LocalHttpServer& server) {
    // The helper returns a handler that captures the body by value, so each route keeps its own
    // HTML after the helper returns.
    auto page = [](const std::string& body) {
        return [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/html; charset=utf-8"); };
    };
    server.server().Get("/a.html", page("<html><head><title>A</title></head><body>apple apple pear</body></html>"));
    server.server().Get("/pop.html", page("<html><body>popped</body></html>"));
    server.server().Get("/onload.html", page("<html><body onload=\"window.open('pop.html')\">onload</body></html>"));
    server.server().Get("/frames.html", page("<html><head><title>F</title></head><frameset cols='50%,50%'>"
                                             "<frame name='left' src='left.html'><frame name='right' src='right.html'>"
                                             "</frameset></html>"));
    server.server().Get("/left.html", page("<html><head><title>L</title></head><body>left side</body></html>"));
    server.server().Get("/right.html", page("<html><head><title>R</title></head><body>right side</body></html>"));
    server.server().Get("/missing.html", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<html><body>server's own text</body></html>", "text/html");
    });
    server.server().Get("/secret.html", [](const httplib::Request& req, httplib::Response& res) {
        // Only a request whose Authorization header equals this exact value gets the content. Any
        // other value, or no header at all, gets a 401 with a Basic challenge, which makes the
        // browser supply credentials.
        if (req.get_header_value("Authorization") == "Basic dXNlcjpwYXNz") {
            res.set_content("<html><body>inside</body></html>", "text/html");
            return;
        }
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
        res.set_content("<html><body>denied</body></html>", "text/html");
    });
}

}  // namespace

class PreviewWebTest : public QObject {
    Q_OBJECT

private:
    // Both objects are created in init and deleted in cleanup for every test, so the server's
    // request counts start from zero in each test.
    test::LocalHttpServer* server_ = nullptr;
    PreviewPane* pane_ = nullptr;

    BrowserWidget& browser() { return *pane_->browser(); }

private slots:
    void init() {
        server_ = new test::LocalHttpServer;
        serve(*server_);
        server_->start();
        // The pane's settings give a start address and stored credentials for a.html on the same
        // host, using the password "wrong". The unauthorised test relies on these being offered.
        pane_ = new PreviewPane(createWebEngineBrowser(nullptr));
        PreviewSettings s;
        s.startAddress = server_->url("/a.html");
        s.credentials = {server_->url("/a.html"), "user", "wrong"};
        pane_->setSettings(s);
        pane_->resize(800, 600);
        pane_->QWidget::show();
    }
    void cleanup() {
        delete pane_;
        delete server_;
    }

    void aMissingPageShowsTheErrorPageAndADeadHostTheCheckList() {
        pane_->show(server_->url("/missing.html"), "");
        // The pane puts its own error page in place of the server's 404 body, which is why the
        // server's text must not appear.
        QVERIFY(pageShows(browser(), QStringLiteral("(404 Not Found)")));
        QVERIFY(!evaluated(browser(), "document.body.innerText").contains(QStringLiteral("server's own text")));
        QTRY_COMPARE_WITH_TIMEOUT(pane_->caption(), QStringLiteral("HTTP エラー"), 5000);

        // A port with no listener fails at connection, with no HTTP status, and that failure leads
        // to the page asking the user to check the URL.
        const std::string dead = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/x.html";
        pane_->show(dead, "");
        QVERIFY(pageShows(browser(), QStringLiteral("もう一度 URL を確認して下さい。")));
    }

    void aWrongPasswordEndsAfterOneRetryWithTheUnauthorisedPage() {
        pane_->show(server_->url("/secret.html"), "");
        QVERIFY(pageShows(browser(), QStringLiteral("(401 Unauthorized)")));
        // The wait leaves room for any further retries. Exactly two requests are expected: the
        // first without credentials, then one with the stored wrong credentials, and none after
        // that.
        QTest::qWait(300);
        QCOMPARE(server_->requestsFor("/secret.html"), 2);
    }

    void aPopUpOnLoadIsBlockedAndNeverRequested() {
        pane_->show(server_->url("/onload.html"), "");
        QTRY_VERIFY_WITH_TIMEOUT(pane_->popupBarShown(), 15000);
        // The blocked address is resolved against onload.html to a full URL on the same server.
        QCOMPARE(pane_->blockedPopup(), QString::fromStdString(server_->url("/pop.html")));
        QTest::qWait(300);
        // Blocking happens before any request is made, so the server never sees pop.html.
        QCOMPARE(server_->requestsFor("/pop.html"), 0);
    }

    void framesAreListedInThePageMenuAndLabelled() {
        pane_->show(server_->url("/frames.html"), "");
        // The menu has seven actions with frames and five without, because each frame adds a
        // submenu labelled "[name] url".
        QTRY_COMPARE_WITH_TIMEOUT(pane_->pageMenu()->actions().size(), 7, 15000);
        QStringList items;
        for (QAction* a : pane_->pageMenu()->actions())
            if (a->menu() && a->text().startsWith('[')) items << a->text();
        QCOMPARE(items, (QStringList{QStringLiteral("[left] ") + QString::fromStdString(server_->url("/left.html")),
                                     QStringLiteral("[right] ") + QString::fromStdString(server_->url("/right.html"))}));
        // Each frame's document is given an element with id CORVX that names the frame. The check
        // polls until it appears.
        QTRY_COMPARE_WITH_TIMEOUT(evaluated(browser(), "window.frames[0].document.getElementById('CORVX').innerText"),
                                  QStringLiteral("フレーム \"left\""), 5000);
        // Another page takes the frame items away.
        pane_->show(server_->url("/a.html"), "");
        QTRY_COMPARE_WITH_TIMEOUT(pane_->pageMenu()->actions().size(), 5, 15000);
    }

    void findCountsMatchesAndOfflineSendsNothing() {
        pane_->show(server_->url("/a.html"), "");
        QVERIFY(pageShows(browser(), QStringLiteral("apple")));
        browser().command(BrowserCommand::Find);
        auto* bar = pane_->findChild<FindBar*>();
        QVERIFY(bar && bar->isVisible());
        bar->field()->setText(QStringLiteral("apple"));
        // a.html contains "apple" twice, so the first match reads as 1 of 2.
        QTRY_COMPARE_WITH_TIMEOUT(bar->resultText(), QStringLiteral("1 / 2 件"), 5000);

        // Requests are counted before going offline. Showing pop.html offline must add none and
        // must show the error page instead.
        const int before = static_cast<int>(server_->requests().size());
        PreviewSettings s = pane_->settings();
        s.offline = true;
        pane_->setSettings(s);
        pane_->show(server_->url("/pop.html"), "");
        QVERIFY(pageShows(browser(), QStringLiteral("HTTP エラー")));
        QCOMPARE(static_cast<int>(server_->requests().size()), before);
    }
};

int main(int argc, char** argv) {
    prepareWebEngine();
    QApplication app(argc, argv);
    PreviewWebTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_web_test.moc"
