/*
 * Tests addressUrl and openWithDesktop with Qt Test. A data-driven case compares the fully encoded
 * URL built from each address: a web address keeps its escapes as given, while a local path
 * becomes a file URL with blanks, percent signs and non-ASCII bytes percent-encoded. A second case
 * installs DesktopStandIn as the URL handler for http, https and file, so QDesktopServices hands
 * it the URLs instead of the desktop. The case then checks that only absolute addresses are
 * opened, and in the order given.
 */
#include <QDesktopServices>
#include <QtTest>

#include "platform/ui/desktop_open.h"

using namespace corvane;

// Takes the desktop's place for web and file addresses.
class DesktopStandIn : public QObject {
    Q_OBJECT
public:
    DesktopStandIn() {
        // The slot is named by the text "take", which must match the slot declared below or
        // QDesktopServices cannot call it.
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::setUrlHandler(scheme, this, "take");
    }
    ~DesktopStandIn() override {
        // Unsetting on destruction keeps no handler registered that points at a destroyed object.
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;
public slots:
    void take(const QUrl& url) { urls << url; }
};

class DesktopOpenTest : public QObject {
    Q_OBJECT
private slots:
    void addressesBecomeTheUrlsTheyName_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        // Escapes of a web address stay as the server knows them.
        QTest::newRow("web, escaped") << "http://h.test/%E3%81%82.html?q=a%20b" << "http://h.test/%E3%81%82.html?q=a%20b";
        QTest::newRow("local, blank and percent") << "/tmp/a b%.html" << "file:///tmp/a%20b%25.html";
        QTest::newRow("local, Japanese") << "/tmp/資料.html" << "file:///tmp/%E8%B3%87%E6%96%99.html";
    }
    void addressesBecomeTheUrlsTheyName() {
        QFETCH(QString, address);
        QFETCH(QString, url);
        QCOMPARE(addressUrl(address.toStdString()).toString(QUrl::FullyEncoded), url);
    }

    void onlyAddressesWithAKindReachTheDesktop() {
        DesktopStandIn desktop;
        QVERIFY(openWithDesktop("https://h.test/p.html"));
        QVERIFY(openWithDesktop("/tmp/x.html"));
        QVERIFY(!openWithDesktop(""));
        QVERIFY(!openWithDesktop("relative/x.html"));
        // The empty and relative addresses returned false and added nothing, so exactly two URLs
        // arrive, in call order.
        QCOMPARE(desktop.urls, (QList<QUrl>{QUrl("https://h.test/p.html"), QUrl::fromLocalFile("/tmp/x.html")}));
    }
};

QTEST_MAIN(DesktopOpenTest)
#include "desktop_open_test.moc"
