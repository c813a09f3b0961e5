/*
 * Runs the link-relation features of MainWindow on saved data written to a temporary home folder.
 * Before each test, init writes the views site into the folder, creates and shows the window with
 * a scripted prompter, and opens the saved data; cleanup deletes both afterwards. The tests reach
 * the page list, the folder pane's file bar and menus, the error list's link-from panel, the
 * preview and source views and the link count window through the window's accessors.
 * DesktopStandIn catches web addresses handed to the desktop.
 */
#include <QDesktopServices>
#include <QListWidget>
#include <QTableView>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "app/ui/main_window.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/ui/link_count_window.h"
#include "views/ui/list_models.h"
#include "views/ui/error_list_view.h"
#include "views/ui/folder_pane.h"
#include "views/ui/link_from_panel.h"
#include "views/ui/page_list_view.h"
#include "views/ui/site_list_view.h"
#include "views/ui/source_view.h"
#include "views/views_site.h"

using namespace corvane;

// Takes the desktop's place for web addresses.
class DesktopStandIn : public QObject {
    Q_OBJECT
public:
    // Registers take as the handler for http and https, so QDesktopServices::openUrl records the
    // address here instead of starting a browser. The slot is looked up by name, so its name and
    // parameter must stay as they are.
    DesktopStandIn() {
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "take");
    }
    ~DesktopStandIn() override {
        // Unregisters both schemes so a destroyed object is never left as the handler for a later
        // test.
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    // Addresses in the order they were opened; tests check both the content and the count.
    QStringList urls;
public slots:
    void take(const QUrl& url) { urls << url.toString(); }
};

// The link relations as the main window offers them on opened data.
class LinkRelationsWindowTest : public QObject {
    Q_OBJECT

private:
    test::TempHome* home_ = nullptr;
    // Held as a member so it outlives window_, which is given its address.
    test::ScriptedPrompter prompter_;
    MainWindow* window_ = nullptr;

    // Collects the captions of a menu's actions in order, separators included.
    static QStringList texts(const QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out << a->text();
        return out;
    }

private slots:
    void init() {
        home_ = new test::TempHome;
        SiteModel scratch;
        // Loading into a throwaway model first makes the test fail early if the site data did not
        // load.
        QVERIFY(test::loadViewsSite(home_->path(), scratch).loaded());
        MainWindowOptions o;
        o.folder = home_->path();
        o.prompter = &prompter_;
        window_ = new MainWindow(std::move(o));
        window_->show();
        // Opening the saved data fills the views that every test below reads.
        QVERIFY(window_->openSavedData("_TemporaryData"));
    }
    void cleanup() {
        // The window is deleted before the home folder it was created on.
        delete window_;
        delete home_;
    }

    void aPageRowsMenuListsThePagesLinkingIt() {
        PageListView* pages = window_->pageList();
        const auto record = window_->model().pageIndexOf(test::kViewsHost + "/sub/deep/c.html");
        QVERIFY(record.has_value());
        // When the record has no row, -1 is passed instead of an empty optional.
        QVERIFY(pages->selectRow(pages->model()->rowOf(*record).value_or(-1)));
        std::unique_ptr<QMenu> menu(pages->buildContextMenu());
        QMenu* linkFrom = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("リンク元一覧(&F)")) linkFrom = a->menu();
        QVERIFY(linkFrom);
        // The submenu is filled on aboutToShow, so the signal is emitted by hand before its items
        // are read.
        emit linkFrom->aboutToShow();
        const QStringList items = texts(linkFrom);
        QVERIFY2(items.filter(QStringLiteral("/sub/b.html")).size() == 1, qPrintable(items.join(" | ")));
    }

    // The file bar and the file list's menu act on the selected file; the
    // download of later work rests.
    void theFileBarAndMenuActOnTheSelectedFile() {
        DesktopStandIn desktop;
        FolderPane* pane = window_->folderPane();
        const std::string page = test::kViewsHost + "/sub/deep/c.html";
        QVERIFY(pane->selectAddress(page));
        // With c.html selected, every file bar button is expected enabled except Download.
        const std::pair<FileBarButton, bool> buttons[] = {
            {FileBarButton::Open, true},         {FileBarButton::NewOpen, true},
            {FileBarButton::LinkSources, true},  {FileBarButton::Source, true},
            {FileBarButton::LinkTargets, true},  {FileBarButton::Download, false},
            {FileBarButton::Properties, true}};
        for (const auto& [button, on] : buttons)
            QVERIFY2(pane->fileBarAction(button)->isEnabled() == on, qPrintable(pane->fileBarAction(button)->text()));

        pane->fileBarAction(FileBarButton::NewOpen)->trigger();
        QCOMPARE(desktop.urls, QStringList{QString::fromStdString(page)});

        QMenu* dropDown = pane->linkFromDropDown();
        emit dropDown->aboutToShow();
        QVERIFY2(texts(dropDown).filter(QStringLiteral("/sub/b.html")).size() == 1, qPrintable(texts(dropDown).join(" | ")));

        std::unique_ptr<QMenu> menu(pane->makeFileMenu(true));
        QMenu* linkFrom = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("リンク元一覧(&F)")) linkFrom = a->menu();
            // These two commands are checked only if they are found; the same loop picks out the
            // link-from submenu.
            if (a->text() == QStringLiteral("別ウィンドウで開く(&N)")) QVERIFY(a->isEnabled());
            if (a->text() == QStringLiteral("プロパティ(&R)")) QVERIFY(a->isEnabled());
        }
        QVERIFY(linkFrom && linkFrom->menuAction()->isEnabled());
        emit linkFrom->aboutToShow();
        const QStringList items = texts(linkFrom);
        QCOMPARE(items.first(), QStringLiteral("リンク元一覧を開く(&Z)"));
        QVERIFY2(items.filter(QStringLiteral("/sub/b.html")).size() == 1, qPrintable(items.join(" | ")));
    }

    // A style sheet opens as source; a linking page of the site shows in the
    // preview, one elsewhere goes to the desktop's browser.
    void filesAndLinkingPagesOpenWhereTheyBelong() {
        DesktopStandIn desktop;
        FolderPane* pane = window_->folderPane();
        QVERIFY(pane->selectAddress(test::kViewsHost + "/style.css"));
        pane->openCurrent();
        QTRY_VERIFY(window_->sourceView() && window_->sourceView()->isVisible());
        QCOMPARE(window_->sourceView()->captionAddress(), test::kViewsHost + "/style.css");
        // A style sheet goes to the source view and leaves the preview on another address.
        QVERIFY(window_->previewBrowser()->currentAddress() != test::kViewsHost + "/style.css");

        LinkFromPanel* panel = window_->errorList()->linkFromPanel();
        emit panel->openRequested(QStringLiteral("http://elsewhere.test/x.html"));
        QCOMPARE(desktop.urls, QStringList{"http://elsewhere.test/x.html"});
        emit panel->openRequested(QString::fromStdString(test::kViewsHost + "/a.html"));
        QCOMPARE(window_->previewBrowser()->currentAddress(), test::kViewsHost + "/a.html");
        QCOMPARE(desktop.urls.size(), 1);
    }

    void theErrorPanelShowsWhereTheBrokenLinkIs() {
        ErrorListView* errors = window_->errorList();
        QVERIFY(errors->model()->rowCount() >= 1);
        // The site data has at least one error row, and the first entry of its link-from list is a
        // page on the views host.
        QVERIFY(errors->selectRow(0));
        errors->showLinkFrom();
        QListWidget* panel = errors->linkFromPanel()->list();
        QVERIFY(panel->count() >= 1);
        QVERIFY2(panel->item(0)->text().startsWith(QString::fromStdString(test::kViewsHost)),
                 qPrintable(panel->item(0)->text()));
    }

    void enterOnAPageRowShowsItInThePreview() {
        PageListView* pages = window_->pageList();
        const auto record = window_->model().pageIndexOf(test::kViewsHost + "/a.html");
        QVERIFY(record.has_value());
        QVERIFY(pages->selectRow(pages->model()->rowOf(*record).value_or(-1)));
        pages->table()->setFocus();
        QTest::keyClick(pages->table(), Qt::Key_Return);
        // Enter switches the tab widget to the tab holding the preview browser, found by the index
        // of the browser's parent widget.
        QCOMPARE(window_->tabs()->currentIndex(), window_->tabs()->indexOf(window_->previewBrowser()->parentWidget()));
        QCOMPARE(window_->previewBrowser()->currentAddress(), test::kViewsHost + "/a.html");
    }

    void listRowsShowAPictureOfTheirType() {
        for (ListTab tab : {ListTab::Pages, ListTab::Resources}) {
            SiteListModel* model = window_->listView(tab)->model();
            QVERIFY(model->rowCount() > 0);
            // Row 0, column 0 of both lists must carry a non-null icon.
            const QIcon icon = model->data(model->index(0, 0), Qt::DecorationRole).value<QIcon>();
            QVERIFY(!icon.isNull());
        }
    }

    void theLinkCountWindowOpensFromTheViewMenu() {
        QAction* command = nullptr;
        // Searches one level of each menu-bar menu for the command by caption.
        for (QAction* top : window_->menuBar()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->text() == QStringLiteral("リンクの詳細(&K)...")) command = a;
        QVERIFY(command);
        QVERIFY(command->isEnabled());
        command->trigger();
        LinkCountWindow* counts = nullptr;
        // The opened window is picked from the top-level widgets, taking one that is visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<LinkCountWindow*>(w); c && c->isVisible()) counts = c;
        QVERIFY(counts);
        counts->run();
        QVERIFY(counts->tableModel()->rowCount() >= 1);
    }
};

QTEST_MAIN(LinkRelationsWindowTest)
#include "link_relations_window_test.moc"
