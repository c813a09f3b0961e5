#pragma once
#include <QHash>
#include <QIcon>
#include <QTabWidget>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "checks/link_check_outcome.h"
#include "crawl/crawl_control.h"
#include "platform/ui/browser_widget.h"
#include "sitedata/site_model.h"
#include "views/list_tab.h"

class QLabel;

namespace corvane {

class CrawlStatusBar;
class PageListView;
class ResourceListView;
class ExternalLinkListView;
class ErrorListView;
class RedirectListView;
class PreviewPane;
class ImageGalleryPane;
class SiteListModel;
class SiteListView;

// The tabs of the main window: the start page, the preview and the five
// lists, with the line under them that tells where the current list is.
class ResultTabs : public QTabWidget {
    Q_OBJECT
public:
    // The lists read `model` outside a run and the crawl's counts from
    // `counts` during one.
    ResultTabs(CrawlControl& control, const SiteModel& model, const CrawlStatusBar& counts,
               const BrowserFactory& browserFactory, QWidget* parent = nullptr);

    SiteListModel* listModel(ListTab tab) const;
    // The tab page of a list: its view.
    QWidget* listTab(ListTab tab) const;
    SiteListView* listView(ListTab tab) const { return lists_[static_cast<int>(tab)]; }
    PageListView* pageList() const;
    ResourceListView* resourceList() const;
    ExternalLinkListView* externalLinkList() const;
    ErrorListView* errorList() const;
    RedirectListView* redirectList() const;
    QWidget* startTab() const { return startTab_; }
    QWidget* previewTab() const;
    PreviewPane* previewPane() const { return preview_; }
    ImageGalleryPane* imageGallery() const { return gallery_; }
    BrowserWidget* startBrowser() const { return repp_; }
    BrowserWidget* previewBrowser() const;
    // The window places it under the tabs and the folder pane.
    QLabel* listStatusLine() const { return statusBar1_; }

    void switchToTab(ListTab tab);
    void updateListStatus();
    // After a load: the lists read the model again, the empty ones hidden.
    void fillFromModel();
    void showModelLists();

    // Crawl events it shows.
    void pageAdded(std::size_t row, const PageEntry& page);
    void pageRemoved(std::size_t row);
    void resourceAdded(std::size_t row, const ResourceEntry& resource);
    void externalLinkAdded(std::size_t row, const ExternalLink& link);
    void errorAdded(std::size_t row, const CrawlError& error);
    void redirectAdded(std::size_t row, const Redirect& redirect);
    void redirectOutside(std::size_t row);
    // A check beside the run: its texts shown in the run's rows (the image
    // waits for the data, whose image list the crawler is extending).
    void externalLinkChecked(std::size_t row, const LinkCheckOutcome& outcome);
    void iconAdded(std::size_t index, const std::string& key, const std::string& picture);
    void runPreparing(bool resume, bool recheck);
    void runFinished();

private:
    void showTab(ListTab tab);
    void createLists();
    // During a run the lists show a copy of the rows that the tabs keep
    // themselves, since the crawler writes the site model on its own thread.
    void followRun(bool resume, bool recheck);
    void listTabChanged();
    // result_tabs_icons.cpp
    QIcon listIcon(int index);
    // The icon keys of the loaded data, or the first keys of a new run.
    void takeIconKeys(bool fromModel);

    CrawlControl& control_;
    const SiteModel& model_;
    const CrawlStatusBar& counts_;
    QWidget* startTab_ = nullptr;
    PreviewPane* preview_ = nullptr;
    ImageGalleryPane* gallery_ = nullptr;
    BrowserWidget* repp_ = nullptr;
    std::array<SiteListView*, 5> lists_{};
    SiteModel runLists_;
    bool listsFollowRun_ = false;
    QWidget* lastTab_ = nullptr;
    QLabel* statusBar1_ = nullptr;
    std::vector<std::string> iconKeys_;  // the tabs' copy: the crawler adds keys on its thread
    QHash<QString, QIcon> iconCache_;
};

}  // namespace corvane
