#pragma once
#include <QTabBar>
#include <vector>

namespace corvane {

// A tab bar that puts the tabs that do not fit in one row into further rows
// instead of behind scroll arrows. As with any row of tabs above its page,
// the row of the current tab is the lowest. A tab dragged onto another takes
// that one's place.
class WrappingTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit WrappingTabBar(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int rowCount() const;
    // Where a tab is drawn; empty for a hidden tab.
    QRect placedRect(int index) const;
    int placedTabAt(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Placed {
        int index;
        QRect rect;
    };
    // The tabs laid out in rows `width` wide; the number of rows in `rows`.
    std::vector<Placed> place(int width, int* rows = nullptr) const;
    // The width the rows may take: the tab widget's, when there is one.
    int rowWidth() const;
    int rowHeight() const;
    int pressed_ = -1;
    QPoint pressedAt_;
    int hovered_ = -1;
};

}  // namespace corvane
