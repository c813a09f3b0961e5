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

private:
    QAction* recheck_ = nullptr;
};

}  // namespace corvane
