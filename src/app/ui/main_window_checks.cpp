/*
 * Runs the external-link checks and the page and resource refreshes of MainWindow and carries
 * their results into the model, the list views and the data folder. A check run is a LinkCheckTask
 * started by startLinkCheck, and its callbacks feed linkChecked and finishLinkCheck. Checks beside
 * a crawl go through a BackgroundLinkChecker polled by a 200 ms timer, and their results are
 * written to the model only once runHandedBack_ is set. A refresh is a RefreshRun whose queued
 * applyRefresh calls repaint rows through WindowRefresh until the run can finish. Before it
 * starts, a check run or refresh takes the folder lock with holdRunFolder and sets its
 * control_->busy flag to block crawls and saves; it ends by storing through storeAndRelease, which
 * drops the lock.
 */
#include <QApplication>
#include <QTimer>
#include <set>

#include "app/ui/crawl_status_bar.h"
#include "app/ui/main_window.h"
#include "app/ui/result_tabs.h"
#include "checks/background_link_checker.h"
#include "checks/link_check_store.h"
#include "sitedata/external_link_record.h"
#include "checks/refresh_run.h"
#include "sitedata/data_files.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/finaliser.h"
#include "config/site_values.h"
#include "checks/ui/link_check_task.h"
#include "common/ascii.h"
#include "url/url_encoding.h"
#include "views/ui/error_list_view.h"
#include "views/link_check_texts.h"
#include "views/refresh_texts.h"
#include "views/ui/page_list_view.h"
#include "views/ui/resource_list_view.h"
#include "views/ui/folder_pane.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/list_models.h"

// The link check of the external-links tab.
namespace corvane {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Wires the list views' requests to the handlers below. A stop request stops both a check run and
// background checks, because either may be running. A refresh stop only raises refreshStop_, which
// startRefresh passes to the RefreshRun.
void MainWindow::createCheckCommands() {
    connect(externalLinkList(), &ExternalLinkListView::checkRequested, this, &MainWindow::startLinkCheck);
    connect(externalLinkList(), &ExternalLinkListView::stopCheckRequested, this, [this] {
        if (linkCheck_) linkCheck_->stop();
        if (backgroundChecker_) backgroundChecker_->stop();
    });
    connect(pageList(), &SiteListView::refreshRequested, this,
            [this](int choice) { startRefresh(RefreshList::Pages, choice); });
    connect(resourceList(), &SiteListView::refreshRequested, this,
            [this](int choice) { startRefresh(RefreshList::Resources, choice); });
    for (SiteListView* v : {static_cast<SiteListView*>(pageList()), static_cast<SiteListView*>(resourceList())})
        connect(v, &SiteListView::stopRefreshRequested, this, [this] { refreshStop_ = true; });
    connect(externalLinkList(), &SiteListView::firstSelectedRequested, this, [this] { openFirstSelected(false); });
    connect(errorList(), &SiteListView::firstSelectedRequested, this, [this] { openFirstSelected(true); });
}

// Acts on the first selected row only, and nothing selected does nothing. With more than one row
// selected, it beeps and asks, and a Cancel answer drops the request.
void MainWindow::openFirstSelected(bool errorTab) {
    SiteListView* view = errorTab ? static_cast<SiteListView*>(errorList()) : externalLinkList();
    const std::vector<std::size_t> records = view->selectedRecords();
    if (records.empty()) return;
    if (records.size() > 1) {
        QApplication::beep();
        PromptRequest r{errorTab ? "テストされるのは最初の選択データのみです。" : "アクセスされるのは最初の選択データのみです。", "",
                        PromptIcon::Information, PromptButtons::OkCancel};
        if (prompter_->ask(r) == PromptAnswer::Cancel) return;
    }
    if (!errorTab) {
        const std::string& address = model_.externalLinks.at(records.front()).address;
        showInPreview(address.substr(0, address.find("(redirect")), {});
        return;
    }
    // Only web and ftp addresses go to the desktop's handler; a crawled
    // text could otherwise name a program or a file to run.
    const std::string& address = model_.errors.at(records.front()).address;
    const std::string lower = asciiLowerCopy(address.substr(0, 8));
    if (lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("ftp://"))
        openElsewhere(address);
    else
        showInPreview(address, {});
}

// Drops any held lock, then takes a new one only for temporary data, after finalising it. Saved
// data returns true with checkLock_ left empty. An exception from finalising or locking is
// swallowed, so failure shows only as an empty lock, which is reported with an error box and
// false.
bool MainWindow::holdRunFolder() {
    checkLock_.reset();
    if (!model_.identity.temporary) return true;
    const std::filesystem::path temp = folder_ / datafile::kTemporaryFolder;
    try {
        // Final first: a checkpoint left by the run would cut the stored lists back.
        finaliseTemporaryData(temp);
        checkLock_ = DataFolderLock::take(temp);
    } catch (const std::exception&) {
    }
    if (checkLock_) return true;
    prompter_->ask({dataFolderBusyText(temp), "エラー", PromptIcon::Error, PromptButtons::Ok});
    return false;
}

// Makes the background checker once; a second call while one exists does nothing. The client
// factory captures its own copy of the fetch settings, and the links already collected in
// runLinks_ are queued at once.
void MainWindow::wakeExternalLinkChecker() {
    if (backgroundChecker_) return;
    const FetchSettings fetch = makeFetchSettings(control_->settings, {}, control_->startAddress(), false);
    backgroundChecker_ = std::make_unique<BackgroundLinkChecker>(
        [fetch](std::function<bool()> stopped) { return openFetchClient(fetch, std::move(stopped)); },
        paceOf(control_->settings));
    for (const auto& [row, address] : runLinks_) backgroundChecker_->add(row, address);
    // The timer is made on the first wake and kept; it is stopped when a checker ends and
    // restarted here for the next one.
    if (!backgroundTimer_) {
        backgroundTimer_ = new QTimer(this);
        backgroundTimer_->setInterval(200);
        connect(backgroundTimer_, &QTimer::timeout, this, &MainWindow::backgroundChecksTick);
    }
    backgroundTimer_->start();
}

// Expects wakeExternalLinkChecker to have made the checker, since backgroundChecker_ is used here
// without a test.
void MainWindow::crawlEndedForChecker() {
    // Links of the run's earlier part (a resume) are checked too.
    std::set<std::size_t> handed;
    // Example: with runLinks_ rows {0, 2} and four links of which rows 1 and 3 are unchecked, rows
    // 1 and 3 are added and rows 0 and 2 are not queued twice.
    for (const auto& [row, address] : runLinks_) handed.insert(row);
    for (std::size_t i = 0; i < model_.externalLinks.size(); ++i)
        if (!handed.count(i) && model_.externalLinks[i].status == kUnchecked)
            backgroundChecker_->add(i, model_.externalLinks[i].address);
    backgroundChecker_->crawlEnded();
    // Until its last link, the data is the checker's as in a check run.
    control_->busy.linkCheck = true;
    externalLinkList()->setChecking(true);
    updateSaveCommands();
    // An immediate tick takes results already waiting instead of leaving them for the next timer
    // beat.
    backgroundChecksTick();
}

// Polled by the timer and once at crawl end. Results are shown in the list's rows at once but kept
// in backgroundResults_ until runHandedBack_ is set. Only then are they written to the model
// through linkChecked, and only then can an ended checker be dropped and its checks stored.
void MainWindow::backgroundChecksTick() {
    if (!backgroundChecker_) return;
    // Read before the results are taken, so a checker already ended has its last results in this
    // take before it is reset below.
    const bool ended = backgroundChecker_->ended();
    for (auto& result : backgroundChecker_->takeResults()) {
        // While the run has the data, the results wait; its rows show them.
        if (!runHandedBack_) tabs_->externalLinkChecked(result.first, result.second);
        backgroundResults_.push_back(std::move(result));
    }
    if (!runHandedBack_) return;
    for (const auto& [index, outcome] : backgroundResults_) linkChecked(index, outcome);
    backgroundResults_.clear();
    if (!ended) return;
    backgroundChecker_.reset();
    backgroundTimer_->stop();
    // The folder is finalised and locked only now, after the run has handed the data back. If
    // holdRunFolder fails, nothing is stored, but the checks still end below.
    storeAndRelease([this] {
        if (holdRunFolder()) storeLinkChecks(folder_, model_, changeLog_, checkLock_.get());
    });
    linkChecksEnded();
    tabs_->switchToTab(ListTab::ExternalLinks);
    if (SiteListModel* list = listModel(ListTab::ExternalLinks)) list->sort(0, Qt::AscendingOrder);
}

// Refused while other check work, background checks or a crawl is running, or when there are no
// external links. A choice of 1 checks the unchecked links, 2 the selected rows, and any other
// value all of them.
void MainWindow::startLinkCheck(int choice) {
    if (checkWorkRunning() || backgroundChecker_ || control_->crawlRunning() || model_.externalLinks.empty()) return;
    if (!holdRunFolder()) return;
    invalidateSiteReport();
    const auto kind = choice == 1 ? LinkChoice::Unchecked : choice == 2 ? LinkChoice::Selected : LinkChoice::All;
    const std::vector<std::size_t> chosen = chooseLinks(model_, kind, externalLinkList()->selectedRecords());
    std::vector<std::string> addresses;
    addresses.reserve(model_.externalLinks.size());
    // The task gets every address in model_.externalLinks order along with the chosen indices, so
    // the indices it reports back match the model's rows.
    for (const ExternalLink& link : model_.externalLinks) addresses.push_back(link.address);
    const FetchSettings fetch = makeFetchSettings(control_->settings, {}, model_.identity.startAddress, false);

    // A crawl and the saves wait until it is over.
    control_->busy.linkCheck = true;
    runner_->setEnabled(false);
    startMenu_->setEnabled(false);
    externalLinkList()->setChecking(true);
    updateSaveCommands();

    linkCheck_ = std::make_unique<LinkCheckTask>(std::move(addresses), chosen, fetch, paceOf(control_->settings));
    linkCheck_->onChecking = [this](std::size_t index, std::size_t number, std::size_t total) {
        // The run's own counts stay in their panels; the line says where the check is.
        crawlStatus_->setStatusLine(
            q(linkCheckProgressText(number, total) + "  " +
              linkCheckConnectingText(displayAddress(model_.externalLinks.at(index).address))) +
            QString::fromUtf8(kLinkCheckStopHint.data(), static_cast<int>(kLinkCheckStopHint.size())));
    };
    linkCheck_->onChecked = [this](std::size_t index, const LinkCheckOutcome& outcome) {
        linkChecked(index, outcome);
    };
    linkCheck_->onFinished = [this](bool stopped) { finishLinkCheck(stopped); };
    linkCheck_->start();
}

// Ignores indices beyond the list. When applyLinkOutcome reports a change and the image key has an
// icon index, that icon goes to the tabs. The row is repainted even when no change is reported.
void MainWindow::linkChecked(std::size_t index, const LinkCheckOutcome& outcome) {
    if (index >= model_.externalLinks.size()) return;
    SiteListModel* list = listModel(ListTab::ExternalLinks);
    if (applyLinkOutcome(model_, index, outcome)) {
        const auto icon = model_.iconNames.indexOf(outcome.imageKey);
        if (icon) tabs_->iconAdded(*icon, outcome.imageKey, outcome.picture);
        // The first failure brings the error image, which colours its rows.
        if (icon && outcome.imageKey == kErrorImageKey && list)
            list->lookup().setErratumIcon(static_cast<std::int32_t>(*icon));
    }
    if (list) list->recordChanged(index);
}

// The lock is released whether the store succeeded or threw; a failure only shows its message.
void MainWindow::storeAndRelease(const std::function<void()>& store) {
    try {
        store();
    } catch (const std::exception& e) {
        prompter_->ask({e.what(), "エラー", PromptIcon::Error, PromptButtons::Ok});
    }
    checkLock_.reset();
}

void MainWindow::linkChecksEnded() {
    // Kept by the next save, after a check run and after the checks beside a crawl.
    changeLog_.insert(Change::ExternalLinks);
    control_->busy.linkCheck = false;
    externalLinkList()->setChecking(false);
    updateSaveCommands();
}

// Stopped and completed runs are stored alike, using the lock taken in startLinkCheck; then the
// crawl commands come back and a beep marks the end.
void MainWindow::finishLinkCheck(bool /*stopped*/) {
    // Deleted later: this runs from the task's own queued call.
    linkCheck_.release()->deleteLater();
    storeAndRelease([this] { storeLinkChecks(folder_, model_, changeLog_, checkLock_.get()); });
    runner_->setEnabled(true);
    startMenu_->setEnabled(true);
    linkChecksEnded();
    crawlStatus_->setStatusLine({});
    QApplication::beep();
}

namespace {

// The refresh's progress in the window: rows repainted as they change.
class WindowRefresh : public RefreshObserver {
public:
    // Built on the stack in applyRefresh and holding references to the model and the status bar,
    // so it is only used during that call. A null list skips repainting.
    WindowRefresh(SiteListModel* list, CrawlStatusBar& status, const SiteModel& model, RefreshList kind)
        : list_(list), status_(status), model_(model), kind_(kind) {}
    void refreshing(std::size_t index, std::size_t number, std::size_t total) override {
        const std::string& address =
            kind_ == RefreshList::Pages ? model_.pages()[index].address : model_.resources()[index].address;
        status_.setStatusLine(q(refreshProgressText(number, total) + "  " + refreshAskingText(displayAddress(address))));
    }
    void refreshed(std::size_t index) override {
        if (list_) list_->recordChanged(index);
    }
    void endPhase(int phase) override { status_.setStatusLine(q(refreshEndPhaseText(phase))); }

private:
    SiteListModel* list_;
    CrawlStatusBar& status_;
    const SiteModel& model_;
    RefreshList kind_;
};

}  // namespace

// Refused while other work runs. The choice maps as for link checks: 1 gives unexamined entries, 2
// the selected rows, and any other value all of them. An empty list returns before the folder lock
// is taken. Unlike link checks, the fetch settings include the site's values read from the ini
// file.
void MainWindow::startRefresh(RefreshList list, int choice) {
    if (checkWorkRunning() || backgroundChecker_ || control_->crawlRunning()) return;
    const auto kind = choice == 1 ? RefreshChoice::Unexamined : choice == 2 ? RefreshChoice::Selected : RefreshChoice::All;
    SiteListView* view = list == RefreshList::Pages ? static_cast<SiteListView*>(pageList())
                                                    : static_cast<SiteListView*>(resourceList());
    const std::vector<std::size_t> chosen = chooseRefreshEntries(model_, list, kind, view->selectedRecords());
    if ((list == RefreshList::Pages ? model_.pages().empty() : model_.resources().empty())) return;
    if (!holdRunFolder()) return;
    invalidateSiteReport();
    const FetchSettings fetch =
        makeFetchSettings(control_->settings, readSiteValues(control_->ini(), model_.identity.startAddress),
                          model_.identity.startAddress, false);

    (list == RefreshList::Pages ? control_->busy.pageRefresh : control_->busy.resourceRefresh) = true;
    runner_->setEnabled(false);
    startMenu_->setEnabled(false);
    view->setRefreshing(true);
    // Cleared before the run is built, so a stop left from an earlier refresh does not end this
    // one.
    refreshStop_ = false;
    refresh_ = std::make_unique<RefreshRun>(
        model_, list, chosen,
        [fetch](std::function<bool()> stopped) { return openFetchClient(fetch, std::move(stopped)); }, fetch,
        clampFetchWindow(control_->settings.fetchWindow), refreshStop_);
    updateSaveCommands();
    // Each call of the run's callback posts applyRefresh to the window through a queued call, so
    // the model and views are touched only from the window's thread.
    refresh_->start([this] { QMetaObject::invokeMethod(this, [this] { applyRefresh(); }, Qt::QueuedConnection); });
    // Nothing chosen still ends with the end phases and the report.
    QMetaObject::invokeMethod(this, [this] { applyRefresh(); }, Qt::QueuedConnection);
}

// May run several times. It returns at once after refresh_ has been reset, and returns after
// applyReady while the run cannot finish yet. The refreshed list is found from the view that
// startRefresh marked as refreshing.
void MainWindow::applyRefresh() {
    if (!refresh_) return;
    const RefreshList list = pageList()->refreshing() ? RefreshList::Pages : RefreshList::Resources;
    WindowRefresh progress(listModel(list == RefreshList::Pages ? ListTab::Pages : ListTab::Resources), *crawlStatus_,
                           model_, list);
    if (!refresh_->applyReady(progress)) return;
    const RefreshReport report = refresh_->finish(progress);
    refresh_.reset();
    storeAndRelease([this, &report] { storeRefresh(folder_, model_, report, changeLog_, checkLock_.get()); });
    changeLog_.merge(refreshChanges(report));
    // Rows went and folders with them: every view reads the data again.
    tabs_->fillFromModel();
    // The folder pane is given the model again only when the refresh removed folders.
    if (report.foldersRemoved > 0) folderPane_->setModel(&model_);
    siteListsChanged();
    (list == RefreshList::Pages ? control_->busy.pageRefresh : control_->busy.resourceRefresh) = false;
    pageList()->setRefreshing(false);
    resourceList()->setRefreshing(false);
    runner_->setEnabled(true);
    startMenu_->setEnabled(true);
    updateSaveCommands();
    crawlStatus_->setStatusLine(QStringLiteral("更新済み"));
    showSiteReport();
    // True only for data opened under a name rather than temporary data; it selects the wording of
    // the report.
    const bool savedOpen = !model_.identity.temporary && !model_.identity.currentDataName.empty();
    prompter_->ask({refreshReportText(report, savedOpen), refreshReportTitle(list), PromptIcon::Information,
                    PromptButtons::Ok});
}

}  // namespace corvane
