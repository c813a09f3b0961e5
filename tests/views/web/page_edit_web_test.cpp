// Edit mode on the web engine: a Shift-JIS local page with its images
// cleared by the preview, edited with the tool bar, saved over its file and
// left by the next navigation.
#include <QApplication>
#include <QImage>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>

#include "common/encoding.h"
#include "platform/web/webengine_browser.h"
#include "support/browser_waits.h"
#include "support/temp_home.h"
#include "views/page_edit.h"
#include "views/ui/page_edit_bar.h"
#include "views/ui/preview_pane.h"

using namespace corvane;
using test::becomes;
using test::evaluated;
using test::pageShows;

namespace {

// Builds a request with only the address set; every other field keeps its default.
NavigateRequest request(std::string address) {
    NavigateRequest r;
    r.address = std::move(address);
    return r;
}

// Converts UTF-8 text to CP932 bytes, so expected file contents can be compared byte for byte.
std::string sjis(const std::string& utf8) { return fromUtf8(utf8, "CP932"); }

// Builds an encoded file URL. The space in "edit page.html" becomes %20.
std::string fileAddress(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toEncoded().toStdString();
}

// Every line ends in CR LF, and no CR stands alone.
bool crLfOnly(const std::string& bytes) {
    // Every LF must follow a CR, and every CR must precede an LF. The final check also requires
    // the last line to end in CR LF, so "a\r\nb" and an empty string both fail.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    }
    return bytes.ends_with("\r\n");
}

// "表" and "ソ" end in the byte of a backslash in Shift-JIS.
const std::string kPage =
    "<!DOCTYPE html>\n"
    "<html>\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
    "<title>編集テスト</title>\n"
    "</head>\n<body>\n"
    "<p id=\"t\">日本語のページ</p>\n"
    "<p>表示とソース</p>\n"
    "<img src=\"x.png\">\n"
    "</body>\n</html>\n";

// Turns each LF into CR LF. A CR already present is kept, so "\r\n" would become "\r\r\n".
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

}  // namespace

class PageEditWebTest : public QObject {
    Q_OBJECT

private slots:
    void aClearedShiftJisPageKeepsItsBytesFormAndImagesWhenSaved() {
        test::TempDir dir;
        const auto page = dir.path() / "edit page.html";
        const auto other = dir.path() / "other.html";
        // The page is stored in CP932 with CR LF line ends, which the save must keep.
        test::writeFileBytes(page, sjis(withCrLf(kPage)));
        test::writeFileBytes(other, "<html><body>other</body></html>");
        // A real 4×4 image, so a natural width of 4 proves it loaded, both before clearing and
        // after reopening.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QString::fromStdString((dir.path() / "x.png").string())));

        // The preview with its bar, as the window places it.
        QWidget window;
        auto* pane = new PreviewPane(createWebEngineBrowser(nullptr));
        BrowserWidget& browser = *pane->browser();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(pane);
        PageEditBar& bar = *pane->editBar();
        // Any error the bar would show fails the test with its text.
        bar.showError = [](const QString& text) { QFAIL(qPrintable(text)); };
        window.resize(800, 600);
        window.show();

        pane->show(fileAddress(page), "");
        QVERIFY(becomes(browser, "document.getElementById('t') ? document.getElementById('t').textContent : ''",
                        QStringLiteral("日本語のページ")));
        QVERIFY(becomes(browser, "document.images[0].complete && document.images[0].naturalWidth", QStringLiteral("4")));
        // Clearing the images empties their src in the live page. The saved file must still name
        // x.png.
        pane->toggleImages();
        QVERIFY(becomes(browser, "document.images[0].getAttribute('src')", QString()));
        // A frame label as the preview writes it, which a save must leave out.
        evaluated(browser, "(function(){var d=document.createElement('div');d.id='CORVX';d.textContent='label';"
                           "document.body.insertBefore(d,document.body.firstChild);return 1})()");

        // Entering edit mode switches the document's designMode on.
        bar.enter();
        QVERIFY(bar.active());
        QVERIFY(becomes(browser, "document.designMode", QStringLiteral("on")));
        // The keys go to the document.
        QVERIFY(QTest::qWaitForWindowActive(&window, 20000));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() && browser.isAncestorOf(QApplication::focusWidget()), 20000);

        // Selects the first three characters of the first paragraph as the range the bold button
        // acts on.
        QCOMPARE(evaluated(browser, "(function(){var t=document.getElementById('t').firstChild,r=document.createRange();"
                                    "r.setStart(t,0);r.setEnd(t,3);var s=getSelection();s.removeAllRanges();s.addRange(r);"
                                    "return s.toString()})()"),
                 QStringLiteral("日本語"));
        bar.action(QStringLiteral("太字"))->trigger();
        QVERIFY(becomes(browser, "document.getElementById('t').innerHTML", QStringLiteral("<b>日本語</b>のページ")));

        // The page's own undo and redo, with the buttons following them.
        QAction* undo = bar.action(QStringLiteral("元に戻す"));
        QAction* redo = bar.action(QStringLiteral("繰り返し"));
        undo->trigger();
        QVERIFY(becomes(browser, "document.getElementById('t').innerHTML", QStringLiteral("日本語のページ")));
        // After undo, only redo is enabled; that shows the buttons follow the page's own undo
        // stack.
        QTRY_VERIFY_WITH_TIMEOUT(redo->isEnabled() && !undo->isEnabled(), 20000);
        redo->trigger();
        QVERIFY(becomes(browser, "document.getElementById('t').innerHTML", QStringLiteral("<b>日本語</b>のページ")));
        QTRY_VERIFY_WITH_TIMEOUT(undo->isEnabled() && !redo->isEnabled(), 20000);

        QSignalSpy saved(&bar, &PageEditBar::saved);
        // The save action is found by the caption pageedit defines, not by a literal.
        bar.action(QString::fromUtf8(pageedit::kSaveCaption.data(), pageedit::kSaveCaption.size()))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 20000);
        // Saving leaves edit mode on.
        QVERIFY(bar.active());

        const std::string bytes = test::readFileBytes(page);
        QVERIFY2(crLfOnly(bytes), bytes.c_str());
        // The bold edit is saved in CP932 bytes inside the paragraph.
        QVERIFY(bytes.find("<b>" + sjis("日本語") + "</b>" + sjis("のページ")) != std::string::npos);
        // The line with the characters ending in a backslash byte is saved intact.
        QVERIFY(bytes.find(sjis("<p>表示とソース</p>")) != std::string::npos);
        QVERIFY(bytes.find(sjis("<title>編集テスト</title>")) != std::string::npos);
        QVERIFY(bytes.starts_with("<!DOCTYPE html>\r\n"));
        // The image src is saved as the page had it, not as the preview cleared it.
        QVERIFY(bytes.find("<img src=\"x.png\">") != std::string::npos);
        QVERIFY(bytes.find(std::string(pageedit::kClearedImageAttribute)) == std::string::npos);
        // Neither the marker attribute of a cleared image nor the inserted frame label, by id or
        // by text, reaches the file.
        QVERIFY(bytes.find("CORVX") == std::string::npos);
        QVERIFY(bytes.find("label") == std::string::npos);

        // Typing still goes to the document after saving.
        evaluated(browser, "(function(){var p=document.getElementById('t').nextElementSibling,r=document.createRange();"
                           "r.setStart(p.firstChild,2);r.collapse(true);var s=getSelection();s.removeAllRanges();"
                           "s.addRange(r);return 1})()");
        // Offset 2 in the second paragraph falls after its first two characters, so "xy" lands
        // there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
        QVERIFY(becomes(browser, "document.getElementById('t').nextElementSibling.textContent",
                        QStringLiteral("表示xyとソース")));
        // Two backspaces remove "xy", which shows editing still works after the save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QVERIFY(becomes(browser, "document.getElementById('t').nextElementSibling.textContent",
                        QStringLiteral("表示とソース")));

        // A navigation ends the mode; the page shows the saved change.
        browser.navigate(request(fileAddress(other)));
        QVERIFY(becomes(browser, "document.body ? document.body.textContent : ''", QStringLiteral("other")));
        QVERIFY(!browser.designMode());
        QVERIFY(!bar.active());
        QVERIFY(bar.isHidden());
        QCOMPARE(evaluated(browser, "document.designMode"), QStringLiteral("off"));

        // Reopening the file shows the saved bold text, read as Shift_JIS, with its image loading
        // again.
        pane->show(fileAddress(page), "");
        QVERIFY(becomes(browser, "document.getElementById('t') ? document.getElementById('t').innerHTML : ''",
                        QStringLiteral("<b>日本語</b>のページ")));
        QCOMPARE(evaluated(browser, "document.characterSet"), QStringLiteral("Shift_JIS"));
        QVERIFY(becomes(browser, "document.images[0].complete && document.images[0].naturalWidth", QStringLiteral("4")));
    }
};

int main(int argc, char** argv) {
    // Called before the QApplication is constructed, which Qt WebEngine set-up requires.
    prepareWebEngine();
    QApplication app(argc, argv);
    PageEditWebTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "page_edit_web_test.moc"
