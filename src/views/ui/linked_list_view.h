#pragma once
#include <string>

#include "views/ui/link_from_panel.h"
#include "views/ui/site_list_view.h"

class QAction;
class QCheckBox;
class QMenu;
class QToolButton;

namespace corvane {

// A list with a link-from panel beside it.
class LinkedListView : public SiteListView {
    Q_OBJECT
public:
    LinkedListView(ListTab kind, bool colourRedirects, QWidget* parent = nullptr);
    LinkFromPanel* linkFromPanel() const { return panel_; }
    QCheckBox* autoBox() const { return autoBox_; }
    // The lookup of the link relations; without it the command rests.
    void setLinkFromLookup(LinkFromLookup lookup);
    // Fills the panel for the focused row.
    void showLinkFrom();
    // The address the panel's pages link to: what their source is searched for.
    std::string lookedUpAddress() const { return linkFromAddress(); }

protected:
    void rowChanged() override;
    // The address looked up for the focused row.
    virtual std::string linkFromAddress() const { return currentAddress(); }
    QAction* linkFromAction(QMenu& menu);
    QWidget* side_ = nullptr;
    QToolButton* linkFromButton_ = nullptr;

private:
    LinkFromPanel* panel_ = nullptr;
    QCheckBox* autoBox_ = nullptr;
    LinkFromLookup lookup_;
};

}  // namespace corvane
