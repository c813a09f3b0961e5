#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "support/temp_home.h"
#include "views/ui/folder_models.h"
#include "views/ui/folder_pane.h"
#include "views/views_site.h"

using namespace corvane;

namespace {

// The host as a QString, so expected addresses can be built by appending paths.
const QString kHost = QString::fromStdString(test::kViewsHost);

// Walks the model depth first through column 0, putting each node's text before its children's, so
// the whole tree compares as one flat list.
QStringList preOrder(QAbstractItemModel* model, const QModelIndex& parent = {}) {
    QStringList out;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        out << i.data().toString();
        out << preOrder(model, i);
    }
    return out;
}

// Captions of the file list in the order the pane's model shows them now, so sorting and deletion
// show up as a reordered list.
QStringList rows(const FolderPane& pane) {
    QStringList out;
    auto* m = pane.fileModel();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
}

// Rows are looked up afresh on every call because sorting, deleting and changing view mode move
// them.
int rowOf(const FolderPane& pane, const QString& caption) { return rows(pane).indexOf(caption); }

// Clicks the centre of the row's first cell on the viewport, which is the widget that receives a
// view's mouse events. The modifiers let Ctrl+click extend a selection.
void clickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = {}) {
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, rect.center());
}

}  // namespace

class FolderPaneTest : public QObject {
    Q_OBJECT

private:
    test::TempHome* home_ = nullptr;
    SiteModel* model_ = nullptr;
    FolderPane* pane_ = nullptr;

private slots:
    // The pane is resized and shown, and the test waits for exposure, because visual rects, clicks
    // and visibility checks need a laid-out window.
    void init() {
        home_ = new test::TempHome;
        model_ = new SiteModel;
        QVERIFY(test::loadViewsSite(home_->path(), *model_).loaded());
        pane_ = new FolderPane;
        pane_->resize(900, 500);
        pane_->setModel(model_);
        pane_->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane_));
    }
    // The pane goes first, then the model it was given, then the home the model was read from.
    void cleanup() {
        delete pane_;
        delete model_;
        delete home_;
    }

    void treeRowsComeInPreOrderWithTheStartFolderBold() {
        QAbstractItemModel* tree = pane_->tree()->model();
        QCOMPARE(preOrder(tree), (QStringList{"http://", "127.0.0.1:8631", "img", "sub", "deep"}));
        const QModelIndex host = tree->index(0, 0, tree->index(0, 0));
        // The host node is bold as the start folder; its child sub is not.
        QVERIFY(host.data(Qt::FontRole).value<QFont>().bold());
        const QModelIndex sub = tree->index(1, 0, host);
        QVERIFY(!sub.data(Qt::FontRole).value<QFont>().bold());
        const QString hint = tree->index(0, 0, sub).data(Qt::ToolTipRole).toString();
        // The hint numbers deep as the fifth of five folders and shows its full address.
        QVERIFY2(hint.contains(QStringLiteral("5/5 【deep】<br>") + kHost + "/sub/deep"), qPrintable(hint));
        // The first folder is shown at once and starts the history.
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(0));
        // A single history entry means back has nowhere to go, hence the disabled action.
        QCOMPARE(pane_->history().entries().size(), std::size_t(1));
        QVERIFY(!pane_->backAction()->isEnabled());
    }

    void aFolderShowsItsFilesThenItsSubFolders() {
        QVERIFY(pane_->selectFolder(3));
        // Files come first, then sub-folders, so deep is the last row here.
        QCOMPARE(rows(*pane_), (QStringList{"[default]", "b.html", "deep"}));
        QCOMPARE(pane_->captionText(), QStringLiteral("【sub】  - 1個のフォルダ、2個のファイル -"));
        QCOMPARE(pane_->statusText(), QStringLiteral(" ファイルが選択されていません"));
        QVERIFY(pane_->upAction()->isEnabled());
        QCOMPARE(pane_->upAction()->toolTip(), QStringLiteral("１つ上のフォルダ「127.0.0.1:8631」へ\n(Ctrl + ↑)"));
        auto* m = pane_->fileModel();
        // The [default] row is drawn in red. Column 2 holds a MIME type for a file and a folder
        // label for a folder, and column 4 gives a folder's file count.
        QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(m->index(2, 2).data().toString(), QStringLiteral("フォルダ"));
        QCOMPARE(m->index(2, 4).data().toString(), QStringLiteral("含まれるファイル数 2"));
        QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("text/html"));
        // The start page is bold in the host's list.
        QVERIFY(pane_->selectFolder(1));
        QVERIFY(m->index(rowOf(*pane_, "index.html"), 0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->index(rowOf(*pane_, "a.html"), 0).data(Qt::FontRole).value<QFont>().bold());
        // A title that looks like markup stays text in the hint.
        QVERIFY(pane_->selectFolder(4));
        const QString hint = m->index(0, 0).data(Qt::ToolTipRole).toString();
        QVERIFY2(hint.contains(QStringLiteral("深い階層")), qPrintable(hint));
    }

    void clickingAFileReportsItsAddress() {
        QVERIFY(pane_->selectFolder(3));
        // The spy records each emission's address and flag for the checks below.
        QSignalSpy selected(pane_, &FolderPane::fileSelected);
        clickRow(pane_->listView(), rowOf(*pane_, "b.html"));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toString(), kHost + "/sub/b.html");
        QCOMPARE(selected.at(0).at(1).toBool(), true);
        QCOMPARE(pane_->statusText(), QStringLiteral(" ファイル b.html (135バイト)"));
        QVERIFY(pane_->fileBarAction(FileBarButton::Open)->isEnabled());
        // Commands without a handler yet stay off.
        QVERIFY(!pane_->fileBarAction(FileBarButton::Properties)->isEnabled());
        // A command comes on once setCommandAvailable reports it as handled.
        pane_->setCommandAvailable(FileBarButton::Properties, true);
        QVERIFY(pane_->fileBarAction(FileBarButton::Properties)->isEnabled());

        // A folder item is reported by the status line only.
        clickRow(pane_->listView(), rowOf(*pane_, "deep"));
        // The count stays at one: clicking a folder item emits nothing.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(pane_->statusText(), QStringLiteral(" フォルダ deep"));
        // Ctrl+click adds the page; the folder drops out of the selection.
        clickRow(pane_->listView(), rowOf(*pane_, "b.html"), Qt::ControlModifier);
        // Only file rows survive a mixed Ctrl+click, so the selection holds b.html alone.
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/sub/b.html"}));
        clickRow(pane_->listView(), rowOf(*pane_, "[default]"), Qt::ControlModifier);
        // Addresses come back in row order, with [default] before b.html, not in click order.
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/sub/[default]", kHost + "/sub/b.html"}));
        QCOMPARE(pane_->statusText(), QStringLiteral(" 2 個のファイルを選択"));
        QCOMPARE(pane_->fileBarAction(FileBarButton::Download)->toolTip(), QStringLiteral("まとめてダウンロード"));
        // Inverting with both files selected leaves nothing, so the folder row deep is not picked
        // up. Select-all likewise takes only the two files.
        pane_->invertSelection();
        QVERIFY(pane_->selectedAddresses().isEmpty());
        pane_->selectAllFiles();
        QCOMPARE(pane_->selectedAddresses().size(), 2);
    }

    void keysMoveThroughTheListAndTheHistory() {
        QVERIFY(pane_->selectFolder(1));
        QAbstractItemView* list = pane_->listView();
        list->setFocus();
        // In the host folder, End reaches sub, the last row, and Home reaches the first row,
        // index.html.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/sub"}));
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/index.html"}));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/a.html"}));

        // Enter on a folder item opens the folder.
        list->setCurrentIndex(pane_->fileModel()->index(rowOf(*pane_, "sub"), 0));
        QTest::keyClick(list, Qt::Key_Return);
        // Enter on a folder item navigates into it; sub is folder 3.
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(3));
        // Enter on a page asks for the preview without the default marker.
        QSignalSpy preview(pane_, &FolderPane::previewRequested);
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(preview.count(), 1);
        // The first argument is the folder's address with the [default] caption dropped; the
        // second is the host's index.html.
        QCOMPARE(preview.at(0).at(0).toString(), kHost + "/sub/");
        QCOMPARE(preview.at(0).at(1).toString(), kHost + "/index.html");

        // Back restores the item selected when the folder was left.
        QTest::keyClick(list, Qt::Key_Backspace);
        // Backspace returns to the host and reselects sub, the row that was selected when the host
        // was left.
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(1));
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/sub"}));
        QVERIFY(pane_->forwardAction()->isEnabled());
        QCOMPARE(pane_->forwardAction()->toolTip(), QStringLiteral("フォルダ「sub」に進む\n(Ctrl + →)"));
        // Shift+Backspace goes forward, and sub comes back with its [default] row selected as
        // before.
        QTest::keyClick(list, Qt::Key_Backspace, Qt::ShiftModifier);
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(3));
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/sub/[default]"}));
        // Ctrl+Left and Ctrl+Right are a second pair of back and forward keys.
        QTest::keyClick(list, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(1));
        QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(3));
        // Ctrl+Up climbs to the parent: from sub to the host, then from the host to the root.
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(1));
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(0));
        // Up at folder index 0 does nothing.
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(0));
    }

    void goingSomewhereFromTheMiddleOfTheHistoryDropsTheForwardEntries() {
        // Together with folder 0 from init, the history holds 0 to 4 with deep current, so the
        // back menu lists the other four.
        for (std::size_t f : {1, 2, 3, 4}) QVERIFY(pane_->selectFolder(f));
        QCOMPARE(pane_->backMenu()->actions().size(), 4);
        // The back menu runs newest first: sub, img, the host, the root. Entry 2 is therefore the
        // host.
        pane_->backMenu()->actions().at(2)->trigger();  // the host
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(1));
        // Going back three places leaves img, sub and deep ahead of the host.
        QCOMPARE(pane_->forwardMenu()->actions().size(), 3);
        // Navigating from the middle drops those forward entries, and deep becomes the newest
        // entry after the host.
        QVERIFY(pane_->selectFolder(4));
        QVERIFY(!pane_->forwardAction()->isEnabled());
        QCOMPARE(pane_->forwardMenu()->actions().size(), 0);
        QStringList back;
        for (QAction* a : pane_->backMenu()->actions()) back << a->text();
        // Back now lists the host, then the root, newest first.
        QCOMPARE(back, (QStringList{"127.0.0.1:8631", "http://"}));
        QCOMPARE(pane_->backAction()->toolTip(), QStringLiteral("フォルダ「127.0.0.1:8631」に戻る\n(Ctrl + ←)"));
    }

    void aRowSelectedElsewhereIsFoundWithoutAnEchoBack() {
        QSignalSpy selected(pane_, &FolderPane::fileSelected);
        // selectAddress opens the folder holding the address, picks its row and moves the tree's
        // current node, all without emitting fileSelected as a click would.
        QVERIFY(pane_->selectAddress((test::kViewsHost + "/sub/deep/notes.txt")));
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(4));
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/sub/deep/notes.txt"}));
        QCOMPARE(pane_->statusText(), QStringLiteral(" ファイル notes.txt (6バイト)"));
        QCOMPARE(pane_->tree()->currentIndex().data().toString(), QStringLiteral("deep"));
        QCOMPARE(selected.count(), 0);
        QVERIFY(pane_->selectAddress(test::kViewsHost + "/sub/"));
        // A folder address ending in a slash maps to that folder's [default] row.
        QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/sub/[default]"}));
        // An unknown address returns false and leaves the pane in sub.
        QVERIFY(!pane_->selectAddress(test::kViewsHost + "/missing.html"));
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(3));
        QCOMPARE(selected.count(), 0);
    }

    void sortingBySizePutsFoldersAfterFilesAndTheSecondClickTurnsItRound() {
        QVERIFY(pane_->selectFolder(1));
        pane_->setViewMode(FolderPane::ViewMode::Details);
        QVERIFY(pane_->detailsView()->isVisible());
        QHeaderView* header = pane_->detailsView()->horizontalHeader();
        // Clicks the middle of header section 1, the column this test sorts by size.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        const QStringList ascending = rows(*pane_);
        // The three files sort by size first, then the two folders come after them.
        QCOMPARE(ascending.mid(3), (QStringList{"img", "sub"}));
        QCOMPARE(ascending.first(), QStringLiteral("style.css"));  // the smallest file
        // Sorting the same column again reverses the whole list, folders included.
        pane_->sortByColumn(1);
        QStringList descending = rows(*pane_);
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(descending, ascending);
        // A folder change starts from the column's own order again.
        QVERIFY(pane_->selectFolder(3));
        QVERIFY(pane_->selectFolder(1));
        pane_->sortByColumn(0);
        // Ascending order is back for the name column, with folders first.
        QCOMPARE(rows(*pane_).mid(0, 2), (QStringList{"img", "sub"}));
    }

    void viewModesKeepTheSelection() {
        QVERIFY(pane_->selectFolder(1));
        QVERIFY(pane_->captionText().startsWith(QStringLiteral("【127.0.0.1:8631】")));
        clickRow(pane_->listView(), rowOf(*pane_, "style.css"));
        pane_->setCaptionMode(FolderCaptionMode::English);
        // The English caption uses brackets and English counts, here 2 folders and 3 files.
        QCOMPARE(pane_->captionText(), QStringLiteral("[ 127.0.0.1:8631 ]  - 2 folders  3 files -"));
        for (auto mode : {FolderPane::ViewMode::Details, FolderPane::ViewMode::SmallIcons, FolderPane::ViewMode::List}) {
            pane_->setViewMode(mode);
            // Each mode shows its own view and carries the selected row over.
            QCOMPARE(pane_->currentFileView()->isVisible(), true);
            QCOMPARE(pane_->selectedAddresses(), (QStringList{kHost + "/style.css"}));
        }
    }

    // The status line and the folder caption change with every click; the
    // tree beside them keeps its width, and its names scroll rather than end in "…".
    void theTreeKeepsItsWidthWhateverTheListSays() {
        // A narrow pane makes the list and the status text compete with the tree for width.
        pane_->resize(420, 400);
        pane_->setTreeWidth(200);
        // QTRY_COMPARE keeps processing events and retries until the new width is reported.
        QTRY_COMPARE(pane_->treeWidth(), 200);
        QVERIFY(pane_->selectFolder(1));
        clickRow(pane_->listView(), rowOf(*pane_, "style.css"));
        QVERIFY(pane_->statusText().contains(QStringLiteral("style.css")));
        for (auto mode : {FolderPane::ViewMode::Details, FolderPane::ViewMode::SmallIcons, FolderPane::ViewMode::List}) {
            pane_->setViewMode(mode);
            QApplication::processEvents();
            QCOMPARE(pane_->treeWidth(), 200);
        }
        pane_->setTreeWidth(100);
        QTRY_COMPARE(pane_->treeWidth(), 100);
        QTreeView* tree = pane_->tree();
        tree->expandAll();
        QApplication::processEvents();
        // With every node expanded, each visible row must be at least as wide as its text plus its
        // icon, which fails if a name is elided.
        for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i)) {
            const int text = tree->fontMetrics().horizontalAdvance(i.data().toString()) + tree->iconSize().width();
            QVERIFY2(tree->visualRect(i).width() >= text, qPrintable(i.data().toString()));
        }
    }

    void smallIconsShowWholeNames() {
        QVERIFY(pane_->selectFolder(1));
        pane_->setViewMode(FolderPane::ViewMode::SmallIcons);
        QListView* list = pane_->listView();
        QApplication::processEvents();
        // The same width check runs for every row of the small-icon list.
        for (int r = 0; r < pane_->fileModel()->rowCount(); ++r) {
            const QModelIndex i = pane_->fileModel()->index(r, 0);
            const int text = list->fontMetrics().horizontalAdvance(i.data().toString()) + list->iconSize().width();
            QVERIFY2(list->visualRect(i).width() >= text, qPrintable(i.data().toString()));
        }
    }

    void theFolderCaptionShowsInEveryView() {
        QVERIFY(pane_->selectFolder(1));
        for (auto mode : {FolderPane::ViewMode::SmallIcons, FolderPane::ViewMode::List, FolderPane::ViewMode::Details}) {
            pane_->setViewMode(mode);
            // The caption label is looked up by object name, so that name has to stay as it is.
            auto* caption = pane_->findChild<QLabel*>(QStringLiteral("FolderCaption"));
            QVERIFY(caption && caption->isVisible());
            QVERIFY(caption->text().startsWith(QStringLiteral("【127.0.0.1:8631】")));
        }
        // "表示しない" leaves no line at all.
        pane_->setCaptionMode(FolderCaptionMode::None);
        QVERIFY(!pane_->findChild<QLabel*>(QStringLiteral("FolderCaption"))->isVisible());
    }

    void menusCopyAndDrag() {
        QVERIFY(pane_->selectFolder(3));
        clickRow(pane_->listView(), rowOf(*pane_, "[default]"));
        // Collects the texts of enabled, non-separator items, then deletes the menu, which the
        // caller owns once makeFileMenu returns it.
        auto enabled = [](QMenu* menu) {
            QStringList on;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isEnabled()) on << a->text();
            delete menu;
            return on;
        };
        // With [default] selected, only open, copy address, select all and toggle selection are
        // enabled in the item menu.
        QCOMPARE(enabled(pane_->makeFileMenu(true)),
                 (QStringList{"開く(&O)", "アドレスをコピー(&C)", "すべて選択(&A)", "選択の切り替え(&R)"}));
        pane_->copyAddress();
        // Copying [default] gives the folder's address with the caption dropped.
        QCOMPARE(QApplication::clipboard()->text(), kHost + "/sub/");
        const QModelIndexList picked{pane_->fileModel()->index(rowOf(*pane_, "[default]"), 0),
                                     pane_->fileModel()->index(rowOf(*pane_, "b.html"), 0)};
        std::unique_ptr<QMimeData> drag(pane_->fileModel()->mimeData(picked));
        // Dragged URLs follow the same rule: [default] becomes sub/ while b.html keeps its name.
        QCOMPARE(drag->urls(), (QList<QUrl>{QUrl(kHost + "/sub/"), QUrl(kHost + "/sub/b.html")}));

        QMenu* background = pane_->makeFileMenu(false);
        // Passing false gives the background menu. Its second item is the List mode, checked
        // because no other mode has been set.
        QCOMPARE(background->actions().at(1)->text(), QStringLiteral("一覧(&L)"));
        QVERIFY(background->actions().at(1)->isChecked());
        delete background;
        // The tree's toggle follows the node's state; a leaf has none.
        QMenu* tree = pane_->makeTreeMenu(3);
        // sub has a child, so its first item offers expanding and is enabled.
        QCOMPARE(tree->actions().first()->text(), QStringLiteral("展開(&A)"));
        QVERIFY(tree->actions().first()->isEnabled());
        tree->actions().first()->trigger();
        delete tree;
        // Triggering that item expands sub in the tree.
        QVERIFY(pane_->tree()->isExpanded(pane_->treeModel()->indexOfNode(3)));
        tree = pane_->makeTreeMenu(4);
        // deep is a leaf, so the toggle is disabled.
        QVERIFY(!tree->actions().first()->isEnabled());
        delete tree;
    }

    void singleClickOpensWhenSetTo() {
        QVERIFY(pane_->selectFolder(1));
        pane_->setOpenBySingleClick(true);
        // With single-click opening on, one click on the img folder row opens folder 2 at once.
        clickRow(pane_->listView(), rowOf(*pane_, "img"));
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(2));
    }

    void theTreeCanBeClosedAndTheFontFollowsBothViews() {
        auto* close = pane_->findChild<QToolButton*>(QStringLiteral("TreeClose"));
        QVERIFY(close);
        // The tree's own close button hides it while the file list stays visible.
        close->click();
        QVERIFY(!pane_->treeVisible());
        QVERIFY(pane_->listView()->isVisible());
        pane_->setTreeVisible(true);
        QVERIFY(pane_->tree()->isVisible());
        // One size call sets the tree, the list and the details view alike.
        pane_->setFontPointSize(11);
        QCOMPARE(pane_->tree()->font().pointSize(), 11);
        QCOMPARE(pane_->listView()->font().pointSize(), 11);
        QCOMPARE(pane_->detailsView()->font().pointSize(), 11);
    }

    void deleteTakesItemsAndNodesOutOfTheViewOnly() {
        QVERIFY(pane_->selectFolder(1));
        pane_->sortByColumn(0);  // img, sub, a.html, index.html, style.css
        clickRow(pane_->listView(), rowOf(*pane_, "a.html"));
        clickRow(pane_->listView(), rowOf(*pane_, "style.css"), Qt::ControlModifier);
        // Delete on a selection of two files removes both rows.
        QTest::keyClick(pane_->listView(), Qt::Key_Delete);
        QCOMPARE(rows(*pane_), (QStringList{"img", "sub", "index.html"}));
        QCOMPARE(pane_->captionText(), QStringLiteral("【127.0.0.1:8631】  - 2個のフォルダ、1個のファイル -"));
        // The model still holds all five pages, so deletion only hides items in the pane.
        QCOMPARE(model_->pages().size(), std::size_t(5));
        // Gone for the rest of this data, too.
        QVERIFY(pane_->selectFolder(3));
        QVERIFY(pane_->selectFolder(1));
        // The hidden rows stay out when the host is shown again, and the order is back to the
        // initial one with index.html first.
        QCOMPARE(rows(*pane_), (QStringList{"index.html", "img", "sub"}));

        QVERIFY(pane_->selectFolder(4));
        pane_->tree()->setFocus();
        // Delete on a tree node moves the pane to the parent folder and hides the node's row
        // instead of removing it.
        QTest::keyClick(pane_->tree(), Qt::Key_Delete);
        QCOMPARE(pane_->currentFolder(), std::optional<std::size_t>(3));
        const QModelIndex deep = pane_->treeModel()->indexOfNode(4);
        QVERIFY(pane_->tree()->isRowHidden(deep.row(), deep.parent()));
    }

    void treeCheckBoxesPickFolders() {
        pane_->setTreeCheckable(true);
        auto* tree = pane_->treeModel();
        QVERIFY(tree->flags(tree->indexOfNode(4)) & Qt::ItemIsUserCheckable);
        QVERIFY(tree->setData(tree->indexOfNode(4), Qt::Checked, Qt::CheckStateRole));
        // Checking deep also checks its ancestors 0, 1 and 3. The list comes in folder order, and
        // img stays unchecked.
        QCOMPARE(pane_->checkedFolders(), (std::vector<std::size_t>{0, 1, 3, 4}));
        QCOMPARE(tree->indexOfNode(2).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        QCOMPARE(tree->indexOfNode(3).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        pane_->setTreeCheckable(false);
        // Switching check boxes off removes the check-state data entirely, not just the marks.
        QVERIFY(!tree->indexOfNode(3).data(Qt::CheckStateRole).isValid());
    }

    void enterIsHeldAfterADialogAndDimmingClearsTheSelection() {
        QVERIFY(pane_->selectFolder(3));
        QSignalSpy preview(pane_, &FolderPane::previewRequested);
        QAbstractItemView* list = pane_->listView();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        // holdEnter makes the next Return on the list do nothing.
        pane_->holdEnter();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(preview.count(), 0);
        // Moving focus away and back before the next Return lets it through again.
        pane_->tree()->setFocus();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(preview.count(), 1);

        QSignalSpy cleared(pane_, &FolderPane::selectionCleared);
        // Dimming clears the selection and emits selectionCleared exactly once.
        pane_->setDimmed(true);
        QVERIFY(pane_->selectedAddresses().isEmpty());
        QCOMPARE(cleared.count(), 1);
        // The base colour must differ from the application's, unless the style's inactive window
        // colour already equals the base, in which case dimming could not be seen.
        QVERIFY(list->palette().color(QPalette::Base) != QApplication::palette(list).color(QPalette::Base) ||
                QApplication::palette(list).color(QPalette::Inactive, QPalette::Window) ==
                    QApplication::palette(list).color(QPalette::Base));
        pane_->setDimmed(false);
        // Undimming restores the application's base colour.
        QCOMPARE(list->palette().color(QPalette::Base), QApplication::palette(list).color(QPalette::Base));
    }

    void emptyModelShowsNothing() {
        pane_->clear();
        // clear empties both models, so nothing can be selected and the status line falls back to
        // its placeholder text.
        QCOMPARE(pane_->tree()->model()->rowCount(), 0);
        QCOMPARE(pane_->fileModel()->rowCount(), 0);
        QVERIFY(!pane_->selectAddress(test::kViewsHost + "/index.html"));
        QCOMPARE(pane_->statusText(), QStringLiteral("ファイルリスト"));
    }
};

QTEST_MAIN(FolderPaneTest)
#include "folder_pane_test.moc"
