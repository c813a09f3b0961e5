/*
 * Drives LinkCountWindow over the three-page model from threePages and checks what its table
 * model, buttons and status line show. Each test builds the window and calls run(), either
 * directly or through the run button, before it reads tableModel(); until a run finishes, the CSV
 * save button stays disabled. The tests cover cell texts and display roles, sorting and key
 * navigation in view(), an Escape press that stops a run, and the CSV file written to a path given
 * by an injected chooser.
 */
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "common/encoding.h"
#include "support/temp_home.h"
#include "views/ui/link_count_window.h"

using namespace corvane;

namespace {

// Three pages: p0 links to p1 twice by the same link, has a "#top" anchor
// and an image; p1 has a mail link and 1,200 links of its own; p2 none.
SiteModel threePages() {
    // The expected rows show how these pairs count. The two identical pairs of p0 give column 2 a
    // 1 while repeats are skipped, its "#top" pair gives column 1 a 1, and its last pair gives
    // column 5 a 1. The 1,200 pairs of the second page differ by fragment, so none is dropped, and
    // its mail entry gives column 3 a 1.
    SiteModel m;
    m.linkSources.append("http://example.jp/p0.html");
    m.linkSources.append("http://example.jp/%E6%97%A5.html");
    m.linkSources.append("http://example.jp/p2.html");
    for (int i = 0; i < 4; ++i) m.linkTargets.append("http://example.jp/t" + std::to_string(i) + ".html");
    m.linkPairs.append("000000^<000001");
    m.linkPairs.append("000000^<000001");
    m.linkPairs.append("000000^^000000#top");
    m.linkPairs.append("000000^>000003");
    for (int i = 0; i < 1200; ++i) m.linkPairs.append("000001^<000002#n" + std::to_string(i));
    m.mailLinks.push_back("000001===mailto:info@example.jp");
    return m;
}

// Matches a push button by its exact caption and returns nullptr when none matches, so callers use
// it only for captions the window has.
QPushButton* button(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

class LinkCountWindowTest : public QObject {
    Q_OBJECT
private slots:
    void rowsColoursAndStatus() {
        const SiteModel model = threePages();
        // Allocated on the heap and watched by a QPointer because closing is expected to delete
        // the window, which the last check waits for.
        auto* w = new LinkCountWindow(model);
        QPointer<LinkCountWindow> guard(w);
        w->show();
        QVERIFY(!button(w, QStringLiteral("CSV 形式で保存"))->isEnabled());
        button(w, QStringLiteral("実行"))->click();

        auto* t = w->tableModel();
        QCOMPARE(t->rowCount(), 3);
        // Column 4, headed 小計, adds columns 1 to 3: 1 + 1 + 0 = 2 for p0 and 0 + 1,200 + 1 = 1,201
        // for the second page. Column 6 adds column 5 to it, so p0 gives 2 + 1 = 3.
        QCOMPARE(t->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("小計"));
        const QStringList row0 = {"http://example.jp/p0.html", "1", "1", "0", "2", "1", "3"};
        // Counts of 1,000 or more carry a thousands separator, and the percent-encoded source
        // address is shown decoded.
        const QStringList row1 = {"http://example.jp/日.html", "0", "1,200", "1", "1,201", "0", "1,201"};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(t->data(t->index(0, c), Qt::DisplayRole).toString(), row0[c]);
            QCOMPARE(t->data(t->index(1, c), Qt::DisplayRole).toString(), row1[c]);
        }
        QCOMPARE(t->data(t->index(2, 6), Qt::DisplayRole).toString(), QStringLiteral("0"));
        QCOMPARE(w->statusText(), QStringLiteral("計算中...(6/7) 完了"));
        QVERIFY(button(w, QStringLiteral("CSV 形式で保存"))->isEnabled());

        // A, B, C and 小計 blue, D red; 小計 and 合計 bold.
        for (int c : {1, 2, 3, 4}) QCOMPARE(t->data(t->index(0, c), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(t->data(t->index(0, 5), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // The total column has no foreground colour of its own, so the role gives an invalid
        // QVariant.
        QVERIFY(!t->data(t->index(0, 6), Qt::ForegroundRole).isValid());
        for (int c : {4, 6}) QVERIFY(t->data(t->index(0, c), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!t->data(t->index(0, 2), Qt::FontRole).isValid());
        QVERIFY(t->data(t->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

        // Duplicates counted: p0 has B = 2.
        w->findChild<QCheckBox*>()->setChecked(false);
        // With the check box just unchecked, this run counts repeated pairs, so p0's two identical
        // pairs now give 2.
        w->run();
        QCOMPARE(t->data(t->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("2"));
        w->close();
        QTRY_VERIFY(guard.isNull());  // closing frees it
    }

    void sortingSelectionAndKeys() {
        const SiteModel model = threePages();
        LinkCountWindow w(model);
        // Windows on the stack turn delete-on-close off, because the first test shows it is on, so
        // closing never deletes an object the stack owns.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.run();
        auto* view = w.view();
        auto* t = w.tableModel();
        view->sortByColumn(2, Qt::DescendingOrder);  // B as numbers: 1,200 first
        QCOMPARE(t->data(t->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("http://example.jp/日.html"));
        view->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(t->data(t->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("http://example.jp/p0.html"));

        view->setCurrentIndex(t->index(1, 0));
        // The status gives the current row as a 1-based position over the row count: row 1 of 3
        // reads [2/3].
        QCOMPARE(w.statusText(), QStringLiteral("[2/3]  ダブルクリックでページソースとリンク先一覧を開きます"));
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->currentIndex().row(), 2);
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->currentIndex().row(), 0);

        QSignalSpy spy(&w, &LinkCountWindow::sourceRequested);
        // A double-click on any column of a row will do: column 3 was clicked, yet the signal
        // carries the page address from column 0.
        emit view->doubleClicked(t->index(0, 3));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("http://example.jp/p0.html"));
    }

    void escStopsTheCountWithoutClosing() {
        const SiteModel model = threePages();
        LinkCountWindow w(model);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        // The Escape press is posted, not sent, so it waits in the queue until run() processes
        // events, and then it stops that run before any row is added.
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        w.run();
        QCOMPARE(w.tableModel()->rowCount(), 0);
        QVERIFY(w.isVisible());
        QVERIFY(!button(&w, QStringLiteral("CSV 形式で保存"))->isEnabled());
        w.run();  // a later run is not stopped by the earlier key
        QCOMPARE(w.tableModel()->rowCount(), 3);
    }

    void csvExport() {
        const SiteModel model = threePages();
        test::TempDir dir;
        const QString file = QString::fromStdString((dir.path() / "リンクの詳細.csv").string());
        LinkCountWindow w(model);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        int asked = 0;
        // The chooser replaces the save dialog; counting its calls shows the button asks exactly
        // once.
        w.setSaveFileChooser([&] {
            ++asked;
            return file;
        });
        w.run();
        button(&w, QStringLiteral("CSV 形式で保存"))->click();
        QCOMPARE(asked, 1);
        const std::string expected =
            "ファイル名,ページ内リンク,ページ外リンク,メールアドレス,小計,ページ内リソース,合計\r\n"
            "http://example.jp/p0.html,1,1,0,2,1,3\r\n"
            "http://example.jp/日.html,0,\"1,200\",1,\"1,201\",0,\"1,201\"\r\n"
            "http://example.jp/p2.html,0,0,0,0,0,0\r\n";
        // The file must match byte for byte: CRLF line ends, a header row, and cells that hold a
        // thousands separator wrapped in double quotes, all after the text has passed through
        // utf8ToCp932.
        QCOMPARE(test::readFileBytes(dir.path() / "リンクの詳細.csv"), utf8ToCp932(expected));
    }
};

QTEST_MAIN(LinkCountWindowTest)
#include "link_count_window_test.moc"
