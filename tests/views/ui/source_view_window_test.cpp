/*
 * Tests the main window's source view on the views site fixture, while a local HTTP server on the
 * fixture's port 8631 serves sub/b.html again as kPageB. Each test gets a fresh temporary program
 * folder, server and window. init copies and loads the fixture, starts the server, then opens the
 * saved data; cleanup tears them down in reverse order. Tests open a source through the folder
 * pane's button, openSource or openLinkFrom. They then read the editor, the link lists, their
 * captions and the status texts, and for a local file they edit and save it.
 */
#include <QListWidget>
#include <QtTest>
#include <fstream>

#include "app/ui/main_window.h"
#include "common/linefile.h"
#include "support/http_test_server.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/ui/folder_pane.h"
#include "views/ui/source_editor.h"
#include "views/ui/source_view.h"
#include "views/views_site.h"

using namespace corvane;

namespace {

// sub/b.html as the crawl saw it.
const std::string kPageB =
    "<html><head><title>B</title></head><body><a href=\"../a.html\">A</a><img src=\"../img/logo.png\">"
    "<a href=\"deep/c.html\">C</a> <a href=\"deep/notes.txt\">N</a></body></html>";

// Returns the text of every row in list order, so an empty-list placeholder row shows up as an
// entry.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

// The source view on the crawled site, served again on its own port.
class SourceViewWindowTest : public QObject {
    Q_OBJECT

private:
    // Temporary program folder holding the fixture copy and, for the save test, a local page. It
    // is deleted after the server and window.
    test::TempHome* home_ = nullptr;
    test::ScriptedPrompter prompter_;
    // Stands in for the crawled host while the tests run, and records the requests it receives.
    test::LocalHttpServer* server_ = nullptr;
    MainWindow* window_ = nullptr;

    // Opens b.html's source, then polls up to 500 times at 20 ms, about ten seconds. The comma
    // expression refreshes view on each round until it is visible and holds the page title. The
    // last view is returned whether or not it got there, so callers must still verify it.
    SourceView* openB() {
        window_->openSource(test::kViewsHost + "/sub/b.html", {});
        SourceView* view = nullptr;
        for (int i = 0; i < 500 && !(view = window_->sourceView(), view && view->isVisible() &&
                                                                      view->editor()->text().contains("<title>B"));
             ++i)
            QTest::qWait(20);
        return view;
    }

private slots:
    void init() {
        home_ = new test::TempHome;
        SiteModel scratch;
        QVERIFY(test::loadViewsSite(home_->path(), scratch).loaded());
        server_ = new test::LocalHttpServer;
        // The only route served: /sub/b.html answers with kPageB. Other paths of the fixture are
        // not served.
        server_->server().Get("/sub/b.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPageB, "text/html");
        });
        server_->start(8631);
        // kViewsHost fixes port 8631, so a server bound elsewhere would not be reached by the
        // fixture's addresses.
        QVERIFY(server_->port() == 8631);
        MainWindowOptions o;
        o.folder = home_->path();
        o.prompter = &prompter_;
        window_ = new MainWindow(std::move(o));
        window_->show();
        QVERIFY(window_->openSavedData("_TemporaryData"));
    }
    void cleanup() {
        delete window_;
        delete server_;
        delete home_;
    }

    void theSourceButtonShowsTheSourceAndItsLinks() {
        FolderPane* pane = window_->folderPane();
        QVERIFY(pane->selectAddress(test::kViewsHost + "/sub/b.html"));
        QAction* source = pane->fileBarAction(FileBarButton::Source);
        QVERIFY(source->isEnabled());
        source->trigger();
        SourceView* view = nullptr;
        // The source is fetched asynchronously, so the wait allows up to ten seconds for the title
        // to arrive.
        QTRY_VERIFY_WITH_TIMEOUT((view = window_->sourceView()) && view->editor()->text().contains("<title>B"), 10000);
        QCOMPARE(view->windowTitle(), QString::fromStdString(test::kViewsHost + "/sub/b.html"));
        QCOMPARE(view->sourceTabTitle(), QStringLiteral("ソース + リンク先一覧"));
        // The outer list resolves "../a.html" against sub/b.html to the host's a.html.
        const QStringList outer = entries(view->linkList(LinkToList::Outer));
        QVERIFY2(outer.contains(QString::fromStdString(test::kViewsHost + "/a.html")), qPrintable(outer.join(',')));
        // The one image is the page's only resource, listed by its resolved address.
        QCOMPARE(entries(view->linkList(LinkToList::Resources)),
                 QStringList{QString::fromStdString(test::kViewsHost + "/img/logo.png")});
        // With no in-page anchors, the list holds the none placeholder as its single row.
        QCOMPARE(entries(view->linkList(LinkToList::InPage)), QStringList{QStringLiteral("（なし）")});
        // The request named a linking page of the site as its referrer
        // (the site report asks the same server for its start address).
        std::string referrer = "(no request)";
        // Keeps the Referer of the last request for /sub/b.html. "(no request)" stays if none
        // came, and is printed if the check fails.
        for (const auto& seen : server_->requests())
            if (seen.target == "/sub/b.html") referrer = seen.value("Referer");
        QVERIFY2(QString::fromStdString(referrer).startsWith(QString::fromStdString(test::kViewsHost)), referrer.c_str());
    }

    void aDoubleClickedEntryIsSelectedInTheSource() {
        SourceView* view = openB();
        QVERIFY(view);
        QListWidget* resources = view->linkList(LinkToList::Resources);
        resources->setCurrentRow(0);
        // Emitting the signal directly stands in for a real double-click on row 0.
        emit resources->itemDoubleClicked(resources->item(0));
        // The selection in the source is the link as written in the page, relative, not the
        // resolved address the list shows.
        QCOMPARE(view->editor()->selectedText(), QStringLiteral("../img/logo.png"));
        // The caption counts the selected entry against the total, 1 of 1.
        QCOMPARE(view->listCaption(LinkToList::Resources), QStringLiteral("ページ内リソース (1/1)"));

        // The pointer over a known link names it; over plain text nothing.
        const std::string text = view->editor()->utf8Text();
        // Two characters into "deep/c.html" is inside that link. It is named by its address
        // resolved against sub/b.html.
        view->pointAt(text.find("deep/c.html") + 2);
        QCOMPARE(QString::fromStdString(view->pointedLink()), QString::fromStdString(test::kViewsHost + "/sub/deep/c.html"));
        // Inside the body tag, which is no link, the pointed link is empty.
        view->pointAt(text.find("<body>") + 2);
        QVERIFY(view->pointedLink().empty());
    }

    void exportsWriteTheListInCodePage932() {
        SourceView* view = openB();
        QVERIFY(view);
        const QString file = QString::fromStdString(home_->file("resources.html").string());
        QVERIFY(view->exportList(LinkToList::Resources, false, false, "html", file));
        const std::string bytes = readFileBytes(file.toStdString());
        // The exported file uses CR LF line ends.
        QVERIFY(bytes.find("\r\n") != std::string::npos);
        // The fifth line, index 4, decoded from CP932, is the title naming the page address.
        const std::string text = splitCp932Lines(bytes).at(4);
        QCOMPARE(QString::fromStdString(text),
                 QStringLiteral("<TITLE>%1/sub/b.html のページ内リソース一覧</TITLE>").arg(QString::fromStdString(test::kViewsHost)));
        // "（なし）" is nothing to export.
        QVERIFY(!view->exportList(LinkToList::InPage, false, false, "csv", file + ".csv"));
    }

    void anAddressNoPageLinksListsNone() {
        // An address no page links to still opens the view, with its link-from tab active.
        window_->openLinkFrom(test::kViewsHost + "/never-linked.html");
        SourceView* view = window_->sourceView();
        QVERIFY(view && view->isVisible() && view->linkFromTabActive());
        QCOMPARE(entries(view->linkFromList()), QStringList{QStringLiteral("（なし）")});
        // The status counts the entries, 0 here, since the placeholder row is not data.
        QCOMPARE(view->statusText(0), QStringLiteral("0個のデータ"));

        window_->openLinkFrom(test::kViewsHost + "/sub/deep/c.html");
        // c.html is linked only from b.html, so the list and the count of 1 reflect that.
        QCOMPARE(entries(view->linkFromList()), QStringList{QString::fromStdString(test::kViewsHost + "/sub/b.html")});
        QCOMPARE(view->statusText(0), QStringLiteral("1個のデータ"));
    }

    void anUnreachableAddressShowsThePlaceholder() {
        // Port 1 on the loopback address is not served, so the fetch fails.
        window_->openSource("http://127.0.0.1:1/gone.html", {});
        QTRY_VERIFY_WITH_TIMEOUT(window_->sourceView() && window_->sourceView()->isVisible(), 10000);
        // On a failed fetch the editor shows the unavailable placeholder text in place of a
        // source.
        QCOMPARE(window_->sourceView()->editor()->text(), QStringLiteral("(ソースを取得できません。)"));
    }

    void savingAChangedLocalFileOverwritesIt() {
        const std::filesystem::path file = home_->file("local.html");
        // Written in binary mode so the CR LF bytes stay exactly as given.
        std::ofstream(file, std::ios::binary) << "<p>old</p>\r\n";
        window_->openSource(file.string(), {});
        SourceView* view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((view = window_->sourceView()) && view->editor()->text().contains("old"), 10000);
        // In "<p>old</p>" positions 3 to 6 span "old", so the replacement gives "<p>new</p>".
        view->editor()->SendScintilla(QsciScintilla::SCI_SETSEL, 3UL, 6L);
        view->editor()->replaceSelectedText(QStringLiteral("new"));
        QVERIFY(view->editor()->isModified());
        // Status slot 1 shows the modified mark while there are unsaved edits.
        QCOMPARE(view->statusText(1), QStringLiteral("変更"));
        QVERIFY(view->saveSource());
        // Saving rewrites the file byte for byte, keeping the CR LF ending, and clears both the
        // modified flag and its mark.
        QCOMPARE(readFileBytes(file), std::string("<p>new</p>\r\n"));
        QVERIFY(!view->editor()->isModified());
        QCOMPARE(view->statusText(1), QString());
    }
};

QTEST_MAIN(SourceViewWindowTest)
#include "source_view_window_test.moc"
