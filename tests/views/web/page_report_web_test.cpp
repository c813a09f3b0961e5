// The page properties report on the web engine: what the preview's document
// holds, read by script, and links in the report handed to the preview.
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "platform/web/webengine_browser.h"
#include "support/browser_waits.h"
#include "support/http_test_server.h"
#include "views/ui/page_report_window.h"

using namespace corvane;
using test::pageShows;

class PageReportWebTest : public QObject {
    Q_OBJECT
private slots:
    // The served page has a known expected value for every report field: entity-encoded title and
    // meta description, one inline style and one inline script, an H1 holding only an image with
    // alt text, a second H1, an empty H2, one B and non-ASCII body text.
    void readsTheDocumentAndWritesTheReport() {
        test::LocalHttpServer server;
        server.server().Get("/p.html", [](const httplib::Request&, httplib::Response& res) {
            // The content type names utf-8, which is what the charset field is later expected to
            // report, and it keeps the Japanese body text intact for the source check.
            res.set_content("<html><head><title>A &lt;b&gt; &amp; C</title>"
                            "<meta name=\"Description\" content=\"about &lt;x&gt;\">"
                            "<style>p{color:red}</style><script>var x = 1;</script></head>"
                            "<body><h1><img src=\"none.png\" alt=\"Logo\"></h1><h1>Second</h1><h2></h2>"
                            "<p>本文 テキスト</p><b>bold</b></body></html>",
                            "text/html; charset=utf-8");
        });
        server.start();
        BrowserWidget* preview = createWebEngineBrowser(nullptr);
        preview->resize(800, 600);
        preview->show();
        preview->navigate({server.url("/p.html"), {}, {}, {}});
        // Collection starts only after the body text is visible, so the script reads the loaded
        // document rather than an empty one.
        QVERIFY(pageShows(*preview, QStringLiteral("本文")));

        std::optional<PageReportData> data;
        // The frame list is passed in by the caller, since this page has no frames, and it is
        // expected back unchanged in data->frames. The result arrives through the callback at a
        // later time, so the optional is polled with a timeout instead of being read at once.
        collectPageReportData(*preview, {"[left] http://h.test/left.html"}, [&](PageReportData d) { data = std::move(d); });
        QTRY_VERIFY_WITH_TIMEOUT(data.has_value(), 15000);
        QCOMPARE(QString::fromStdString(data->title), QStringLiteral("A <b> & C"));
        QCOMPARE(QString::fromStdString(data->address), QString::fromStdString(server.url("/p.html")));
        QCOMPARE(QString::fromStdString(data->charset), QStringLiteral("utf-8"));
        QCOMPARE(data->scripts, std::size_t(1));
        QCOMPARE(data->styleSheets, std::size_t(1));
        QCOMPARE(QString::fromStdString(data->metaDescription.value_or("-")), QStringLiteral("about <x>"));
        QVERIFY(!data->metaKeywords.has_value());
        // H1: the image's alt, then text; H2 empty but counted; B once.
        QCOMPARE(data->elements[0].size(), std::size_t(2));
        QVERIFY(data->elements[0][0].fromAlt);
        QCOMPARE(QString::fromStdString(data->elements[0][0].text), QStringLiteral("Logo"));
        QCOMPARE(QString::fromStdString(data->elements[0][1].text), QStringLiteral("Second"));
        QCOMPARE(data->elements[1].size(), std::size_t(1));
        QVERIFY(data->elements[1][0].text.empty());
        QCOMPARE(data->elements[8].size(), std::size_t(1));
        QVERIFY(QString::fromStdString(data->source).contains(QStringLiteral("本文")));
        QCOMPARE(data->frames, std::vector<std::string>{"[left] http://h.test/left.html"});

        // The report window shows the collected data in its own browser, separate from the
        // preview.
        PageReportWindow report(createWebEngineBrowser(nullptr));
        report.show();
        report.showReport(*data);
        // No Last-Modified: the engine reports now, which the report calls unknown.
        QVERIFY(QString::fromStdString(report.reportHtml()).contains(QStringLiteral("  (不明)")));
        // The title appears decoded in the rendered report, and the H1 entry that came from the
        // image is shown with the alt-attribute prefix.
        QVERIFY(pageShows(*report.browser(), QStringLiteral("A <b> & C")));
        QVERIFY(pageShows(*report.browser(), QStringLiteral("[ALT属性] Logo")));

        // The first link in the report is the frame entry. Clicking it should emit
        // previewRequested once, carrying the frame address without its "[left] " label.
        QSignalSpy preview2(&report, &PageReportWindow::previewRequested);
        test::evaluated(*report.browser(), "document.links[0].click(); 1");
        QTRY_COMPARE_WITH_TIMEOUT(preview2.count(), 1, 10000);
        QCOMPARE(preview2[0][0].toString(), QStringLiteral("http://h.test/left.html"));
        // The preview was created with no parent, so the test deletes it itself. The report window
        // lives on the stack.
        delete preview;
    }
};

int main(int argc, char** argv) {
    // The engine is prepared before the QApplication is constructed.
    prepareWebEngine();
    QApplication app(argc, argv);
    PageReportWebTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "page_report_web_test.moc"
