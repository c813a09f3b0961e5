/*
 * Declares the resources-tab list view on top of SiteListView, adding lookup by address, its own
 * up and down searches and its own context menu.
 */
#pragma once
#include <string>

#include "views/ui/site_list_view.h"

namespace corvane {

// "サイト内リソース".
class ResourceListView : public SiteListView {
    Q_OBJECT
public:
    explicit ResourceListView(QWidget* parent = nullptr);
    bool selectAddress(const std::string& address);
    bool searchDown() override;
    bool searchUp() override;

protected:
    void fillMenu(QMenu& menu) override;
};

}  // namespace corvane
