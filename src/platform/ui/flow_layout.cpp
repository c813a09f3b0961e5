/*
 * Lays items out in wrapping lines. sizeHint measures every shown item on one line, and
 * minimumSize takes the widest item. heightForWidth and setGeometry both go through arrange: the
 * first only measures, the second also moves the items. arrange first splits the shown items into
 * lines, then places each line left to right, with gap_ between items and between lines. Items
 * belong to the layout until takeAt hands them out, and the destructor deletes the rest.
 */
#include "platform/ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace corvane {

// gap_ is used both between items on a line and between lines. The margins start at zero.
FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    // Any index out of range, including every index on an empty list, gives nullptr, which is what
    // ends the destructor's loop.
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const {
    // One line when there is room for it.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        // The gap only goes between shown items: widths 30 and 40 with a gap of 4 give 74.
        width += s.width() + (shown++ > 0 ? gap_ : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item; the height follows from heightForWidth.
    QSize size;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool move) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Lines first, so that each item can be centred in its line's height.
    struct Line {
        int first = 0;
        int last = 0;  // past the end
        int height = 0;
    };
    QList<Line> lines;
    Line line;
    int x = area.x();
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i];
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        const bool startsLine = x == area.x();
        // An item that starts a line never wraps, so one wider than the area gets a line of its
        // own. Example, area 100 wide, gap 4, widths 50, 40, 30: 50 starts line one, 50+4+40=94
        // fits, 94+4+30=128 does not, so 30 starts line two.
        if (!startsLine && x + gap_ + s.width() > area.right() + 1) {
            line.last = i;
            lines.append(line);
            line = Line{i, i, 0};
            x = area.x();
        }
        x += (x == area.x() ? 0 : gap_) + s.width();
        line.height = std::max(line.height, s.height());
    }
    line.last = static_cast<int>(items_.size());
    // With no shown items the height stays 0 and no line is added, so the height used is just the
    // margins.
    if (line.height > 0) lines.append(line);

    int y = area.y();
    for (const Line& l : lines) {
        int lx = area.x();
        for (int i = l.first; i < l.last; ++i) {
            QLayoutItem* item = items_[i];
            if (item->isEmpty()) continue;
            QSize s = item->sizeHint();
            // Narrowed to the area's width, but never below the item's own minimum width.
            s.setWidth(std::min(s.width(), std::max(area.width(), item->minimumSize().width())));
            // Centred vertically: a 20 high item in a 30 high line goes 5 lower.
            if (move) item->setGeometry(QRect(QPoint(lx, y + (l.height - s.height()) / 2), s));
            lx += s.width() + gap_;
        }
        y += l.height + gap_;
    }
    const QMargins m = contentsMargins();
    // Drops the gap added after the last line.
    return (lines.isEmpty() ? 0 : y - gap_ - area.y()) + m.top() + m.bottom();
}

}  // namespace corvane
