#pragma once
#include "views/list_tab.h"
#include "views/ui/linked_list_view.h"

class QPlainTextEdit;

namespace corvane {

// "HTTP リダイレクト".
class RedirectListView : public LinkedListView {
    Q_OBJECT
public:
    explicit RedirectListView(QWidget* parent = nullptr);
    bool searchDown() override { return false; }
    bool searchUp() override { return false; }
    QPlainTextEdit* routePane() const { return route_; }
    // "転送先を表示": where the focused redirect's target is listed.
    void showTarget();

signals:
    // The window switches to the list and selects the record.
    void targetFound(corvane::ListTab list, qulonglong record);
    // Nothing lists the target: the window shows "見つかりませんでした".
    void targetNotFound();

protected:
    void fillMenu(QMenu& menu) override;
    void activated() override { showTarget(); }
    void rowChanged() override;

private:
    QPlainTextEdit* route_ = nullptr;
};

}  // namespace corvane
