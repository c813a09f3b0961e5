#pragma once
#include <QLayout>
#include <QList>

namespace corvane {

// Lays its items out left to right and starts a new line where the next one
// would not fit, so that a row of buttons stays whole in a narrow pane.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 4);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `move` is false); the height used.
    int arrange(const QRect& rect, bool move) const;
    QList<QLayoutItem*> items_;
    int gap_;
};

}  // namespace corvane
