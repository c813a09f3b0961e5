/*
 * Runs the folder pane inside a full MainWindow and checks how the pane and the window's page and
 * resource lists drive each other. init writes the test site into a temporary home through a
 * scratch model, then has the window open the saved data by name, so each test starts from data
 * the window loaded itself. Selecting a list row moves the pane, and clicking a file in the pane
 * selects the matching row and tab. The View menu and the pane's settings flow into the window's
 * settings.
 */
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QListView>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include "app/ui/main_window.h"
#include "views/ui/list_models.h"
#include "views/ui/site_list_view.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/ui/folder_models.h"
#include "views/ui/folder_pane.h"
#include "views/views_site.h"

using namespace corvane;

// The folder pane inside the main window, on the opened data of the last run.
class FolderPaneWindowTest : public QObject {
    Q_OBJECT

private:
    test::TempHome* home_ = nullptr;
    test::ScriptedPrompter prompter_;
    MainWindow* window_ = nullptr;

    // The table behind a list tab, used to read its current and selected rows.
    QTableView* list(ListTab tab) const { return window_->listView(tab)->table(); }
    // The table row that shows a record (the lists are sorted after a load).
    int rowOf(ListTab tab, std::size_t record) const { return window_->listView(tab)->model()->rowOf(record).value_or(-1); }

private slots:
    void init() {
        home_ = new test::TempHome;
        // Only the files: the window loads them itself.
        SiteModel scratch;
        QVERIFY(test::loadViewsSite(home_->path(), scratch).loaded());
        MainWindowOptions o;
        o.folder = home_->path();
        o.prompter = &prompter_;
        window_ = new MainWindow(std::move(o));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        // The window opens the data itself from its saved name, and init fails here if it cannot.
        QVERIFY(window_->openSavedData("_TemporaryData"));
    }
    void cleanup() {
        delete window_;
        delete home_;
    }

    void openingDataFillsTheTree() {
        FolderPane* pane = window_->folderPane();
        QVERIFY(pane->isVisible());
        QCOMPARE(pane->tree()->model()->rowCount(), 1);
        QCOMPARE(pane->listing().folderCount(), std::size_t(5));
    }

    void aPageRowSelectsItsFolderAndFile() {
        FolderPane* pane = window_->folderPane();
        const SiteModel& model = window_->model();
        const auto row = model.pageIndexOf(test::kViewsHost + "/sub/deep/c.html");
        QVERIFY(row.has_value());
        // rowOf maps the record to its table row, since the list is sorted after a load.
        QVERIFY(window_->listView(ListTab::Pages)->selectRow(rowOf(ListTab::Pages, *row)));
        QCOMPARE(pane->currentFolder(), std::optional<std::size_t>(4));
        QCOMPARE(pane->selectedAddresses(), QStringList{QString::fromStdString(test::kViewsHost + "/sub/deep/c.html")});
        // The page list keeps its row: nothing came back from the pane.
        QCOMPARE(list(ListTab::Pages)->currentIndex().row(), rowOf(ListTab::Pages, *row));
    }

    void aFileClickedInThePaneSelectsItsRow() {
        FolderPane* pane = window_->folderPane();
        const SiteModel& model = window_->model();
        QVERIFY(pane->selectFolder(4));
        // Clicks the row whose caption matches and reports whether one was found, so a missing
        // file fails the check instead of clicking nowhere.
        auto click = [&](const char* caption) {
            auto* m = pane->fileModel();
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 0).data().toString() == QString::fromUtf8(caption)) {
                    QTest::mouseClick(pane->listView()->viewport(), Qt::LeftButton, {},
                                      pane->listView()->visualRect(m->index(r, 0)).center());
                    return true;
                }
            return false;
        };
        QVERIFY(click("notes.txt"));
        const auto resource = model.resourceIndexOf(test::kViewsHost + "/sub/deep/notes.txt");
        QVERIFY(resource.has_value());
        // notes.txt is a resource, so the window switches to the resources tab and selects its row
        // there.
        QCOMPARE(window_->tabs()->currentWidget(), window_->listTab(ListTab::Resources));
        QCOMPARE(list(ListTab::Resources)->selectionModel()->selectedRows().value(0).row(),
                 rowOf(ListTab::Resources, *resource));
        // c.html is a page, so the window moves to the pages tab instead.
        QVERIFY(click("c.html"));
        const auto page = model.pageIndexOf(test::kViewsHost + "/sub/deep/c.html");
        QCOMPARE(window_->tabs()->currentWidget(), window_->listTab(ListTab::Pages));
        QCOMPARE(list(ListTab::Pages)->selectionModel()->selectedRows().value(0).row(), rowOf(ListTab::Pages, *page));
        // Changing the folder clears the lists' selections.
        QVERIFY(pane->selectFolder(3));
        QVERIFY(list(ListTab::Pages)->selectionModel()->selectedRows().isEmpty());
    }

    void openingAPageShowsItInThePreview() {
        FolderPane* pane = window_->folderPane();
        QVERIFY(pane->selectAddress(test::kViewsHost + "/sub/[default]"));
        pane->listView()->setFocus();
        QTest::keyClick(pane->listView(), Qt::Key_Return);
        // Enter on [default] brings the preview tab forward, and the preview shows the folder's
        // address.
        QCOMPARE(window_->tabs()->currentIndex(), window_->tabs()->indexOf(window_->previewBrowser()->parentWidget()));
        QCOMPARE(window_->previewBrowser()->currentAddress(), test::kViewsHost + "/sub/");
    }

    void theViewMenuDrivesThePane() {
        QMenu* view = nullptr;
        for (QAction* a : window_->menuBar()->actions())
            if (a->text() == QStringLiteral("表示(&V)")) view = a->menu();
        QVERIFY(view);
        // aboutToShow is emitted by hand so the menu sets its check marks before they are read, as
        // it would when opened.
        emit view->aboutToShow();
        QAction* details = nullptr;
        QAction* tree = nullptr;
        for (QAction* a : view->actions()) {
            if (a->text() == QStringLiteral("詳細(&D)")) details = a;
            if (a->text() == QStringLiteral("ツリーを表示(&T)")) tree = a;
        }
        QVERIFY(details && tree);
        QVERIFY(tree->isChecked());
        // Triggering the menu items changes the pane directly.
        details->trigger();
        QCOMPARE(window_->folderPane()->viewMode(), FolderPane::ViewMode::Details);
        tree->trigger();
        QVERIFY(!window_->folderPane()->treeVisible());
        // The caption mode and the font size are window settings.
        window_->folderPane()->setCaptionMode(FolderCaptionMode::None);
        window_->folderPane()->setFontPointSize(9);
        // Caption mode None is stored as fileList 2, and the point size as fontSize, in the
        // window's control settings.
        QCOMPARE(window_->control().settings.fileList, 2);
        QCOMPARE(window_->control().settings.fontSize, 9);
    }
};

QTEST_MAIN(FolderPaneWindowTest)
#include "folder_pane_window_test.moc"
