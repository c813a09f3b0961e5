/*
 * Draws and handles tabs in wrapping rows itself, while QTabBar keeps the tabs, their size hints
 * and the current index. place computes every tab's rectangle from those hints, and sizeHint,
 * rowCount, painting and hit testing all derive from it. The mouse handlers replace QTabBar's so
 * that clicks and drags use the placed rectangles. pressed_, pressedAt_ and hovered_ carry state
 * between events.
 */
#include "platform/ui/wrapping_tab_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

namespace corvane {

WrappingTabBar::WrappingTabBar(QWidget* parent) : QTabBar(parent) {
    // No scroll buttons, expanding or eliding: each tab keeps the natural width that place reads
    // from its size hint.
    setUsesScrollButtons(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setDrawBase(false);
    setMouseTracking(true);
    // The current tab decides which row sits lowest, so a change of tab needs a repaint.
    connect(this, &QTabBar::currentChanged, this, qOverload<>(&QWidget::update));
}

int WrappingTabBar::rowWidth() const {
    if (parentWidget() && parentWidget()->width() > 0) return parentWidget()->width();
    return std::max(width(), 1);
}

int WrappingTabBar::rowHeight() const {
    int h = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i)) h = std::max(h, QTabBar::tabSizeHint(i).height());
    return h;
}

std::vector<WrappingTabBar::Placed> WrappingTabBar::place(int width, int* rowsOut) const {
    const int h = rowHeight();
    struct Cell {
        int index;
        int row;
        int x;
        int w;
    };
    std::vector<Cell> cells;
    int row = 0;
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        const int w = QTabBar::tabSizeHint(i).width();
        // A tab that starts a row never wraps. Example, width 300, tabs 120, 120, 120, 80: the
        // first two fit, the third wraps (240+120>300), and 80 joins it at x 120, giving 2 rows.
        if (x > 0 && x + w > width) {
            ++row;
            x = 0;
        }
        cells.push_back({i, row, x, w});
        x += w;
    }
    const int rows = cells.empty() ? 0 : row + 1;
    if (rowsOut) *rowsOut = rows;
    // The current tab's row moves next to the page; the rows below it move up.
    int currentRow = rows - 1;
    for (const Cell& c : cells)
        if (c.index == currentIndex()) currentRow = c.row;
    std::vector<Placed> out;
    for (const Cell& c : cells) {
        // Example with 2 rows and the current tab in row 0: row 0 is shown as row 1, and row 1
        // moves up to row 0.
        const int shown = c.row == currentRow ? rows - 1 : c.row > currentRow ? c.row - 1 : c.row;
        out.push_back({c.index, QRect(c.x, shown * h, c.w, h)});
    }
    return out;
}

int WrappingTabBar::rowCount() const {
    int rows = 0;
    place(rowWidth(), &rows);
    return rows;
}

QSize WrappingTabBar::sizeHint() const {
    int rows = 0;
    place(rowWidth(), &rows);
    return QSize(rowWidth(), std::max(rows, 1) * rowHeight());
}

QSize WrappingTabBar::minimumSizeHint() const {
    // As narrow as the widest tab: the rest goes to further rows.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i)) widest = std::max(widest, QTabBar::tabSizeHint(i).width());
    return QSize(widest, sizeHint().height());
}

QRect WrappingTabBar::placedRect(int index) const {
    // Painting and hit testing use the bar's own width, while the size hint uses rowWidth.
    for (const Placed& p : place(width()))
        if (p.index == index) return p.rect;
    return {};
}

int WrappingTabBar::placedTabAt(const QPoint& pos) const {
    for (const Placed& p : place(width()))
        if (p.rect.contains(pos)) return p.index;
    return -1;
}

void WrappingTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const std::vector<Placed> placed = place(width());
    auto draw = [&](const Placed& p) {
        QStyleOptionTab opt;
        initStyleOption(&opt, p.index);
        opt.rect = p.rect;
        // Every tab is styled as a middle tab with no selected neighbour, whatever row it lands
        // in.
        opt.position = QStyleOptionTab::Middle;
        opt.selectedPosition = QStyleOptionTab::NotAdjacent;
        // Hover comes only from hovered_, which mouseMoveEvent sets from the placed rectangles.
        opt.state &= ~QStyle::State_MouseOver;
        if (p.index == hovered_ && isEnabled()) opt.state |= QStyle::State_MouseOver;
        painter.drawControl(QStyle::CE_TabBarTab, opt);
    };
    // The current tab last, so that it is drawn over its neighbours.
    for (const Placed& p : placed)
        if (p.index != currentIndex()) draw(p);
    for (const Placed& p : placed)
        if (p.index == currentIndex()) draw(p);
}

void WrappingTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressedAt_ = event->position().toPoint();
    pressed_ = placedTabAt(pressedAt_);
    // Selecting can move rows, so the tab under the pointer may differ at release.
    if (pressed_ >= 0) setCurrentIndex(pressed_);
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent* event) {
    const int over = placedTabAt(event->position().toPoint());
    if (over != hovered_) {
        hovered_ = over;
        update();
    }
    event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A click can bring another row under the pointer: only a drag moves a tab.
    const QPoint at = event->position().toPoint();
    // Below the platform's drag distance the release counts as a click and moves nothing.
    const bool dragged = (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance();
    const int target = placedTabAt(at);
    if (isMovable() && dragged && pressed_ >= 0 && target >= 0 && target != pressed_) moveTab(pressed_, target);
    pressed_ = -1;
    event->accept();
}

// Accepted here, so QTabBar's own double-click handling never runs.
void WrappingTabBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void WrappingTabBar::leaveEvent(QEvent* event) {
    hovered_ = -1;
    // Clears the hover highlight once the pointer leaves the bar.
    update();
    QTabBar::leaveEvent(event);
}

}  // namespace corvane
