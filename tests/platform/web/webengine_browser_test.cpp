// The start tab on the web engine: what it lists, and which links act as
// program commands.
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "app/ui/main_window.h"
#include "common/ini.h"
#include "platform/web/webengine_browser.h"
#include "support/browser_waits.h"
#include "support/http_test_server.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"

using namespace corvane;
using test::becomes;
using test::evaluated;
using test::pageShows;

class WebEngineBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void startPageListsSavedDataAndOnlyItsMarkersAreCommands() {
        test::TempHome home;
        std::filesystem::create_directories(home.path() / "サンプル");
        IniFile ini(home.file("CORVX.ini"));
        // The saved data section maps the name to its folder, and the name's own section holds its
        // URL and last update.
        ini.writeString("saved data", "サンプル", (home.path() / "サンプル").string());
        ini.writeString("サンプル", "URL", "http://example.test/%E6%97%A5%E6%9C%AC/");
        ini.writeString("サンプル", "Update", "2026/01/02 03:04:05");

        test::LocalHttpServer server;
        server.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            // The served page uses a marker as a plain href, and the server also answers that path
            // so following it loads a page.
            res.set_content("<html><body><a id=\"m\" href=\"CORVX01X\">settings</a></body></html>", "text/html");
        });
        server.server().Get("/CORVX01X", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>plain page</body></html>", "text/html");
        });
        server.start();

        test::ScriptedPrompter prompter;
        MainWindowOptions o;
        o.folder = home.path();
        o.prompter = &prompter;
        // The window gets a real web engine browser instead of its default.
        o.browserFactory = [](QWidget* parent) { return createWebEngineBrowser(parent); };
        MainWindow window(std::move(o));
        // Each emitted internalCommand is recorded with its arguments, so commands[i][0] is the
        // text of the i-th command.
        QSignalSpy commands(&window, &MainWindow::internalCommand);
        window.show();
        BrowserWidget& start = *window.startBrowser();

        // The name from the cp932 file and the address in display form.
        QVERIFY(pageShows(start, QStringLiteral("サンプル")));
        QVERIFY(pageShows(start, QStringLiteral("http://example.test/日本/")));
        QCOMPARE(evaluated(start, "document.querySelector('a.list').getAttribute('title')"),
                 QStringLiteral("最終更新：2026/01/02 03:04:05"));

        // Clicking a marker link on the start page emits the href text as a command instead of
        // navigating.
        evaluated(start, "document.querySelector('a[href=\"CORVX04X\"]').click(); 1");
        QTRY_COMPARE_WITH_TIMEOUT(commands.count(), 1, 10000);
        QCOMPARE(commands[0][0].toString(), QStringLiteral("CORVX04X"));

        // A name outside ASCII comes back whole from its escaped marker.
        evaluated(start, "document.querySelector('a.list').click(); 1");
        QTRY_COMPARE_WITH_TIMEOUT(commands.count(), 2, 10000);
        // The command text carries the name as written in the ini, not its percent-escaped form.
        QCOMPARE(commands[1][0].toString(), QStringLiteral("CORVX03Xサンプルzzz"));

        // The same link on a served page is an ordinary link to that server.
        NavigateRequest served;
        served.address = server.url("/page.html");
        start.navigate(served);
        QVERIFY(pageShows(start, QStringLiteral("settings")));
        evaluated(start, "document.getElementById('m').click(); 1");
        QVERIFY(pageShows(start, QStringLiteral("plain page")));
        // The browser really followed the link to the server's path.
        QCOMPARE(QString::fromStdString(start.currentAddress()), QString::fromStdString(server.url("/CORVX01X")));
        // The count is still two: a marker acts as a command only on the start page.
        QCOMPARE(commands.count(), 2);
    }
};

int main(int argc, char** argv) {
    prepareWebEngine();
    QApplication app(argc, argv);
    WebEngineBrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webengine_browser_test.moc"
