#pragma once
#include <QIcon>
#include <array>
#include <string>
#include <vector>

#include "views/ui/linked_list_view.h"

class QTimer;
class QToolButton;

namespace corvane {

// "外部リンク一覧".
class ExternalLinkListView : public LinkedListView {
    Q_OBJECT
public:
    explicit ExternalLinkListView(QWidget* parent = nullptr);
    bool searchDown() override;
    bool searchUp() override;

    // While a check runs its commands give way to "中止(&S)".
    void setChecking(bool checking);
    bool checking() const { return checking_; }

signals:
    // 0: every link, 1: the unchecked ones, 2: the selected ones.
    void checkRequested(int choice);
    void stopCheckRequested();
    // Each step of the running check's animation: the tab, when not in
    // front, is highlighted on the first and the last of four, so that it
    // blinks; false again when the check ends.
    void checkBlink(bool highlighted);

protected:
    void fillMenu(QMenu& menu) override;
    std::string linkFromAddress() const override;

private:
    void request(int choice);
    // The four check commands, enabled as things stand.
    void addCheckCommands(QMenu& menu, const char* selectedCaption);
    void animate();
    bool checking_ = false;
    QToolButton* drop_ = nullptr;
    QTimer* animation_ = nullptr;
    std::array<QIcon, 4> frames_;
    int step_ = 0;
};

}  // namespace corvane
