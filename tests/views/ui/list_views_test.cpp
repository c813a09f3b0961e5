/*
 * Tests the list views built on SiteListView (pages, resources, redirects and external links) and
 * the LinkFromPanel, each given a SiteModel through setSource. Most tests build smallSite, hand it
 * to a view and read texts and roles from its SiteListModel, where stored and shown text differ.
 * The checks cover formatting, colours, marks, sorting, search, the metadata pop-up and its tool
 * tip, context menus, and the signals that views send to other parts of the window. Pop-up tests
 * show a real window and wait until it is active, because the pop-up reacts to pointer events on
 * the table's viewport.
 */
#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTextBrowser>
#include <QToolTip>
#include <QVBoxLayout>
#include <QToolButton>
#include <QtTest>

#include "views/link_lists.h"
#include "views/page_lists.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/link_from_panel.h"
#include "views/ui/metadata_popup.h"
#include "views/ui/page_list_view.h"
#include "views/ui/redirect_list_view.h"
#include "views/ui/resource_list_view.h"
#include "views/ui/site_list_view.h"

using namespace corvane;

namespace {

// Every page gets the same date, type, referrer, description, empty keywords and heading text. The
// tests expect the type shown as text/html, the description as the not-examined marker, the empty
// keywords as the none marker, and the heading column as its two headings on separate lines.
PageEntry page(const std::string& address, const std::string& title, const std::string& size) {
    PageEntry p;
    p.title = title;
    p.address = address;
    p.date = "2024/01/02 03:04:05";
    p.dateValue = "45293";
    p.size = size;
    p.type = "text/html#%3";
    p.referrer = "https://site.test/";
    p.description = "dscr: - ";
    p.keywords = "";
    p.heading = "First$#A1$#B$#$Second$#A2$#B";
    return p;
}

// Five pages; the third was fetched over plain HTTP from an HTTPS page.
SiteModel smallSite() {
    SiteModel m;
    // Rows keep the order of addPage until a sort: rows 0 to 4 are Top, Alpha, Mixed, Beta and
    // Zeta.
    m.addPage(page("https://site.test/[default]", "Top", "2048"));
    m.addPage(page("https://site.test/a.html", "Alpha <b>bold</b>", "??"));
    m.addPage(page("http://site.test/mixed.html", "Mixed", "1500000"));
    m.addPage(page("https://site.test/b.html", "Beta", "10"));
    m.addPage(page("https://site.test/c.html", "Zeta", ""));
    // The start address matches row 0 once its "[default]" mark is dropped, which is what makes
    // that row bold.
    m.identity.startAddress = "https://site.test/";
    return m;
}

// Reads the shown text of one column from top to bottom, so a sorted order can be compared as a
// list.
QStringList column(const SiteListModel* model, int c) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->text(r, c);
    return out;
}

}  // namespace

class ListViewsTest : public QObject {
    Q_OBJECT
private slots:
    void pageListShowsTheRecordsTexts() {
        SiteModel site = smallSite();
        PageListView view;
        view.setSource(&site);
        SiteListModel* m = view.model();
        QCOMPARE(m->rowCount(), 5);
        QCOMPARE(m->columnCount(), 10);
        QCOMPARE(m->headerData(pagecol::Type, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ﾌｧｲﾙﾀｲﾌﾟ"));
        // The stored "[default]" mark is not shown.
        QCOMPARE(m->text(0, pagecol::Address), QStringLiteral("https://site.test/"));
        // Sizes get thousands separators: 1500000 shows as 1,500,000.
        QCOMPARE(m->text(2, pagecol::Size), QStringLiteral("1,500,000"));
        QCOMPARE(m->text(0, pagecol::Type), QStringLiteral("text/html"));
        QCOMPARE(m->text(0, pagecol::Description), QStringLiteral("（未チェック）"));
        QCOMPARE(m->text(0, pagecol::Keywords), QStringLiteral("（なし）"));
        QCOMPARE(m->data(m->index(0, pagecol::Heading), Qt::DisplayRole).toString(), QStringLiteral("First\nSecond"));
        // Hidden columns stay hidden; metadata columns follow the check box.
        QVERIFY(view.table()->isColumnHidden(pagecol::No));
        QVERIFY(view.table()->isColumnHidden(pagecol::Zeit));
        view.setMetadataShown(false);
        QVERIFY(view.table()->isColumnHidden(pagecol::Description));
        // The metadata box drives the same columns: checking it shows the heading column again.
        view.metadataBox()->setChecked(true);
        QVERIFY(!view.table()->isColumnHidden(pagecol::Heading));
        // Column 0 shows the row's icon from the shared list.
        QList<int> asked;
        // The provider is asked for an icon by number, and the test records each number it is
        // asked for.
        m->setIconProvider([&](int icon) {
            asked << icon;
            QPixmap p(16, 16);
            p.fill(Qt::red);
            return QIcon(p);
        });
        QVERIFY(!m->data(m->index(0, pagecol::Title), Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!m->data(m->index(0, pagecol::Address), Qt::DecorationRole).isValid());
        // Only the title cell asked, and with 0; the address cell has no decoration.
        QCOMPARE(asked, QList<int>{0});
        // The start page is bold.
        QVERIFY(m->data(m->index(0, pagecol::Title), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->data(m->index(1, pagecol::Title), Qt::FontRole).value<QFont>().bold());
    }

    void mixedContentRowIsRedInEveryColumn() {
        SiteModel site = smallSite();
        PageListView view;
        view.setSource(&site);
        SiteListModel* m = view.model();
        // Row 2 is the page fetched over plain HTTP, so every column must give the red colour, the
        // red brush and the same hint.
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(2, c);
            QCOMPARE(m->data(i, CellColourRole).toInt(), int(CellColour::Red));
            QCOMPARE(m->data(i, Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
            QCOMPARE(m->data(i, HintRole).toString(), QStringLiteral("このファイルは混合コンテンツの一種です。"));
        }
        // An HTTPS page is not mixed: its not-examined description is red,
        // its empty keywords grey, its title plain.
        QCOMPARE(m->data(m->index(1, pagecol::Description), CellColourRole).toInt(), int(CellColour::Red));
        QCOMPARE(m->data(m->index(1, pagecol::Keywords), CellColourRole).toInt(), int(CellColour::Grey));
        QVERIFY(!m->data(m->index(1, pagecol::Title), Qt::ForegroundRole).isValid());
        // A title holding markup stays text in its tool tip.
        const QString tip = m->data(m->index(1, pagecol::Title), Qt::ToolTipRole).toString();
        // The tip escapes the title's markup, so the tags appear as text and no bold element is
        // made.
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")));
        QVERIFY(!tip.contains(QStringLiteral("<b>")));
    }

    void sortBySizeKeepsMissingSizesLastAndTheSelection() {
        SiteModel site = smallSite();
        PageListView view;
        view.setSource(&site);
        SiteListModel* m = view.model();
        QVERIFY(view.selectRow(1));  // "Alpha", size "??"
        view.headerClicked(pagecol::Size);
        QCOMPARE(column(m, pagecol::Size),
                 (QStringList{"10", "2,048", "1,500,000", "??", ""}));
        QCOMPARE(view.table()->horizontalHeader()->sortIndicatorSection(), pagecol::Size);
        // The selection moves with its record: Alpha, whose size is unknown, goes from row 1 to
        // row 3.
        QCOMPARE(view.currentAddress(), std::string("https://site.test/a.html"));
        QCOMPARE(*view.currentRow(), 3);
        // Every later click reverses, on any column.
        view.headerClicked(pagecol::Size);
        QCOMPARE(column(m, pagecol::Size), (QStringList{"??", "", "1,500,000", "2,048", "10"}));
        view.headerClicked(pagecol::Title);
        // The third click is on another column, yet it still reverses, back to ascending, and
        // Alpha comes first by title.
        QCOMPARE(m->sortOrder(), Qt::AscendingOrder);
        QCOMPARE(column(m, pagecol::Title).first(), QStringLiteral("Alpha <b>bold</b>"));
        // Rows that arrive in a sorted list join its end.
        site.addPage(page("https://site.test/new.html", "AAA", "1"));
        // The spy is created after addPage and before recordInserted, so the one signal it sees
        // comes from recordInserted.
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        m->recordInserted(5);
        QCOMPARE(inserted.count(), 1);
        // AAA would sort before Alpha, yet the new record appears at row 5, after the sorted rows.
        QCOMPARE(m->text(5, pagecol::Title), QStringLiteral("AAA"));
    }

    void searchBoxMarksCellsAndSearches() {
        SiteModel site = smallSite();
        PageListView view;
        view.setSource(&site);
        SiteListModel* m = view.model();
        // Marks follow the stored text: "[default]" is stored, not shown.
        view.searchBox()->setText(QStringLiteral("[default]"));
        QVERIFY(m->data(m->index(0, pagecol::Address), MarkedRole).toBool());
        // A marked cell gets a yellow background, (255, 255, 0).
        QCOMPARE(m->data(m->index(0, pagecol::Address), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
        QVERIFY(!m->data(m->index(1, pagecol::Address), MarkedRole).toBool());
        // Stripes on the other cells: the first row is tinted, the second not.
        QCOMPARE(m->data(m->index(0, pagecol::Title), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 221, 221));
        QVERIFY(!m->data(m->index(1, pagecol::Title), Qt::BackgroundRole).isValid());

        view.searchBox()->setText(QStringLiteral("ta"));
        // "ta" first appears in row 3's title, Beta, and the title cell becomes current.
        QVERIFY(view.searchDown());  // "Beta"
        QCOMPARE(*view.currentRow(), 3);
        QCOMPARE(view.table()->currentIndex().column(), int(pagecol::Title));
        view.table()->setFocus();
        // F3 searches down from row 3 and finds Zeta at row 4; Shift+F3 searches up and comes back
        // to row 3.
        QTest::keyClick(view.table(), Qt::Key_F3);  // "Zeta"
        QCOMPARE(*view.currentRow(), 4);
        QTest::keyClick(view.table(), Qt::Key_F3, Qt::ShiftModifier);  // up: "Beta"
        QCOMPARE(*view.currentRow(), 3);
        // A miss leaves the selection where it was.
        view.searchBox()->setText(QStringLiteral("no such text"));
        QVERIFY(!view.searchDown());
        QCOMPARE(*view.currentRow(), 3);
        // ... and says so in the box until its text changes.
        QVERIFY(view.searchMissed());
        // The miss shows as the box's tool tip and is cleared by the next text change.
        QCOMPARE(view.searchBox()->toolTip(), QStringLiteral("見つかりませんでした"));
        view.searchBox()->setText(QStringLiteral("ta"));
        QVERIFY(!view.searchMissed());
        QVERIFY(view.searchBox()->toolTip().isEmpty());
    }

    void metadataPopupShowsCrawledMarkupAsText() {
        SiteModel site = smallSite();
        // Title and description carry markup, which the pop-up must show as literal text.
        PageEntry evil = page("https://site.test/evil.html", "<img src=x onerror=alert(1)>Title", "1");
        evil.description = "see <a href=\"javascript:alert(1)\">here</a>";
        site.addPage(evil);
        PageListView view;
        view.setSource(&site);
        view.resize(900, 400);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.setMetadataShown(true);
        QTableView* t = view.table();
        // Pointer moves with their own modifier state.
        auto move = [&](QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // The event goes straight to the viewport, so each move carries the given modifiers
            // instead of the real keyboard state.
            QMouseEvent e(QEvent::MouseMove, QPointF(at), t->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, modifiers);
            QApplication::sendEvent(t->viewport(), &e);
        };
        // Row 5 is the page added after smallSite's five.
        const QRect title = t->visualRect(view.model()->index(5, pagecol::Title));
        move(title.center());
        QVERIFY(view.popup()->isVisible());
        QTextBrowser* b = view.popup()->browser();
        QVERIFY(b->toPlainText().contains(QStringLiteral("<img src=x onerror=alert(1)>Title")));
        // The plain text keeps the markup, yet the HTML holds no img element.
        QVERIFY(b->toHtml().indexOf(QStringLiteral("<img")) < 0);
        // Over the description: the link in the text is text too; the only
        // link is the program's own.
        const QRect desc = t->visualRect(view.model()->index(5, pagecol::Description));
        move(desc.center());
        QVERIFY(view.popup()->isVisible());
        QVERIFY(b->toPlainText().contains(QStringLiteral("javascript:alert(1)")));
        QVERIFY(!b->toHtml().contains(QStringLiteral("href=\"javascript")));
        // The only anchor is the pop-up's own dsc: link; the javascript: link from the description
        // is text.
        QVERIFY(b->toHtml().contains(QStringLiteral("href=\"dsc:\"")));
        // Shift hides it; so does a column without a pop-up.
        move(title.center(), Qt::ShiftModifier);
        QVERIFY(!view.popup()->isVisible());
        // A plain move over the same cell, after the Shift move hid the pop-up, shows it again.
        move(title.center());
        QVERIFY(view.popup()->isVisible());
        // The size column has no pop-up, so moving onto it hides the one shown.
        move(t->visualRect(view.model()->index(5, pagecol::Size)).center());
        QVERIFY(!view.popup()->isVisible());
    }

    // What ends the pop-up besides the pointer leaving its cell.
    void metadataPopupGoesWithTheNextAction_data() {
        // Each row names one action by number, which the switch in the test performs.
        QTest::addColumn<int>("action");
        QTest::newRow("right button on the list") << 0;
        QTest::newRow("click on a column header") << 1;
        QTest::newRow("sort from the menu") << 2;
        QTest::newRow("click on another control") << 3;
        QTest::newRow("another window activated") << 4;
    }
    void metadataPopupGoesWithTheNextAction() {
        QFETCH(int, action);
        SiteModel site = smallSite();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new PageListView(&window);
        auto* other = new QPushButton(QStringLiteral("other"), &window);
        layout->addWidget(view);
        layout->addWidget(other);
        view->setSource(&site);
        view->setMetadataShown(true);
        window.resize(900, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTableView* t = view->table();
        // Row 1's title cell; the move onto it shows the pop-up before the action runs.
        const QPoint cell = t->visualRect(view->model()->index(1, pagecol::Title)).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(cell), t->viewport()->mapToGlobal(QPointF(cell)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t->viewport(), &move);
        QVERIFY(view->popup()->isVisible());

        // Declared before the switch so the window activated in case 4 stays open until the final
        // check; a local inside the case would be gone at its break.
        QWidget elsewhere;
        switch (action) {
        case 0: QTest::mousePress(t->viewport(), Qt::RightButton, {}, cell); break;
        case 1: {
            QHeaderView* h = t->horizontalHeader();
            // Clicks the middle of the size header section; the sort column check confirms the
            // click reached the header.
            const int x = h->sectionViewportPosition(pagecol::Size) + h->sectionSize(pagecol::Size) / 2;
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
            QCOMPARE(view->model()->sortColumn(), int(pagecol::Size));
            break;
        }
        case 2: view->sortByMenu(pagecol::Size); break;
        case 3: QTest::mouseClick(other, Qt::LeftButton); break;
        case 4:
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            break;
        }
        QVERIFY(!view->popup()->isVisible());
    }

    void metadataPopupTakesThePlaceOfTheCellsToolTip() {
        SiteModel site = smallSite();
        PageListView view;
        view.setSource(&site);
        view.setMetadataShown(true);
        view.resize(900, 400);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTableView* t = view.table();
        // Row 3's title cell, Beta, has a hint of its own.
        const QPoint cell = t->visualRect(view.model()->index(3, pagecol::Title)).center();
        const QPoint global = t->viewport()->mapToGlobal(cell);
        // The title cell has a hint of its own: it shows while the pop-up does not.
        view.setMetadataShown(false);
        // The ToolTip help event is sent by hand, as hovering would produce it.
        QHelpEvent plain(QEvent::ToolTip, cell, global);
        QApplication::sendEvent(t->viewport(), &plain);
        QVERIFY(QToolTip::isVisible());
        QToolTip::hideText();
        // Hiding a tool tip can take effect later, so the check polls.
        QTRY_VERIFY(!QToolTip::isVisible());

        view.setMetadataShown(true);
        QMouseEvent move(QEvent::MouseMove, QPointF(cell), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t->viewport(), &move);
        QVERIFY(view.popup()->isVisible());
        QHelpEvent help(QEvent::ToolTip, cell, global);
        QApplication::sendEvent(t->viewport(), &help);
        // While the pop-up shows, the same help event brings up no tool tip.
        QVERIFY(!QToolTip::isVisible());
    }

    void keysMoveAndDeleteOnlyTakesTheRowFromTheView() {
        SiteModel site = smallSite();
        ResourceListView view;
        // Three resources are added to smallSite, and the resource view lists them as rows 0 to 2.
        for (const char* name : {"a.css", "b.js", "c.png"}) {
            ResourceEntry r;
            r.name = name;
            r.address = std::string("https://site.test/") + name;
            site.addResource(r);
        }
        view.setSource(&site);
        view.table()->setFocus();
        // End goes to the last row, 2, with only that row selected.
        QTest::keyClick(view.table(), Qt::Key_End);
        QCOMPARE(*view.currentRow(), 2);
        QCOMPARE(view.table()->selectionModel()->selectedRows().size(), 1);
        QTest::keyClick(view.table(), Qt::Key_Home);
        QCOMPARE(view.currentAddress(), std::string("https://site.test/a.css"));
        // Delete removes a.css from the view, while site.resources() still holds all three.
        QTest::keyClick(view.table(), Qt::Key_Delete);
        QCOMPARE(view.model()->rowCount(), 2);
        QCOMPARE(site.resources().size(), size_t(3));
        QCOMPARE(view.model()->text(0, rescol::Name), QStringLiteral("b.js"));
        // A sort keeps the hidden row out.
        view.headerClicked(rescol::Name);
        // Two clicks sort by name ascending and then descending, giving c.png then b.js, with
        // a.css still left out.
        view.headerClicked(rescol::Name);
        QCOMPARE(view.model()->rowCount(), 2);
        QCOMPARE(view.model()->text(0, rescol::Name), QStringLiteral("c.png"));
    }

    void copyFollowsTheFocusedColumn() {
        SiteModel site = smallSite();
        PageListView view;
        view.setSource(&site);
        SiteListModel* m = view.model();
        // The current cell decides what the copy command copies and how it is captioned; in the
        // heading column it copies a heading.
        view.table()->setCurrentIndex(m->index(1, pagecol::Heading));
        std::unique_ptr<QMenu> menu(view.buildContextMenu());
        QAction* copy = nullptr;
        QStringList disabled;
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("H1 タグをコピー(&A)")) copy = a;
            // Separators and submenus are skipped, so only plain commands are tested for being
            // disabled.
            if (!a->isSeparator() && !a->menu() && !a->isEnabled()) disabled << a->text();
        }
        QVERIFY(copy);
        QVERIFY(copy->isEnabled());
        // Commands of later work are there and rest.
        QVERIFY(disabled.contains(QStringLiteral("ソースを開く(&U)")));
        QVERIFY(disabled.contains(QStringLiteral("CSV 形式で保存(&C)...")));
        // The refresh can start; its stop waits for one.
        QVERIFY(!disabled.contains(QStringLiteral("全ファイル情報の更新(&F)")));
        QVERIFY(disabled.contains(QStringLiteral("中止(&S)")));
        copy->trigger();
        // Row 1's heading cell copies as First, the first of its two headings.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("First"));

        // The description marker has nothing to copy.
        view.table()->setCurrentIndex(m->index(1, pagecol::Description));
        // Row 1's description is the not-examined marker, so its copy command is disabled.
        menu.reset(view.buildContextMenu());
        bool found = false;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("メタ・ディスクリプションをコピー(&A)")) {
                found = true;
                QVERIFY(!a->isEnabled());
            }
        QVERIFY(found);

        view.table()->setCurrentIndex(m->index(0, pagecol::Address));
        view.copyFocused();
        // Copying row 0's address drops the stored "[default]" mark.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://site.test/"));
    }

    // The menus' open commands hand the row to the preview: a page without
    // its "[default]" mark and with its referrer, a redirect's requested
    // address without one (the preview follows the redirect).
    void openCommandsOfTheMenusHandTheRowOver() {
        SiteModel site = smallSite();
        ResourceEntry pic;
        pic.name = "p.png";
        pic.address = "https://site.test/p.png";
        pic.referrer = "https://site.test/b.html";
        site.addResource(pic);
        site.addRedirect(Redirect{"https://site.test/old", "https://site.test/b.html", 0});
        PageListView pages;
        ResourceListView resources;
        RedirectListView redirects;
        // Each case names a view, the caption of its open command and the address that
        // openRequested must carry for row 0.
        struct Case {
            SiteListView* view;
            const char* caption;
            QString address;
        };
        // The redirect view opens the requested address, old, not its target; only the first
        // signal argument is checked.
        const Case cases[] = {
            {&pages, "開く(&O)", QStringLiteral("https://site.test/")},
            {&resources, "開く(&O)", QStringLiteral("https://site.test/p.png")},
            {&redirects, "転送先を開く", QStringLiteral("https://site.test/old")},
        };
        for (const Case& c : cases) {
            c.view->setSource(&site);
            QSignalSpy opened(c.view, &SiteListView::openRequested);
            c.view->selectRow(0);
            std::unique_ptr<QMenu> menu(c.view->buildContextMenu());
            QAction* open = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QString::fromUtf8(c.caption)) open = a;
            QVERIFY2(open, c.caption);
            QVERIFY2(open->isEnabled(), c.caption);
            open->trigger();
            QCOMPARE(opened.count(), 1);
            QCOMPARE(opened.at(0).at(0).toString(), c.address);
        }
    }

    void otherViewsAddToTheMenuAndFollowTheSelection() {
        SiteModel site = smallSite();
        PageListView view;
        view.setSource(&site);
        // Filled by the slot below, which runs while the menu is built, receives the row's stored
        // address and adds an action that ends up last.
        QString menuAddress;
        connect(&view, &SiteListView::menuAboutToShow, this, [&](QMenu* menu, const QString& address) {
            menuAddress = address;
            menu->addAction(QStringLiteral("extra"));
        });
        QSignalSpy changed(&view, &SiteListView::currentAddressChanged);
        QVERIFY(view.selectAddress("https://site.test/b.html"));
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("https://site.test/b.html"));
        // A folder address finds its default document.
        QVERIFY(view.selectAddress("https://site.test/"));
        // The folder address matches row 0, whose stored address carries "[default]".
        QCOMPARE(*view.currentRow(), 0);
        // An address with no row returns false.
        QVERIFY(!view.selectAddress("https://site.test/none.html"));
        std::unique_ptr<QMenu> menu(view.buildContextMenu());
        // The slot receives the stored form with its mark, not the shown address.
        QCOMPARE(menuAddress, QStringLiteral("https://site.test/[default]"));
        QCOMPARE(menu->actions().last()->text(), QStringLiteral("extra"));
    }

    void checkCommandsFollowTheStateOfTheList() {
        SiteModel site;
        ExternalLink l;
        l.address = "http://out.test/a";
        l.status = "(unchecked)";
        site.externalLinks.push_back(l);
        ExternalLinkListView view;
        view.setSource(&site);
        QList<int> asked;
        int stops = 0;
        connect(&view, &ExternalLinkListView::checkRequested, this, [&](int choice) { asked << choice; });
        connect(&view, &ExternalLinkListView::stopCheckRequested, this, [&] { ++stops; });
        // The drop-down is found by its object name, and the test fails if it has no menu.
        auto* drop = view.findChild<QToolButton*>(QStringLiteral("CheckDropDown"));
        QVERIFY(drop && drop->menu());
        // Lists the captions of enabled commands, skipping separators.
        auto enabledIn = [&](QMenu* menu) {
            QStringList on;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isEnabled()) on << a->text();
            return on;
        };
        // The menu sets its enabled states on aboutToShow, so the signal is emitted before each
        // read.
        emit drop->menu()->aboutToShow();
        // No row focused: the selected-only command rests, and so does the stop.
        QCOMPARE(enabledIn(drop->menu()),
                 (QStringList{"全データをチェック(&A)", "未チェックのデータのみチェック(&R)"}));
        view.selectRow(0);
        emit drop->menu()->aboutToShow();
        QCOMPARE(enabledIn(drop->menu()), (QStringList{"全データをチェック(&A)", "未チェックのデータのみチェック(&R)",
                                                       "選択データのみチェック(&T)"}));
        // The third action reports choice 2; F5 in the table later asks for choice 0.
        drop->menu()->actions().at(2)->trigger();
        QCOMPARE(asked, QList<int>{2});
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.table()->setFocus();
        QTest::keyClick(view.table(), Qt::Key_F5);
        QCOMPARE(asked, (QList<int>{2, 0}));
        // While a check runs only its stop is offered, in the popup too.
        view.setChecking(true);
        // While checking, F5 asks for nothing and Escape requests the stop.
        std::unique_ptr<QMenu> popup(view.buildContextMenu());
        const QStringList on = enabledIn(popup.get());
        QVERIFY(on.contains(QStringLiteral("中止(&S)")));
        QVERIFY(!on.contains(QStringLiteral("全データをチェック(&A)")));
        QTest::keyClick(view.table(), Qt::Key_F5);
        QCOMPARE(asked, (QList<int>{2, 0}));
        QTest::keyClick(view.table(), Qt::Key_Escape);
        QCOMPARE(stops, 1);
    }

    void linkFromPanelFollowsTheAutoBox() {
        SiteModel site;
        for (const char* a : {"http://out.test/a", "http://out.test/b(redirect)"}) {
            ExternalLink l;
            l.address = a;
            l.status = "(unchecked)";
            site.externalLinks.push_back(l);
        }
        ExternalLinkListView view;
        view.setSource(&site);
        QStringList asked;
        // The lookup returns rows, each with a shown address, a redirect flag and the encoded
        // address to hand on, plus an error text that is empty here.
        view.setLinkFromLookup([&](const std::string& address) {
            asked << QString::fromStdString(address);
            // The panel shows display forms and hands on the encoded ones.
            return LinkFromPanelRows{{{"http://site.test/from.html", false, ""},
                                      {"http://site.test/跳.html", true, "http://site.test/%E8%B7%B3.html"}},
                                     {}};
        });
        QListWidget* panel = view.linkFromPanel()->list();
        view.selectRow(0);
        QCOMPARE(panel->count(), 0);  // not asked
        view.autoBox()->setChecked(true);
        view.selectRow(1);
        QCOMPARE(asked, QStringList{"http://out.test/b"});  // cut before "(redirect"
        QCOMPARE(panel->count(), 2);
        QCOMPARE(panel->currentRow(), 0);
        // The second row, flagged as a redirect, is red.
        QCOMPARE(panel->item(1)->foreground().color(), QColor(255, 0, 0));
        QVERIFY(view.linkFromPanel()->copyButton()->isEnabled());
        // Nobody takes the open command yet: its button rests.
        QVERIFY(!view.linkFromPanel()->openButton()->isEnabled());
        QStringList opened;
        connect(view.linkFromPanel(), &LinkFromPanel::openRequested, this,
                [&](const QString& page) { opened << page; });
        view.showLinkFrom();
        QVERIFY(view.linkFromPanel()->openButton()->isEnabled());
        // The open button sends the current row 0, and a double-click sends row 1's encoded
        // address rather than its shown one.
        view.linkFromPanel()->openButton()->click();
        panel->setCurrentRow(1);
        emit panel->itemDoubleClicked(panel->item(1));
        QCOMPARE(opened, (QStringList{"http://site.test/from.html", "http://site.test/%E8%B7%B3.html"}));

        // The panel's menu: a redirect origin offers its redirect row, any
        // other entry its source, which waits for the source view.
        auto menuTexts = [&] {
            std::unique_ptr<QMenu> menu(view.linkFromPanel()->makeMenu());
            QStringList out;
            // A trailing dash marks a disabled command.
            for (QAction* a : menu->actions()) out << a->text() + (a->isEnabled() ? "" : " -");
            return out;
        };
        QStringList redirects;
        connect(view.linkFromPanel(), &LinkFromPanel::redirectRequested, this,
                [&](const QString& page) { redirects << page; });
        QCOMPARE(menuTexts(), (QStringList{"開く(&O)", "リダイレクト元を見る(&R)", "アドレスをコピー(&C)"}));
        {
            std::unique_ptr<QMenu> menu(view.linkFromPanel()->makeMenu());
            // The redirect command runs and then copy: the redirect signal gets the encoded
            // address, the clipboard the shown one.
            menu->actions().at(1)->trigger();
            menu->actions().at(2)->trigger();
        }
        QCOMPARE(redirects, QStringList{"http://site.test/%E8%B7%B3.html"});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://site.test/跳.html"));
        panel->setCurrentRow(0);
        QCOMPARE(menuTexts(), (QStringList{"開く(&O)", "ソースを開く(&S) -", "アドレスをコピー(&C)"}));
        view.selectRow(0);
        // The lookup has run three times: on selecting row 1, on showLinkFrom, and on selecting
        // row 0 with the auto box still checked.
        QCOMPARE(asked.size(), 3);
        // A failed lookup leaves its message as the only entry.
        view.setLinkFromLookup([](const std::string&) { return LinkFromPanelRows{{}, "データが見つかりません：エラー 0x00000001"}; });
        view.showLinkFrom();
        QCOMPARE(panel->count(), 1);
        // The message row alone leaves nothing to copy.
        QVERIFY(!view.linkFromPanel()->copyButton()->isEnabled());
    }

    void redirectListColoursAndShowsTargets() {
        SiteModel site = smallSite();
        site.addRedirect(Redirect{"https://site.test/old", "https://site.test/b.html", 0});
        site.addRedirect(Redirect{"https://site.test/away", "https://else.test/", 1});
        RedirectListView view;
        view.setSource(&site);
        SiteListModel* m = view.model();
        // The redirect to the site's own b.html is normal; the one to another host is red and has
        // a hint.
        QCOMPARE(m->data(m->index(0, redircol::Target), CellColourRole).toInt(), int(CellColour::Normal));
        QCOMPARE(m->data(m->index(1, redircol::Target), CellColourRole).toInt(), int(CellColour::Red));
        QVERIFY(m->data(m->index(1, redircol::Target), HintRole).toString().endsWith(
            QStringLiteral("赤字のURLは転送先が外部リンクであることを示しています")));
        QSignalSpy found(&view, &RedirectListView::targetFound);
        QSignalSpy missing(&view, &RedirectListView::targetNotFound);
        view.selectRow(0);
        // The route pane shows the requested address and, on the next line after an arrow, its
        // target.
        QCOMPARE(view.routePane()->toPlainText(), QStringLiteral("https://site.test/old\n→ https://site.test/b.html"));
        view.showTarget();
        QCOMPARE(found.count(), 1);
        QCOMPARE(found.last().at(0).value<ListTab>(), ListTab::Pages);
        // targetFound names the pages list and record 3, b.html's place among smallSite's pages.
        QCOMPARE(found.last().at(1).toULongLong(), 3ull);
        view.selectRow(1);
        view.showTarget();
        // The target on another host gives targetNotFound instead.
        QCOMPARE(missing.count(), 1);

        // The page list colours a redirect target blue.
        PageListView pages;
        pages.setSource(&site);
        // Row 3, b.html, is a redirect target, so its address cell is blue.
        QCOMPARE(pages.model()->data(pages.model()->index(3, pagecol::Address), CellColourRole).toInt(),
                 int(CellColour::Blue));
    }
};

QTEST_MAIN(ListViewsTest)
#include "list_views_test.moc"
