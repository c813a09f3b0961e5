// The web engine's browser against a loopback server: the events the
// windows build on (navigation kinds, failures with their codes, new
// windows, credentials, command state) and its commands.
#include <QApplication>
#include <QImage>
#include <filesystem>
#include <QWebEngineView>
#include <QtTest>

#include "platform/web/webengine_browser.h"
#include "support/browser_waits.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"

using namespace corvane;
using test::becomes;
using test::evaluated;
using test::pageShows;

namespace {

// Stores what each browser callback reports so tests can poll it with QTRY. Every handler captures
// this, so the browser calls into this object from construction on.
struct Recorder {
    std::vector<BrowserNavigation> navigations;
    std::vector<std::pair<std::string, int>> errors;
    std::vector<std::pair<std::string, bool>> windows;
    std::vector<std::string> completed;
    std::vector<std::string> asked;
    BrowserCommandState state;

    explicit Recorder(Browser& b) {
        b.onBeforeNavigate = [this](const BrowserNavigation& n) {
            navigations.push_back(n);
            // Returning true lets every navigation go ahead after it is recorded.
            return true;
        };
        b.onNavigationError = [this](const std::string& a, int status) { errors.emplace_back(a, status); };
        b.onNewWindow = [this](const std::string& a, bool gesture) { windows.emplace_back(a, gesture); };
        b.onDocumentComplete = [this](const std::string& a) { completed.push_back(a); };
        // Only the latest command state is kept, so back and forward reflect the most recent
        // report.
        b.onCommandState = [this](const BrowserCommandState& s) { state = s; };
    }
    bool completedWith(const std::string& address) const {
        return std::find(completed.begin(), completed.end(), address) != completed.end();
    }
};

// Registers the pages the tests load. a.html links to b.html and opens c.html in a new target,
// onload.html opens c.html from script, missing.html answers 404 with its own body, and
// secret.html demands Basic credentials.
void serve(test::LocalHttpServer& server) {
    auto page = [](const std::string& body) {
        return [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/html"); };
    };
    server.server().Get("/a.html", page("<html><head><title>A</title></head><body><a id='l' href='b.html'>b</a>"
                                        "<a id='pop' href='c.html' target='_blank'>pop</a></body></html>"));
    server.server().Get("/b.html", page("<html><head><title>B</title></head><body>page b</body></html>"));
    server.server().Get("/c.html", page("<html><head><title>C</title></head><body>page c</body></html>"));
    server.server().Get("/onload.html", page("<html><body onload=\"window.open('c.html')\">onload</body></html>"));
    server.server().Get("/missing.html", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<html><body>server's own 404</body></html>", "text/html");
    });
    server.server().Get("/secret.html", [](const httplib::Request& req, httplib::Response& res) {
        // Only this exact Authorization value is accepted; any other value, or none, gets the 401
        // challenge below.
        if (req.get_header_value("Authorization") == "Basic dXNlcjpwYXNz") {
            res.set_content("<html><body>inside</body></html>", "text/html");
            return;
        }
        res.status = 401;
        // The challenge header is what makes the engine ask onAuthentication for credentials.
        res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
        res.set_content("<html><body>denied</body></html>", "text/html");
    });
}

}  // namespace

class BrowserEventsTest : public QObject {
    Q_OBJECT
private slots:
    void navigationsCarryTheirKindAndTheHistoryGoesBothWays() {
        test::LocalHttpServer server;
        serve(server);
        server.start();
        std::unique_ptr<BrowserWidget> browser(createWebEngineBrowser(nullptr));
        Recorder rec(*browser);
        // The request fields in order are address, user agent, referrer and form body, and the
        // first request the server sees must carry the given agent and referrer.
        browser->navigate({server.url("/a.html"), "CorvaneTest/1.0", "http://ref.test/", {}});
        QTRY_VERIFY_WITH_TIMEOUT(rec.completedWith(server.url("/a.html")), 15000);
        // The first recorded navigation is the one the program started, not a link.
        QCOMPARE(int(rec.navigations.front().kind), int(NavigationKind::Program));
        const auto first = server.requests().front();
        QCOMPARE(QString::fromStdString(first.value("User-Agent")), QStringLiteral("CorvaneTest/1.0"));
        QCOMPARE(QString::fromStdString(first.value("Referer")), QStringLiteral("http://ref.test/"));

        evaluated(*browser, "document.getElementById('l').click(); 1");
        QTRY_VERIFY_WITH_TIMEOUT(rec.completedWith(server.url("/b.html")), 15000);
        QCOMPARE(int(rec.navigations.back().kind), int(NavigationKind::Link));
        QCOMPARE(rec.navigations.back().sourcePage, server.url("/a.html"));
        // Command state arrives asynchronously, so back is polled until it turns true after the
        // second page.
        QTRY_VERIFY_WITH_TIMEOUT(rec.state.back, 5000);
        QCOMPARE(browser->title(), std::string("B"));

        // At most ten entries are asked for, and only page A lies behind.
        const auto back = browser->backHistory(10);
        QCOMPARE(back.size(), std::size_t(1));
        QCOMPARE(back[0].title, std::string("A"));
        // One step back is reported as a back-forward navigation, and forward becomes available.
        browser->go(-1);
        QTRY_COMPARE_WITH_TIMEOUT(browser->currentAddress(), server.url("/a.html"), 15000);
        QCOMPARE(int(rec.navigations.back().kind), int(NavigationKind::BackForward));
        QTRY_VERIFY_WITH_TIMEOUT(rec.state.forward, 5000);
        QCOMPARE(browser->forwardHistory(10).front().address, server.url("/b.html"));

        // A POST carries its form type.
        browser->navigate({server.url("/a.html"), {}, {}, "x=1&y=2"});
        // Waits for a second request to a.html whose method is POST, because a body in the request
        // turns it into a form post.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestsFor("/a.html") >= 2 && server.requests().back().method == "POST", 15000);
        QCOMPARE(QString::fromStdString(server.requests().back().value("Content-Type")),
                 QStringLiteral("application/x-www-form-urlencoded"));
    }

    void failuresReportTheStatusOrTheEnginesCode() {
        test::LocalHttpServer server;
        serve(server);
        server.start();
        std::unique_ptr<BrowserWidget> browser(createWebEngineBrowser(nullptr));
        Recorder rec(*browser);
        browser->navigate({server.url("/missing.html"), {}, {}, {}});
        QTRY_VERIFY_WITH_TIMEOUT(!rec.errors.empty(), 15000);
        // The server's status is reported even though the 404 came with a page body.
        QCOMPARE(rec.errors.front().second, 404);
        QCOMPARE(rec.errors.front().first, server.url("/missing.html"));

        // Nothing listens on this port, so the load fails before any HTTP status exists.
        const std::string dead = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/x.html";
        browser->navigate({dead, {}, {}, {}});
        QTRY_COMPARE_WITH_TIMEOUT(rec.errors.size(), std::size_t(2), 15000);
        // Without a status the engine's own code is reported, which is negative; the message shows
        // the value if the check fails.
        QVERIFY2(rec.errors.back().second < 0, std::to_string(rec.errors.back().second).c_str());
    }

    void newWindowsAreReportedNeverOpened() {
        test::LocalHttpServer server;
        serve(server);
        server.start();
        std::unique_ptr<BrowserWidget> browser(createWebEngineBrowser(nullptr));
        browser->resize(400, 300);
        browser->show();
        Recorder rec(*browser);
        // window.open from onload runs without a user gesture, so the report carries false.
        browser->navigate({server.url("/onload.html"), {}, {}, {}});
        QTRY_COMPARE_WITH_TIMEOUT(rec.windows.size(), std::size_t(1), 15000);
        QCOMPARE(rec.windows[0].first, server.url("/c.html"));
        QVERIFY(!rec.windows[0].second);

        browser->navigate({server.url("/a.html"), {}, {}, {}});
        QTRY_VERIFY_WITH_TIMEOUT(rec.completedWith(server.url("/a.html")), 15000);
        // A real click: the pointer over the link.
        const QString at = evaluated(*browser, "var r = document.getElementById('pop').getBoundingClientRect();"
                                               "Math.round(r.left + 3) + ',' + Math.round(r.top + 3)");
        const QStringList xy = at.split(',');
        // The click must go to the view's focus proxy, the child that receives input, for the
        // engine to see a real user gesture.
        QWidget* view = browser->findChild<QWebEngineView*>();
        QVERIFY(view && view->focusProxy());
        // A synthetic mouse click counts as a gesture, so this second report carries true.
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(xy.value(0).toInt(), xy.value(1).toInt()));
        QTRY_COMPARE_WITH_TIMEOUT(rec.windows.size(), std::size_t(2), 15000);
        QCOMPARE(rec.windows[1].first, server.url("/c.html"));
        QVERIFY(rec.windows[1].second);
        QTest::qWait(300);
        // After a short wait c.html has never been fetched: new windows are only reported, not
        // loaded.
        QCOMPARE(server.requestsFor("/c.html"), 0);
    }

    void credentialsAreAskedForAndAWrongAnswerEndsTheExchange() {
        test::LocalHttpServer server;
        serve(server);
        server.start();
        // Wrong first: the engine keeps accepted credentials for the rest of the run.
        for (const bool right : {false, true}) {
            std::unique_ptr<BrowserWidget> browser(createWebEngineBrowser(nullptr));
            Recorder rec(*browser);
            int asked = 0;
            // The first call answers with credentials; any later call returns nullopt, which ends
            // the exchange. With the wrong password the server sees the bare request and the one
            // retry, then the engine reports 401.
            browser->onAuthentication = [&](const std::string&) -> std::optional<BrowserCredentials> {
                if (asked++ > 0) return std::nullopt;
                return BrowserCredentials{"user", right ? "pass" : "wrong"};
            };
            const int before = server.requestsFor("/secret.html");
            browser->navigate({server.url("/secret.html"), {}, {}, {}});
            if (right) {
                QTRY_VERIFY_WITH_TIMEOUT(rec.completedWith(server.url("/secret.html")), 15000);
                QCOMPARE(evaluated(*browser, "document.body.innerText"), QStringLiteral("inside"));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!rec.errors.empty(), 15000);
                QCOMPARE(rec.errors.front().second, 401);
            }
            QTest::qWait(300);
            // Either way the server sees exactly two requests: the first gets 401, and the retry
            // with credentials gets 200 or 401.
            QCOMPARE(server.requestsFor("/secret.html") - before, 2);
        }
    }

    void theDocumentPrintsToPdfSavesAsPageAndPictureAndTakesATextSize() {
        test::LocalHttpServer server;
        server.server().Get("/long.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>L</title></head><body style='margin:0'>"
                            "<div style='height:20000px;background:#39c'>long</div></body></html>",
                            "text/html");
        });
        server.start();
        test::TempHome home;
        std::unique_ptr<BrowserWidget> browser(createWebEngineBrowser(nullptr));
        browser->resize(400, 300);
        browser->show();
        Recorder rec(*browser);
        browser->navigate({server.url("/long.html"), {}, {}, {}});
        QTRY_VERIFY_WITH_TIMEOUT(rec.completedWith(server.url("/long.html")), 15000);

        // Starts an operation with a completion callback and polls up to 300 times 100 ms, 30
        // seconds; no callback yields false.
        auto waitFor = [](auto start) {
            std::optional<bool> result;
            start([&](bool ok) { result = ok; });
            for (int i = 0; i < 300 && !result; ++i) QTest::qWait(100);
            return result.value_or(false);
        };
        const std::string pdf = home.file("page.pdf").string();
        QVERIFY(waitFor([&](auto done) { browser->printToPdf(pdf, done); }));
        QVERIFY(std::filesystem::file_size(pdf) > 0);
        const std::string saved = home.file("page.html").string();
        QVERIFY(waitFor([&](auto done) { browser->savePage(saved, done); }));
        QVERIFY(std::filesystem::file_size(saved) > 0);

        // The whole page, cut at the longest side allowed.
        const std::string jpeg = home.file("page.jpg").string();
        QVERIFY(waitFor([&](auto done) { browser->saveImage(jpeg, done); }));
        const QImage picture(QString::fromStdString(jpeg));
        // The page is 20000 pixels tall, so the picture stops at the allowed side, while its width
        // stays the 400-pixel widget width.
        QCOMPARE(picture.height(), kMaxCaptureSide);
        QCOMPARE(picture.width(), 400);

        // Text size 4 gives a 24px body font and 0 gives 12px; each is polled up to 75 times 200
        // ms because the style applies asynchronously.
        for (const auto& [size, pixels] : {std::pair{4, "24px"}, std::pair{0, "12px"}}) {
            browser->setTextSize(size);
            QCOMPARE(browser->textSize(), size);
            QString now;
            for (int i = 0; i < 75 && now != QLatin1String(pixels); ++i) {
                QTest::qWait(200);
                now = evaluated(*browser, "getComputedStyle(document.body).fontSize");
            }
            QCOMPARE(now, QLatin1String(pixels));
        }
    }

    void offlineSendsNothingAndTheZoomAnswersWhatItApplied() {
        test::LocalHttpServer server;
        serve(server);
        server.start();
        std::unique_ptr<BrowserWidget> browser(createWebEngineBrowser(nullptr));
        Recorder rec(*browser);
        DownloadControl offline;
        offline.offline = true;
        // With offline set, navigation fails without a single request reaching the loopback
        // server.
        browser->setDownloadControl(offline);
        browser->navigate({server.url("/a.html"), {}, {}, {}});
        QTRY_VERIFY_WITH_TIMEOUT(!rec.errors.empty(), 15000);
        QVERIFY(server.requests().empty());

        // setZoom returns the value it applied, clamped to 25 through 500: 1000 gives 500 and 10
        // gives 25.
        QCOMPARE(browser->setZoom(40), 40);
        QCOMPARE(browser->setZoom(1000), 500);
        QCOMPARE(browser->setZoom(10), 25);
    }
};

// A custom main calls prepareWebEngine before QApplication is constructed, which QTEST_MAIN would
// not allow.
int main(int argc, char** argv) {
    prepareWebEngine();
    QApplication app(argc, argv);
    BrowserEventsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "browser_events_test.moc"
