// The preview tab's rules on the light text browser: what it requests,
// pop-ups, the error page, history lists, zoom, captions and markers; and,
// inside the main window, the shown page tied to the tree and the lists.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "app/ui/main_window.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/folder_pane.h"
#include "views/ui/image_gallery_pane.h"
#include "views/ui/redirect_list_view.h"
#include "views/preview_captions.h"
#include "views/ui/preview_pane.h"
#include "views/ui/site_list_view.h"
#include "views/views_site.h"

using namespace corvane;

namespace {

// Emits aboutToShow before reading, so a menu that fills its entries in an aboutToShow handler has
// them in place when the actions are read. Separators are skipped, so the list holds only the
// texts of the entries a user could pick.
QStringList menuTexts(QMenu* menu) {
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

// Returns the first action whose text matches exactly, mnemonic ampersands included. It returns
// nullptr when no entry matches, and callers trigger the result directly.
QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

// Tests the preview pane on its own, driving a TextBrowserWidget. The test reads back that
// browser's requests, address and written pages, and raises its navigation, pop-up, failure and
// link events itself.
class PreviewPaneTest : public QObject {
    Q_OBJECT

private:
    // Created anew in each init and handed to the pane's constructor. cleanup deletes only pane_,
    // so the browser's lifetime goes with the pane that was given it.
    TextBrowserWidget* browser_ = nullptr;
    PreviewPane* pane_ = nullptr;

private slots:
    // Every test starts from a new browser and pane with the same settings: index.html as the
    // start address, a fixed agent, and post data that the first test shows is sent only with a
    // request for the start address itself.
    void init() {
        browser_ = new TextBrowserWidget;
        pane_ = new PreviewPane(browser_);
        PreviewSettings s;
        s.startAddress = "http://h.test/index.html";
        s.userAgent = "Agent/1";
        s.startPostData = "q=1";
        pane_->setSettings(s);
    }
    // Deleting the pane is the whole teardown; browser_ is not deleted separately.
    void cleanup() { delete pane_; }

    void requestsCarryTheAgentAndReferrerAndTheStartAddressItsPostData() {
        // An explicit referrer is passed through unchanged into the browser's request.
        pane_->show("http://h.test/a.html", "http://h.test/from.html");
        QCOMPARE(browser_->lastRequest().userAgent, std::string("Agent/1"));
        QCOMPARE(browser_->lastRequest().referer, std::string("http://h.test/from.html"));
        // With an empty referrer the request names the start address, index.html, as its referrer.
        pane_->show("http://h.test/b.html", "");
        QCOMPARE(browser_->lastRequest().referer, std::string("http://h.test/index.html"));
        // The start address itself is sent with the start post data "q=1" and an empty referrer,
        // not with itself as referrer.
        pane_->show("http://h.test/index.html", "");
        QCOMPARE(browser_->lastRequest().postData, std::string("q=1"));
        QVERIFY(browser_->lastRequest().referer.empty());
        // A local folder gets its index page.
        pane_->show("file:///srv/site/", "");
        QCOMPARE(browser_->currentAddress(), std::string("file:///srv/site/index.html"));
    }

    void aPopUpOnLoadIsBlockedAndAClickedOneShown() {
        pane_->show("http://h.test/a.html", "");
        // The second argument false stands for a pop-up opened on load. The pane blocks it: the
        // bar shows, the address is kept for later, and the browser stays on a.html.
        browser_->requestWindow("http://h.test/pop.html", false);
        QVERIFY(pane_->popupBarShown());
        QCOMPARE(pane_->blockedPopup(), QStringLiteral("http://h.test/pop.html"));
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/a.html"));

        // The next navigation hides the bar and forgets the address.
        browser_->completeWith("http://h.test/b.html", "B");
        QVERIFY(!pane_->popupBarShown());
        QVERIFY(pane_->blockedPopup().isEmpty());

        // With true, a clicked pop-up raises no bar. It opens in the same browser, so the current
        // address becomes pop.html.
        browser_->requestWindow("http://h.test/pop.html", true);
        QVERIFY(!pane_->popupBarShown());
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/pop.html"));

        // Without check_new_window an allowed web pop-up leaves for the desktop.
        PreviewSettings s = pane_->settings();
        // Turning checkNewWindow off changes where an allowed pop-up goes, from this browser to
        // the desktop.
        s.checkNewWindow = false;
        pane_->setSettings(s);
        QSignalSpy elsewhere(pane_, &PreviewPane::openElsewhereRequested);
        browser_->requestWindow("http://h.test/other.html", true);
        // The pop-up is handed off exactly once through openElsewhereRequested, and the preview
        // stays on pop.html.
        QCOMPARE(elsewhere.count(), 1);
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/pop.html"));
    }

    void aFailedPageShowsTheErrorPage() {
        pane_->show("http://h.test/missing.html", "");
        // Simulates a load of the shown address ending with HTTP status 404.
        browser_->fail("http://h.test/missing.html", 404);
        // The text browser runs no scripts: the page is written instead.
        QTRY_VERIFY(browser_->lastPage().find("(404 Not Found)") != std::string::npos);
        // The error page also repeats the failed address inside its own P element.
        QVERIFY(browser_->lastPage().find("<P>http://h.test/missing.html</P>") != std::string::npos);
        browser_->fail("http://h.test/gone.html", 200);
        // A status of 200 is not treated as a failure, so no error page naming gone.html is
        // written.
        QVERIFY(browser_->lastPage().find("gone") == std::string::npos);
    }

    void historyListsOnlyVisitedPagesAndTheCaptionFollowsTheTitle() {
        // A program page is written directly rather than navigated to. Its title does not become
        // the caption, which keeps the pane's default, and the page menu stays hidden.
        pane_->writeProgramPage("<HTML><HEAD><TITLE>Welcome to Corvane</TITLE></HEAD><BODY></BODY></HTML>");
        QCOMPARE(pane_->caption(), QStringLiteral("プレビュー"));
        QVERIFY(!pane_->pageMenuShown());
        pane_->show("http://h.test/a.html", "");
        // completeWith simulates the browser finishing a navigation to b.html, with "B | & C" as
        // the page title.
        browser_->completeWith("http://h.test/b.html", "B | & C");
        // The tab caption swaps the ASCII bar for a full-width one and doubles the ampersand, so
        // Qt shows a literal "&" instead of taking it as a mnemonic: "B | & C" becomes "B ｜ && C".
        QCOMPARE(pane_->caption(), QStringLiteral("B ｜ && C"));
        QVERIFY(pane_->pageMenuShown());
        // Once a served page is shown, the page menu appears and its button shows that page's
        // address.
        QCOMPARE(pane_->pageButton()->text(), QStringLiteral("http://h.test/b.html"));
        browser_->completeWith("http://h.test/c.html", "C");
        // Once on c.html, the back menu lists the newest entry first and numbers the entries with
        // mnemonics &1, &2. b.html appears by its title, with the bar kept but the ampersand
        // doubled. a.html, which never completed with a title, appears by its address. The program
        // page does not appear.
        const QStringList back = menuTexts(pane_->backMenu());
        QCOMPARE(back, (QStringList{QStringLiteral("&1 B | && C"), QStringLiteral("&2 http://h.test/a.html")}));
        // Choosing the second goes two steps.
        action(pane_->backMenu(), back[1])->trigger();
        // Triggering entry 2 moves the browser two steps back, skipping b.html, so it lands on
        // a.html.
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/a.html"));
    }

    void homeGoesBackToTheStartAddressOrShowsIt() {
        pane_->writeProgramPage("<HTML><HEAD><TITLE>Welcome to Corvane</TITLE></HEAD></HTML>");
        // The start address is visited first, so it sits in the back history when home() is
        // called.
        pane_->show("http://h.test/index.html", "");
        browser_->completeWith("http://h.test/a.html", "A");
        browser_->completeWith("http://h.test/b.html", "B");
        // Because index.html is in the back history, home() goes back to it instead of requesting
        // it again.
        pane_->home();
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/index.html"));
        // Going back keeps a.html and b.html as forward entries, so the forward history holds
        // exactly 2.
        QCOMPARE(browser_->forwardHistory(10).size(), std::size_t(2));
        // Never visited in this log: it is requested.
        PreviewSettings s = pane_->settings();
        // start.html was never visited in this history, so home() has no entry to go back to.
        s.startAddress = "http://h.test/start.html";
        pane_->setSettings(s);
        pane_->home();
        // With no history entry to return to, home() requests start.html as a new navigation.
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/start.html"));
    }

    void zoomStepsAndTheCaptionShowsTheValueApplied() {
        pane_->show("http://h.test/a.html", "");
        // Zoom menu entries are found by their exact text; "50%" sets an absolute value.
        action(pane_->zoomMenu(), QStringLiteral("50%"))->trigger();
        // The full-width minus entry steps down by ten, from 50 to 40.
        action(pane_->zoomMenu(), QStringLiteral("－10%"))->trigger();
        QCOMPARE(pane_->zoom(), 40);
        QCOMPARE(browser_->zoom(), 40);
        // The pane, the browser and the zoom button's label all report the same applied value, 40.
        QCOMPARE(pane_->findChild<QToolButton*>(QStringLiteral("ZoomButton"))->text(), QStringLiteral("40%"));
        // Five more down-steps would go below zero, but the zoom never falls under 25. From 40 it
        // goes to 30, and every later step leaves it at 25.
        for (int i = 0; i < 5; ++i) action(pane_->zoomMenu(), QStringLiteral("－10%"))->trigger();
        QCOMPARE(pane_->zoom(), 25);
    }

    void whileDataLoadTheShownPageStaysButProgramPagesStillShow() {
        bool loading = true;
        // The lambda captures loading by reference, so flipping the local variable changes what
        // the pane sees on its next check.
        pane_->setLoadingCheck([&loading] { return loading; });
        // A program page is still written and shown while the check reports loading.
        pane_->writeProgramPage("<HTML><HEAD><TITLE>開いています</TITLE></HEAD></HTML>");
        const std::string opening = browser_->currentAddress();
        // While loading is true, a served page finishing its load does not replace the program
        // page, so the address stays the one written.
        browser_->completeWith("http://h.test/a.html", "A");
        QCOMPARE(browser_->currentAddress(), opening);
        loading = false;
        // Once the check reports false, the same completion is shown normally.
        browser_->completeWith("http://h.test/a.html", "A");
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/a.html"));
    }

    void aChosenCharacterSetHoldsForTheReloadedPageOnly() {
        pane_->show("http://h.test/a.html", "");
        // Choosing a character set reloads the current page with it as the browser's default
        // encoding.
        pane_->setEncoding("euc-jp");
        // The reload has completed with it; the next page is read as it comes.
        QVERIFY(browser_->defaultTextEncoding().empty());
        std::vector<std::string> seen;
        // The title hook fires during the reload. It records the default encoding in force at that
        // moment, which shows the chosen set applies to that load.
        browser_->onTitle = [&](const std::string&) { seen.push_back(browser_->defaultTextEncoding()); };
        pane_->setEncoding("shift_jis");
        // Exactly one load happened, and it ran under shift_jis.
        QCOMPARE(seen, std::vector<std::string>{"shift_jis"});
        // The automatic choice reloads with an empty default, which leaves detection to the page.
        pane_->setEncoding(std::string(kAutoEncoding));
        QCOMPARE(seen.back(), std::string());
    }

    void markersOfProgramPagesActAndTheSameTextOnAServedPageDoesNot() {
        QSignalSpy settings(pane_, &PreviewPane::settingsRequested);
        pane_->show("http://h.test/a.html", "");
        browser_->completeWith("http://h.test/b.html", "B");
        // A program page containing two marker links. Earlier b.html was shown, so there is a
        // served page to go back to.
        pane_->writeProgramPage("<HTML><BODY><A href=\"CORVX06X\">back</A><A href=\"CORVX05X\">s</A></BODY></HTML>");
        // The CORVX05X marker on a program page asks for settings through settingsRequested.
        browser_->followLink("CORVX05X");
        QCOMPARE(settings.count(), 1);
        // The CORVX06X marker returns from the program page to the served page b.html.
        browser_->followLink("CORVX06X");
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/b.html"));
        // On a crawled page it is only a link.
        browser_->followLink("CORVX06X");
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/CORVX06X"));
        QCOMPARE(settings.count(), 1);
    }

    void statusTextsAndTheContextMenuOverALink() {
        pane_->show("http://h.test/a.html", "");
        // The status text from the browser is shown with its percent-encoded UTF-8 decoded:
        // %E6%97%A5 becomes 日.
        browser_->onStatusText("http://h.test/%E6%97%A5.html");
        QCOMPARE(pane_->statusText(), QStringLiteral("http://h.test/日.html"));
        browser_->onStatusText("完了");
        // The browser's completion text is not shown; the status becomes empty.
        QVERIFY(pane_->statusText().isEmpty());

        // A context whose link address is set stands for a right-click over a link.
        BrowserContext overLink;
        overLink.linkAddress = "http://h.test/x.html";
        // The unique_ptr deletes the built menu when the test ends.
        std::unique_ptr<QMenu> link(pane_->buildContextMenu(overLink));
        QStringList texts;
        for (QAction* a : link->actions()) texts << a->text();
        QVERIFY(texts.contains(QStringLiteral("リンクを開く(&L)")));
        // Over a link the menu offers the open-link entry, and the page's move entry is absent.
        QVERIFY(!texts.contains(QStringLiteral("移動(&M)")));
        action(link.get(), QStringLiteral("リンクを開く(&L)"))->trigger();
        // Opening the link from the menu navigates this same preview to the link's address.
        QCOMPARE(browser_->currentAddress(), std::string("http://h.test/x.html"));

        // An empty context stands for a right-click on the page itself: it gets move and
        // find-in-page entries, and no cut entry.
        std::unique_ptr<QMenu> page(pane_->buildContextMenu({}));
        texts.clear();
        for (QAction* a : page->actions()) texts << a->text();
        QVERIFY(texts.contains(QStringLiteral("移動(&M)")));
        QVERIFY(texts.contains(QStringLiteral("このページの検索(&K)")));
        QVERIFY(!texts.contains(QStringLiteral("切り取り(&T)")));
    }
};

// The preview, the start tab's markers and the images tab inside the
// window, on the opened data of the last run.
class PreviewWindowTest : public QObject {
    Q_OBJECT

private:
    // A temporary program folder holding the copied fixture data. It is deleted after the window
    // in cleanup.
    test::TempHome* home_ = nullptr;
    // Records the message boxes the window would show, so tests can check their captions and
    // texts.
    test::ScriptedPrompter prompter_;
    MainWindow* window_ = nullptr;

private slots:
    // The fixture is copied into _TemporaryData and loaded once into a scratch model, which proves
    // the data loads. The window then opens the same saved data itself.
    void init() {
        home_ = new test::TempHome;
        SiteModel scratch;
        QVERIFY(test::loadViewsSite(home_->path(), scratch).loaded());
        // Cleared so later checks see only the prompts raised by the window.
        prompter_.asked.clear();
        MainWindowOptions o;
        o.folder = home_->path();
        o.prompter = &prompter_;
        window_ = new MainWindow(std::move(o));
        window_->show();
        // Waiting for the window to be exposed lets the isVisible checks in the tests reflect real
        // visibility.
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QVERIFY(window_->openSavedData("_TemporaryData"));
    }
    void cleanup() {
        // The window goes first, so the folder it was opened from exists until it is gone.
        delete window_;
        delete home_;
    }

    void aSitePageSelectsItsFileAndAnExternalOneItsRow() {
        PreviewPane* pane = window_->previewPane();
        auto* browser = static_cast<TextBrowserWidget*>(window_->previewBrowser());
        pane->show(test::kViewsHost + "/sub/b.html", "");
        // Showing a page of the crawled site selects that file in the folder tree, and the
        // out-of-site indicator stays hidden.
        QCOMPARE(window_->folderPane()->selectedAddress(), test::kViewsHost + "/sub/b.html");
        QVERIFY(!pane->siteIndicator()->isVisible());
        // For a site page the tab text is the page's full address.
        QCOMPARE(window_->tabs()->tabText(window_->tabs()->indexOf(pane)), QStringLiteral("http://127.0.0.1:8631/sub/b.html"));

        // This address is one of the external links of the data. The indicator marks it
        // out-of-site, its row in the external-links list becomes the single selected row, and the
        // tab switches to the page title.
        browser->completeWith("http://127.0.0.9:9/outside.html", "外");
        QCOMPARE(pane->siteIndicator()->text(), QStringLiteral("サイト外ページ"));
        QTableView* external = window_->listView(ListTab::ExternalLinks)->table();
        QCOMPARE(external->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(window_->tabs()->tabText(window_->tabs()->indexOf(pane)), QStringLiteral("外"));

        // Clicking the indicator switches to the external-link list's tab.
        pane->siteIndicator()->click();
        QCOMPARE(window_->tabs()->currentWidget(), static_cast<QWidget*>(window_->externalLinkList()));

        browser->completeWith("http://unknown.test/", "U");
        // An address found in none of the lists gets the same label with a trailing "=>".
        QCOMPARE(pane->siteIndicator()->text(), QStringLiteral("サイト外ページ=>"));
    }

    void enterInTheAddressBoxShowsItWhenItDoesNotStartACrawlAndMaximiseHidesTheRest() {
        // With startAfterEnter off, Enter in the address box previews the address instead of
        // starting a crawl.
        window_->control().settings.startAfterEnter = false;
        window_->addressBox()->setEditText(QString::fromStdString(test::kViewsHost + "/sub/日本.html"));
        window_->addressBox()->lineEdit()->setFocus();
        QTest::keyClick(window_->addressBox()->lineEdit(), Qt::Key_Return);
        // The non-ASCII path typed in the box is requested percent-encoded as UTF-8.
        QCOMPARE(window_->previewBrowser()->currentAddress(), test::kViewsHost + "/sub/%E6%97%A5%E6%9C%AC.html");
        QVERIFY(!window_->control().crawlRunning());

        // The preview's resize button toggles a maximised preview: the first click hides the
        // folder pane and the address box, and the second brings them back.
        auto* resize = window_->previewPane()->findChild<QToolButton*>(QStringLiteral("ResizeBtn"));
        QVERIFY(window_->folderPane()->isVisible());
        resize->click();
        QVERIFY(!window_->folderPane()->isVisible());
        QVERIFY(!window_->addressBox()->isVisible());
        resize->click();
        QVERIFY(window_->folderPane()->isVisible());
        QVERIFY(window_->addressBox()->isVisible());
    }

    void enterOnAPageRowShowsItWithTheLinkingPageAsReferrer() {
        SiteListView* pages = window_->listView(ListTab::Pages);
        auto* browser = static_cast<TextBrowserWidget*>(window_->previewBrowser());
        // The record is looked up by address so the test does not depend on the list's row order.
        const auto record = window_->model().pageIndexOf(test::kViewsHost + "/sub/deep/c.html");
        QVERIFY(record.has_value());
        // value_or(-1) turns a record with no row into -1, which selectRow must refuse for this
        // check to fail.
        QVERIFY(pages->selectRow(pages->model()->rowOf(*record).value_or(-1)));
        pages->table()->setFocus();
        // Enter on the page row shows it in the preview. The referrer is b.html, the page of the
        // site that links to c.html, and the folder tree follows the new address.
        QTest::keyClick(pages->table(), Qt::Key_Return);
        QCOMPARE(browser->currentAddress(), test::kViewsHost + "/sub/deep/c.html");
        QCOMPARE(browser->lastRequest().referer, test::kViewsHost + "/sub/b.html");
        QCOMPARE(window_->folderPane()->selectedAddress(), test::kViewsHost + "/sub/deep/c.html");
    }
    // The start tab's markers and the images tab.
    void anUnknownSavedNameIsRefusedAndTheRedirectMarkerShowsItsTab() {
        auto* start = static_cast<TextBrowserWidget*>(window_->startBrowser());
        // A CORVX03X marker followed by a name asks to open saved data of that name. An unknown
        // name raises an error prompt.
        start->onInternalMarker("CORVX03X存在しないzzz");
        QVERIFY(prompter_.sawCaption("エラー"));
        QCOMPARE(prompter_.asked.back().text, std::string("存在しない を読み込めません。"));
        // The CORVX00R marker switches to the redirect list's tab and sets progress slot 0 to the
        // redirect count, 0 for this data.
        start->onInternalMarker("CORVX00R");
        QCOMPARE(window_->tabs()->currentWidget(), static_cast<QWidget*>(window_->redirectList()));
        QCOMPARE(window_->progressText(0), QStringLiteral("リダイレクト 0"));
    }

    void theStartTabHasItsMenuOnlyOverAReport() {
        QTabWidget* tabs = window_->tabs();
        // The start browser sits inside the tab's page widget, so its parent is what the tab
        // widget indexes.
        const int start = tabs->indexOf(window_->startBrowser()->parentWidget());
        // Collects every menu under the window that has an open entry; the test expects one such
        // menu only while a report is shown.
        auto menus = [this] {
            QList<QMenu*> open;
            for (QMenu* m : window_->findChildren<QMenu*>())
                for (QAction* a : m->actions())
                    if (a->text() == QStringLiteral("開く(&O)")) open << m;
            return open;
        };
        BrowserContext overLink;
        overLink.linkAddress = "http://h.test/x.html";
        // With the tab captioned as ready instead of a report, a right-click over a link builds no
        // menu.
        tabs->setTabText(start, QStringLiteral("準備完了"));
        window_->startBrowser()->onContextMenu(overLink);
        QVERIFY(menus().isEmpty());
        // Once the caption names a site report, the same right-click builds exactly one menu with
        // an open entry.
        tabs->setTabText(start, QStringLiteral("サイトリポート"));
        window_->startBrowser()->onContextMenu(overLink);
        QCOMPARE(menus().size(), 1);
        for (QAction* a : menus().front()->actions())
            if (a->text() == QStringLiteral("開く(&O)")) a->trigger();
        // Triggering its open entry shows the link in the preview.
        QCOMPARE(window_->previewBrowser()->currentAddress(), std::string("http://h.test/x.html"));
    }

    void propertiesOfAFileAndOfTheHostShowTheirBox() {
        FolderPane* folders = window_->folderPane();
        QVERIFY(folders->selectAddress(test::kViewsHost + "/sub/b.html"));
        QStringList seen;
        // Properties are shown in a modal dialog whose exec blocks inside trigger(). A single-shot
        // timer armed just before fires inside that dialog's event loop, records its title and the
        // Label8 text, then accepts it. It must be armed again before each trigger.
        auto closeBox = [&seen] {
            QTimer::singleShot(50, [&seen] {
                if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    seen << box->windowTitle() << box->findChild<QLabel*>(QStringLiteral("Label8"))->text();
                    box->accept();
                }
            });
        };
        closeBox();
        folders->fileBarAction(FileBarButton::Properties)->trigger();
        QCOMPARE(seen.value(0), QStringLiteral("b.htmlのプロパティ"));
        // Label8 of the file box ends with the byte unit, so only the unit is checked, not the
        // size.
        QVERIFY2(seen.value(1).endsWith(QStringLiteral("バイト")), qPrintable(seen.value(1)));

        // The host node: its address found, the software unknown (nothing serves the fixture now).
        const auto folder = folders->listing().folderIndexOf(test::kViewsHost);
        QVERIFY(folder.has_value());
        closeBox();
        // The folder signal carries the tree node as an int, looked up from the folder index of
        // the host.
        emit folders->folderPropertiesRequested(static_cast<int>(*folders->listing().nodeOfFolder(*folder)));
        // The host's box is titled with host and port, without the scheme.
        QCOMPARE(seen.value(2), QStringLiteral("127.0.0.1:8631 のプロパティ"));
        QCOMPARE(seen.value(3), QStringLiteral("（不明）"));
    }

    void theImagesTabPagesAndShowsAnImageInThePreview() {
        ImageGalleryPane* gallery = window_->imageGallery();
        QVERIFY(!gallery->images().empty());
        // The images tab is visible, and its action enabled, only because the fixture has images.
        QVERIFY(window_->tabs()->isTabVisible(window_->tabs()->indexOf(gallery)));
        QVERIFY(window_->imagesAction()->isEnabled());
        // The images action switches to the gallery tab, whose page lists the fixture's images by
        // address.
        window_->imagesAction()->trigger();
        QCOMPARE(window_->tabs()->currentWidget(), static_cast<QWidget*>(gallery));
        auto* browser = static_cast<TextBrowserWidget*>(gallery->browser());
        QVERIFY(browser->lastPage().find(test::kViewsHost + "/img/bg.png") != std::string::npos);

        // An "Image:" link carries the image address. Following it switches to the preview tab and
        // shows the image there.
        browser->followLink("Image:" + test::kViewsHost + "/img/bg.png");
        QCOMPARE(window_->tabs()->currentWidget(), static_cast<QWidget*>(window_->previewPane()));
        QCOMPARE(window_->previewBrowser()->currentAddress(), test::kViewsHost + "/img/bg.png");
        // What uses it: the style sheet whose rule links it.
        browser->followLink("root:" + test::kViewsHost + "/img/bg.png");
        // A "root:" link shows the page that uses the image; here that is the style sheet that
        // links bg.png.
        QCOMPARE(window_->previewBrowser()->currentAddress(), test::kViewsHost + "/style.css");
    }

    void aGalleryOfFortyOneImagesPagesTwentyAtATime() {
        ImageGalleryPane* gallery = window_->imageGallery();
        std::vector<GalleryImage> images;
        // Forty-one entries, i100.png to i140.png, make a gallery of three pages: 20, 20 and 1.
        for (int i = 0; i < 41; ++i) images.push_back({"http://h.test/i" + std::to_string(100 + i) + ".png", "", "10"});
        gallery->setImages(images);
        auto* browser = static_cast<TextBrowserWidget*>(gallery->browser());
        // "ppp:3" names the third page, which gallery->page() reports as index 2. It holds only
        // item 41 of 41.
        browser->followLink("ppp:3");
        QCOMPARE(gallery->page(), std::size_t(2));
        QVERIFY(browser->lastPage().find("41件中41～41件を表示") != std::string::npos);
        // "ppp:1" goes back to the first page, index 0.
        browser->followLink("ppp:1");
        QCOMPARE(gallery->page(), std::size_t(0));
    }
};

int main(int argc, char** argv) {
    // Both test classes run under one QApplication, since the window test needs a GUI application.
    QApplication app(argc, argv);
    int status = 0;
    {
        PreviewPaneTest t;
        // The status values are OR-ed together, so any failure in either class gives a nonzero
        // exit. Each block destroys its test object before the next one runs.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        PreviewWindowTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "preview_pane_test.moc"
