// The images tab on the web engine: its links are the engine's unknown
// schemes ("Image:", "ppp:", "root:"), caught before anything leaves.
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "platform/web/webengine_browser.h"
#include "support/browser_waits.h"
#include "views/ui/image_gallery_pane.h"

using namespace corvane;
using test::becomes;
using test::evaluated;
using test::pageShows;

class GalleryWebTest : public QObject {
    Q_OBJECT
private slots:
    void linksPageAndShowImagesWithoutLeavingTheProgram() {
        // The web engine browser is passed to the pane at construction. A shown window lets the
        // engine render the page the links are clicked on.
        ImageGalleryPane pane(createWebEngineBrowser(nullptr));
        pane.resize(900, 700);
        pane.show();
        std::vector<GalleryImage> images;
        for (int i = 0; i < 41; ++i) images.push_back({"http://h.test/i" + std::to_string(100 + i) + ".png", "", "10"});
        pane.setImages(images);
        BrowserWidget& browser = *pane.browser();
        // The first of three pages for 41 images shows items 1 to 20.
        QVERIFY(pageShows(browser, QStringLiteral("41件中1～20件を表示")));

        // The link is clicked by script in the page, so the engine's own navigation to the unknown
        // "ppp:" scheme is what the pane must catch. The trailing 1 gives the script a plain
        // result.
        evaluated(browser, "Array.from(document.links).find(a => a.getAttribute('href') === 'ppp:3').click(); 1");
        QVERIFY(pageShows(browser, QStringLiteral("41件中41～41件を表示")));
        // Page "ppp:3" is index 2, holding only the 41st image.
        QCOMPARE(pane.page(), std::size_t(2));

        QSignalSpy image(&pane, &ImageGalleryPane::imageRequested);
        QSignalSpy source(&pane, &ImageGalleryPane::sourcePageRequested);
        // On the last page the only image is i140.png, so its "Image:" link carries that address.
        evaluated(browser, "Array.from(document.links).find(a => a.getAttribute('href').startsWith('Image:')).click(); 1");
        QTRY_COMPARE_WITH_TIMEOUT(image.count(), 1, 10000);
        QCOMPARE(image[0][0].toString(), QStringLiteral("http://h.test/i140.png"));
        // The "root:" link carries the image address as well, not the address of a using page.
        evaluated(browser, "Array.from(document.links).find(a => a.getAttribute('href').startsWith('root:')).click(); 1");
        QTRY_COMPARE_WITH_TIMEOUT(source.count(), 1, 10000);
        QCOMPARE(source[0][0].toString(), QStringLiteral("http://h.test/i140.png"));
        // Still the gallery's own page.
        QVERIFY(pageShows(browser, QStringLiteral("41件中41～41件を表示")));
    }
};

int main(int argc, char** argv) {
    // Called before the QApplication is constructed, which Qt WebEngine set-up requires.
    prepareWebEngine();
    QApplication app(argc, argv);
    GalleryWebTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gallery_web_test.moc"
