#pragma once
#include <string>

#include "views/ui/linked_list_view.h"

namespace corvane {

// "外部リンク一覧".
class ExternalLinkListView : public LinkedListView {
    Q_OBJECT
public:
    explicit ExternalLinkListView(QWidget* parent = nullptr);
    bool searchDown() override;
    bool searchUp() override;

protected:
    void fillMenu(QMenu& menu) override;
    std::string linkFromAddress() const override;
};

}  // namespace corvane
