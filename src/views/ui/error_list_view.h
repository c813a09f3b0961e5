#pragma once
#include "views/ui/linked_list_view.h"

class QAction;

namespace corvane {

// "エラー一覧".
class ErrorListView : public LinkedListView {
    Q_OBJECT
public:
    explicit ErrorListView(QWidget* parent = nullptr);
    bool searchDown() override;
    bool searchUp() override;
    // The window's re-check command joins the menu.
    void setRecheckAction(QAction* action) { recheck_ = action; }

protected:
    void fillMenu(QMenu& menu) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    QAction* recheck_ = nullptr;
    bool fitting_ = false;
    bool sizedByHand_ = false;  // the user moved the address column's edge

};

}  // namespace corvane
