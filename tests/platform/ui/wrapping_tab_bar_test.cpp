/*
 * Exercises WrappingTabBar inside a QTabWidget too narrow for one row of its nine tabs. The first
 * case checks that the bar wraps into several rows, takes its hint's height, and keeps every
 * placed tab inside itself. It also checks that a click on a tab of an upper row moves that row
 * next to the page, and that a hidden tab gets an empty rectangle. The second case presses on one
 * tab and releases on another, and expects the widget to move there and become current.
 */
#include <QTabWidget>
#include <QtTest>

#include "platform/ui/wrapping_tab_bar.h"

using namespace corvane;

namespace {

// A tab widget with the program's nine captions, narrower than one row of them.
struct Tabs : QTabWidget {
    // Built with the widget as parent before the constructor body runs, so setTabBar can install
    // it at once.
    WrappingTabBar* bar = new WrappingTabBar(this);
    Tabs() {
        setTabBar(bar);
        for (const char* caption : {"プレビュー", "準備完了", "サイト内ページ", "サイト内リソース", "外部リンク一覧",
                                    "エラー一覧", "HTTP リダイレクト", "検索", "画像一覧"})
            addTab(new QWidget, QString::fromUtf8(caption));
        // Without movable tabs the press-and-release drag in the second case would not reorder
        // anything.
        setMovable(true);
        // 420 pixels is narrower than the nine captions side by side, which forces more than one
        // row.
        resize(420, 300);
        show();
    }
};

}  // namespace

class WrappingTabBarTest : public QObject {
    Q_OBJECT
private slots:
    void everyTabIsInSightAndTheCurrentRowIsNextToThePage() {
        Tabs tabs;
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        WrappingTabBar* bar = tabs.bar;
        QVERIFY(bar->rowCount() > 1);
        QCOMPARE(bar->height(), bar->sizeHint().height());
        for (int i = 0; i < tabs.count(); ++i) {
            const QRect r = bar->placedRect(i);
            QVERIFY2(bar->rect().contains(r), qPrintable(tabs.tabText(i)));
        }
        // Choosing a tab of an upper row brings its row down to the page.
        const int last = tabs.count() - 1;
        // Before the click tab 0 is current, so its row sits lowest, next to the page, and the
        // last tab's row lies above it.
        QVERIFY(bar->placedRect(0).top() > bar->placedRect(last).top());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->placedRect(last).center());
        QCOMPARE(tabs.currentIndex(), last);
        QVERIFY(bar->placedRect(last).top() > bar->placedRect(0).top());
        // The chosen row now ends on the bar's bottom edge, the side that touches the page.
        QCOMPARE(bar->placedRect(last).bottom(), bar->rect().bottom());
        // A hidden tab takes no place.
        tabs.setTabVisible(2, false);
        QVERIFY(bar->placedRect(2).isEmpty());
        // placedTabAt maps a point back to the tab index, so tab 3 stays hit-testable after tab 2
        // is hidden.
        QCOMPARE(bar->placedTabAt(bar->placedRect(3).center()), 3);
    }

    void aTabDroppedOnAnotherTakesItsPlace() {
        Tabs tabs;
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        WrappingTabBar* bar = tabs.bar;
        QWidget* moved = tabs.widget(1);
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->placedRect(1).center());
        // The release falls on tab 4 with no move events in between, and that alone must move tab
        // 1's widget to index 4.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->placedRect(4).center());
        QCOMPARE(tabs.indexOf(moved), 4);
        QCOMPARE(tabs.currentWidget(), moved);
    }
};

QTEST_MAIN(WrappingTabBarTest)
#include "wrapping_tab_bar_test.moc"
