#pragma once
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "checks/link_check_outcome.h"
#include "checks/refresh_entry.h"
#include "app/ui/crawl_observer_adapter.h"
#include "config/sound_choice.h"
#include "crawl/crawl_control.h"
#include "reports/site_report.h"
#include "platform/ui/browser_widget.h"
#include "sitedata/change_set.h"
#include "sitedata/site_model.h"
#include "views/link_relations.h"
#include "views/list_tab.h"
#include "views/preview_sync.h"
#include "views/properties_view.h"
#include "views/ui/preview_pane.h"

class QAction;
class QComboBox;
class QMenu;
class QSystemTrayIcon;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QTimer;

namespace corvane {

class AddressBar;
class CrawlStatusBar;
class ResultTabs;
class FolderPane;
class LinkCountWindow;
class PageReportWindow;
class SourceView;
class ImageGalleryPane;
class MediaWindow;
struct LinkMenuHandler;
class MessageBoxPrompter;
class PageListView;
class ResourceListView;
class ExternalLinkListView;
class ErrorListView;
class RedirectListView;
class SiteListModel;
class SiteListView;
class SavedDataRegistry;
class SoundPlayer;
class LoadingWindow;
class SavedDataListWindow;
class LinkCheckTask;
class RefreshRun;
class BackgroundLinkChecker;
class DataFolderLock;

struct MainWindowOptions {
    std::vector<std::string> args;     // the parameters after the program name
    Prompter* prompter = nullptr;      // message boxes when null
    BrowserFactory browserFactory;     // the text viewer when empty
    std::filesystem::path folder;      // the program folder when empty
};

// The main window (`MainWindow`): menus, tool bars, crawl commands, quick
// settings, saved data and the folder pane. The address bar, the result tabs
// and the crawl status bar show a run; the window hands each its events.
class MainWindow : public QMainWindow, private CrawlControlObserver {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Commands.
    void startCrawl();
    void stopOrResume();
    void skip();
    void recheckErrors();
    // Rewrites the start tab (after the saved-data list changed, too).
    void buildStartPage();

    // Saved data.
    void saveAsCommand();
    void overwriteCommand();
    void showSavedList();
    void importCommand();
    // Registers the saved data of a description file; true when registered.
    bool importDescription(const std::filesystem::path& file);
    // Opens saved data, or "_TemporaryData" for the last run; true when loaded.
    bool openSavedData(const std::string& name);
    // The changes since the data was loaded or saved.
    const ChangeSet& changeLog() const { return changeLog_; }

    // The source view and the properties windows; the preview calls them too.
    // `metadataAction` is the page list pop-up's "titl:", "dsc:", "kwd:" or
    // "h1tag:N": what to select once the source is shown.
    void openSource(const std::string& address, const std::string& findText, const std::string& metadataAction = {});
    void openLinkFrom(const std::string& address);
    void openLinkTo(const std::string& address);
    void showPageProperties(const std::string& address);
    void showPageReport();
    // "サイトリポート(&R)": the report on the start tab, built again only
    // when the data changed since.
    void showSiteReport();
    void invalidateSiteReport();
    bool siteReportCurrent() const { return reportCurrent_; }
    SourceView* sourceView() const { return sourceView_; }
    PageReportWindow* pageReportWindow() const;

    CrawlControl& control() { return *control_; }
    const SiteModel& model() const { return model_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Parts, for the commands of other windows and for tests.
    QComboBox* addressBox() const;
    QAction* runnerAction() const { return runner_; }
    QAction* stopAction() const { return stopBtn_; }
    QAction* recheckAction() const { return recheckAction_; }
    QTabWidget* tabs() const;
    FolderPane* folderPane() const { return folderPane_; }
    SiteListModel* listModel(ListTab tab) const;
    // The tab page of a list: its view.
    QWidget* listTab(ListTab tab) const;
    SiteListView* listView(ListTab tab) const;
    PageListView* pageList() const;
    ResourceListView* resourceList() const;
    ExternalLinkListView* externalLinkList() const;
    ErrorListView* errorList() const;
    RedirectListView* redirectList() const;
    QString statusLine() const;
    QString subStatusText(int panel) const;
    QString progressText(int panel) const;
    BrowserWidget* startBrowser() const;
    BrowserWidget* previewBrowser() const;
    PreviewPane* previewPane() const;
    ImageGalleryPane* imageGallery() const;
    QAction* imagesAction() const { return imagesAction_; }
    QMenu* quickSettingsMenu() const { return quickMenu_; }
    // Shows or hides the menu bar; also from the tool bars' menu and Ctrl+M,
    // so that a hidden menu bar can be brought back.
    QAction* menuBarAction() const { return menuBarAction_; }
    QMenu* createPopupMenu() override;
    QAction* saveAsAction() const { return saveAction_; }
    QAction* overwriteAction() const { return overwriteAction_; }
    QToolButton* restoreButton() const { return restoreButton_; }
    SavedDataListWindow* savedList();
    SavedDataRegistry& registry() { return *registry_; }
    bool gaugeShown() const;

signals:
    // The end steps of a run are done.
    void runEnded();
    // A marker of a program page asked for a command ("CORVX01X" ...).
    void internalCommand(const QString& marker);
    // The window has closed for good.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // CrawlControlObserver, on the window thread.
    void activity(const CrawlActivity& now) override;
    void addressNote(const AddressNote& note) override;
    void countChanged(CountedList list, std::size_t count) override;
    void progress(const CrawlProgress& progress) override;
    void startAddressMoved(const std::string& displayAddress) override;
    void folderProgress(const std::string& text, std::size_t position, std::size_t total) override;
    void folderProgressHidden() override;
    void pageAdded(std::size_t row, const PageEntry& page) override;
    void pageRemoved(std::size_t row) override;
    void resourceAdded(std::size_t row, const ResourceEntry& resource) override;
    void externalLinkAdded(std::size_t row, const ExternalLink& link) override;
    void errorAdded(std::size_t row, const CrawlError& error) override;
    void redirectAdded(std::size_t row, const Redirect& redirect) override;
    void redirectOutside(std::size_t row) override;
    void refusedForOtherWork(const BusyWork& busy) override;
    void addressCorrected(const std::string& text) override;
    void runStarting() override;
    void runEnding() override;
    void runPreparing(bool resume, bool recheck) override;
    void runNotStarted() override;
    void crawlThreadEnded() override;
    void runFinished(const RunSummary& summary) override;
    void iconAdded(std::size_t index, const std::string& key, const std::string& picture) override;
    void wakeExternalLinkChecker() override;

    void playSound(SoundCue cue, const std::string& setting);

    void createActions();
    // main_window_checks.cpp
    void createCheckCommands();
    void startLinkCheck(int choice);
    void linkChecked(std::size_t index, const LinkCheckOutcome& outcome);
    void finishLinkCheck(bool stopped);
    // Stores what a check or refresh found and lets the run's folder go; a
    // failure is shown.
    void storeAndRelease(const std::function<void()>& store);
    void linkChecksEnded();
    void startRefresh(RefreshList list, int choice);
    void applyRefresh();
    // The external or error list's first selected entry, in the preview or
    // with the desktop's handler.
    void openFirstSelected(bool errorTab);
    // The other work that keeps the data busy: a link check or a refresh.
    bool checkWorkRunning() const { return linkCheck_ || refresh_; }
    // Work on the last run holds its folder, so that no run started
    // meanwhile (here or elsewhere) loses its files to what is stored at
    // the end; false (with the message shown) when another has it.
    bool holdRunFolder();
    // The checker beside a crawl: links handed over as they come, results
    // written once the run has handed the data back.
    void backgroundChecksTick();
    void crawlEndedForChecker();
    void createMenus();
    void createToolBars();
    void createCentre();
    void createStatusBars();
    // main_window_layout.cpp: the stored view, pane widths and check boxes.
    void applyWindowLayout();
    void storeWindowLayout();
    void firstShow();
    bool closeQuery();
    void addressTextChanged(const QString& text);
    void updateStopCommand();
    void quickSettingToggled(const char* key, bool on);
    void handleMarker(const std::string& marker);
    void writeWelcomePage();
    void writeCrawlingPage();
    void showNotice(const QString& text);
    void createSavedDataCommands();
    // The tool bars, the address bar and the folder tree.
    std::vector<QWidget*> controlsDisabledWhileSaving() const;
    void buildRestoreMenu();
    void fillListsFromModel();
    void connectFolderPane();
    // Builds the properties (the host's steps through `queries`) and shows the box.
    void showProperties(const std::function<PropertiesView(ServerQueries*)>& build);
    // main_window_preview.cpp
    void connectPreview();
    PreviewSettings previewSettings() const;
    // The requests the preview and the properties box make themselves;
    // `quick`: seconds, not minutes, of waiting.
    FetchSettings previewFetchSettings(bool quick) const;
    void previewPageShown(const QString& address, bool pageMenuShown);
    // The site's lists changed: the preview's look-ups and the image list
    // are built again.
    void siteListsChanged();
    void connectImages();
    QMenu* startContextMenu(const BrowserContext& context);
    // main_window_report.cpp
    QMenu* infoMenu();
    void connectSiteReport();
    void writeSiteReport(const std::optional<ReportFacts>& facts);
    // main_window_source.cpp
    void connectSourceCommands();
    SourceView* ensureSourceView();
    void refreshPageReport();
    // main_window_links.cpp
    void connectLinkRelations();
    // Shows a web address or a local file in the preview tab; other
    // addresses are ignored.
    void showInPreview(const std::string& address, const std::string& referrer);
    // Hands an address to the desktop; a box when nothing can open it.
    void openElsewhere(const std::string& address);
    // A linking page: in the preview when it is inside the site.
    void openLinkingPage(const std::string& page);
    void updateLinkCommands();
    std::optional<LinkLookupFailure> prepareLinkData();
    LinkMenuHandler linkMenuHandler();
    void updateSaveCommands();
    void savedListChanged();
    std::string startPageTitle() const;

    std::filesystem::path folder_;
    CommandLine commandLine_;
    SiteModel model_;
    PreviewSiteIndex previewIndex_;
    QAction* imagesAction_ = nullptr;
    QList<QPointer<QWidget>> hiddenForPreview_;
    std::string startLink_;  // the start tab's link under the pointer  // what the preview's maximise hid
    // Set when the window goes: the preview's requests still running (site
    // icons, saved pictures) end at once.
    std::shared_ptr<std::atomic<bool>> workerStop_ = std::make_shared<std::atomic<bool>>(false);
    // The view menu's browser switches: scripts, Java, ActiveX, images.
    std::array<QAction*, 4> browserSwitches_{};
    MediaWindow* mediaWindow_ = nullptr;
    bool previewIndexStale_ = true;
    std::unique_ptr<MessageBoxPrompter> ownPrompter_;
    Prompter* prompter_ = nullptr;
    std::unique_ptr<CrawlObserverAdapter> adapter_;
    std::unique_ptr<CrawlControl> control_;
    BrowserFactory browserFactory_;
    bool shownOnce_ = false;
    bool closing_ = false;
    ChangeSet changeLog_;
    std::unique_ptr<SavedDataRegistry> registry_;
    SavedDataListWindow* savedList_ = nullptr;
    LoadingWindow* loading_ = nullptr;
    bool dataWorkRunning_ = false;
    QAction* menuBarAction_ = nullptr;
    bool runIsRecheck_ = false;  // a load or save runs beside the window
    SoundPlayer* sound_ = nullptr;
    QAction* linkCountAction_ = nullptr;
    QPointer<LinkCountWindow> linkCount_;  // a window of its own, closed with this one
    SourceView* sourceView_ = nullptr;     // made at first use, kept for the run
    QAction* siteReportAction_ = nullptr;
    QToolButton* infoButton_ = nullptr;
    bool reportCurrent_ = false;  // the start tab shows the report of the data as it is
    bool reportShown_ = false;    // the start tab holds a report, not the start page
    bool reportRunning_ = false;
    std::optional<SiteInformation> siteInformation_;  // the report's facts, for the next save
    QPointer<PageReportWindow> pageReport_;
    // Set by Esc: the source being fetched stops at the next block.
    std::shared_ptr<std::atomic<bool>> sourceStop_ = std::make_shared<std::atomic<bool>>(false);
    unsigned sourceLoads_ = 0;  // a later load makes an earlier answer stale
    QAction* overwriteAction_ = nullptr;
    QAction* listAction_ = nullptr;
    QAction* importAction_ = nullptr;
    std::unique_ptr<LinkCheckTask> linkCheck_;
    std::unique_ptr<RefreshRun> refresh_;
    std::atomic<bool> refreshStop_{false};
    std::unique_ptr<DataFolderLock> checkLock_;
    std::unique_ptr<BackgroundLinkChecker> backgroundChecker_;
    std::vector<std::pair<std::size_t, std::string>> runLinks_;  // the run's external links so far
    std::vector<std::pair<std::size_t, LinkCheckOutcome>> backgroundResults_;
    QTimer* backgroundTimer_ = nullptr;
    bool runHandedBack_ = true;

    AddressBar* addressBar_ = nullptr;
    QAction* runner_ = nullptr;
    QAction* startMenu_ = nullptr;
    QAction* stopBtn_ = nullptr;
    QAction* stopMenu_ = nullptr;
    QAction* skipMenu_ = nullptr;
    QAction* resumeMenu_ = nullptr;
    QAction* recheckAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QToolButton* restoreButton_ = nullptr;
    QAction* offlineAction_ = nullptr;
    QAction* gaugeAction_ = nullptr;
    QMenu* quickMenu_ = nullptr;
    std::vector<std::pair<QAction*, const char*>> quickActions_;
    QToolBar* mainBar_ = nullptr;   // the crawl and saved-data commands
    QString appliedFontFamily_;     // the list font as the settings gave it
    ResultTabs* tabs_ = nullptr;
    QSplitter* centreSplit_ = nullptr;  // the folder pane beside the tabs
    FolderPane* folderPane_ = nullptr;
    CrawlStatusBar* crawlStatus_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace corvane
