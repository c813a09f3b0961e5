// The main window's commands for saved data: save as, overwrite, the list
// dialog, the restore menu, import and opening.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QThread>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "app/ui/main_window.h"
#include "app/ui/address_bar.h"
#include "app/ui/crawl_status_bar.h"
#include "app/ui/result_tabs.h"
#include "app/start_page.h"
#include "views/ui/site_list_view.h"
#include "app/ui/beside_window.h"
#include "app/ui/saved_data_windows.h"
#include "url/url_encoding.h"
#include "sitedata/saved_data_cleanup.h"
#include "sitedata/saved_data_import.h"
#include "sitedata/saved_data_list.h"
#include "sitedata/saved_data_save_as.h"
#include "sitedata/site_loader.h"
#include "views/ui/folder_pane.h"
#include "views/crawl_status_texts.h"

namespace corvane {

namespace {

// Short conversions between std::string and QString used across this file.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u(const QString& s) { return s.toStdString(); }

// Name of the folder under folder_ that holds the last run's unsaved data. Its existence alone can
// enable the restore button.
constexpr const char* kTemporaryName = "_TemporaryData";

// While saving, the tool bars (the address bar among them) and the folder
// tree take no input; each gets back the state it had.
class ControlsDisabled {
public:
    // Only widgets that are enabled now are disabled and remembered, so a widget that was already
    // off stays off afterwards. Null entries are skipped.
    explicit ControlsDisabled(std::vector<QWidget*> widgets) {
        for (QWidget* w : widgets) {
            if (!w || !w->isEnabled()) continue;
            w->setEnabled(false);
            disabled_.push_back(w);
        }
    }
    // Re-enables on leaving the scope, so an exception from the save still gives input back.
    ~ControlsDisabled() {
        for (QWidget* w : disabled_) w->setEnabled(true);
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    std::vector<QPointer<QWidget>> disabled_;
};

// Marks the window busy with data work, which a close request must wait for.
class DataWorkRunning {
public:
    // Sets the flag for its lifetime. The preview pane's loading check reads it.
    explicit DataWorkRunning(bool& flag) : flag_(flag) { flag_ = true; }
    ~DataWorkRunning() { flag_ = false; }
    DataWorkRunning(const DataWorkRunning&) = delete;
    DataWorkRunning& operator=(const DataWorkRunning&) = delete;

private:
    bool& flag_;
};

}  // namespace

// Must run before the other saved-data commands. It creates registry_ on CORVX.ini in folder_,
// tidies the registry, and makes the loading window they share.
void MainWindow::createSavedDataCommands() {
    registry_ = std::make_unique<SavedDataRegistry>(folder_ / "CORVX.ini", folder_);
    try {
        cleanUpRegistry(*registry_);
    } catch (const std::exception&) {
        // An unwritable configuration keeps its entries as they are.
    }
    loading_ = new LoadingWindow(this);

    // The tool button shows the short caption, the menu the long one.
    saveAction_ = new QAction(QStringLiteral("サイトデータに名前を付けて保存(&A)..."), this);
    saveAction_->setIconText(QStringLiteral("保存"));
    saveAction_->setToolTip(QStringLiteral("サイトデータに名前を付けて保存"));
    saveAction_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveAction_->setEnabled(false);
    connect(saveAction_, &QAction::triggered, this, &MainWindow::saveAsCommand);

    overwriteAction_ = new QAction(QStringLiteral("上書き保存(&S)"), this);
    overwriteAction_->setEnabled(false);
    connect(overwriteAction_, &QAction::triggered, this, &MainWindow::overwriteCommand);

    listAction_ = new QAction(QStringLiteral("保存済みデータリストを開く(&D)..."), this);
    connect(listAction_, &QAction::triggered, this, &MainWindow::showSavedList);
    importAction_ = new QAction(QStringLiteral("サイトデータのインポート(&E)..."), this);
    connect(importAction_, &QAction::triggered, this, &MainWindow::importCommand);

    // Lets the controller ask for an overwrite save through the same command path as the menu.
    control_->overwriteSave = [this] { overwriteCommand(); };
}

// Created on first use as a modal dialog and then kept. Opening an entry hides the dialog before
// the load starts.
SavedDataListWindow* MainWindow::savedList() {
    if (!savedList_) {
        savedList_ = new SavedDataListWindow(*registry_, *prompter_, model_.identity, this);
        savedList_->setModal(true);
        connect(savedList_, &SavedDataListWindow::openRequested, this, [this](const QString& name) {
            savedList_->hide();
            openSavedData(u(name));
        });
        connect(savedList_, &SavedDataListWindow::listChanged, this, &MainWindow::savedListChanged);
    }
    return savedList_;
}

void MainWindow::showSavedList() {
    if (control_->crawlRunning()) return;
    SavedDataListWindow* dialog = savedList();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// After any change to the saved list, this refreshes the start page, the address history and the
// save commands.
void MainWindow::savedListChanged() {
    buildStartPage();
    addressBar_->fillAddressHistory();
    updateSaveCommands();
}

// Title used for the default save name. It is the page at the data's start address, else the page
// at the controller's start address, else the first page, else an empty string.
std::string MainWindow::startPageTitle() const {
    if (auto i = startPageIndex(model_, model_.identity.startAddress)) return model_.pages()[*i].title;
    if (auto i = startPageIndex(model_, control_->startAddress())) return model_.pages()[*i].title;
    return model_.pages().empty() ? std::string() : model_.pages().front().title;
}

void MainWindow::updateSaveCommands() {
    const bool idle =
        !control_->crawlRunning() && !checkWorkRunning() && !backgroundChecker_ && control_->busy == BusyWork{};
    const bool hasData = !model_.pages().empty() || !model_.identity.startAddress.empty();
    saveAction_->setEnabled(idle && hasData);
    // Overwrite also needs the controller's flag and the name of the open saved data.
    overwriteAction_->setEnabled(idle && control_->overwriteSaveEnabled && !model_.identity.currentDataName.empty());
    listAction_->setEnabled(idle);
    importAction_->setEnabled(idle);
    // The error re-check is a crawl: it waits for checks and refreshes too.
    recheckAction_->setEnabled(idle && !model_.errors.empty());
    std::error_code ec;
    const bool anySaved = !registry_->list().empty();
    // The restore button needs either a saved entry or the temporary folder. A filesystem error
    // counts as the folder being absent.
    restoreButton_->setEnabled(idle && (anySaved || std::filesystem::exists(folder_ / kTemporaryName, ec)));
    updateLinkCommands();
}

void MainWindow::saveAsCommand() {
    if (control_->crawlRunning() || !saveAction_->isEnabled()) return;
    SaveAsRequest request = saveAsDefaults(startPageTitle(), control_->ini(), folder_);
    const std::string address =
        model_.identity.startAddress.empty() ? control_->startAddress() : model_.identity.startAddress;
    // Loops while saveAs asks again, reopening the form with the last name and folder typed.
    // Cancel returns without refreshing the saved list.
    for (;;) {
        SaveDataDialog form(q(displayAddress(address)), q(request.name), q(request.folder), this);
        if (form.exec() != QDialog::Accepted) return;
        request.name = u(form.name());
        request.folder = u(form.folder());
        LoadingAwarePrompter prompter(*prompter_, *loading_);
        SaveContext ctx(folder_, model_, changeLog_, prompter, loading_);
        ctx.siteInformation = siteInformation_ ? &*siteInformation_ : nullptr;
        SaveAsResult result;
        {
            // The save runs through runBesideWindow with the toolbars and folder tree disabled and
            // the data-work flag set. Both are restored before the loading window closes.
            const ControlsDisabled quiet(controlsDisabledWhileSaving());
            const DataWorkRunning busy(dataWorkRunning_);
            result = runBesideWindow([&] { return saveAs(ctx, request); });
        }
        loading_->close();
        if (result == SaveAsResult::AskAgain) continue;
        if (result == SaveAsResult::Saved) {
            // A new saved copy clears the overwrite flag, and the status line shows the new data
            // name.
            control_->overwriteSaveEnabled = false;
            addressBar_->showIndicator(CrawlIndicator::SavedData);
            crawlStatus_->setStatusLine(q(model_.identity.currentDataName));
        }
        break;
    }
    savedListChanged();
}

std::vector<QWidget*> MainWindow::controlsDisabledWhileSaving() const {
    std::vector<QWidget*> out;
    // findChildren searches at every depth, so nested toolbars are included. The folder pane is
    // added last.
    for (QToolBar* bar : findChildren<QToolBar*>()) out.push_back(bar);
    out.push_back(folderPane_);
    return out;
}

void MainWindow::overwriteCommand() {
    if (control_->crawlRunning() || model_.identity.currentDataName.empty()) return;
    // The command is disabled at once, so it cannot start again during the save. savedListChanged
    // then re-enables it as the state allows.
    overwriteAction_->setEnabled(false);
    LoadingAwarePrompter prompter(*prompter_, *loading_);
    SaveContext ctx(folder_, model_, changeLog_, prompter, loading_);
    ctx.siteInformation = siteInformation_ ? &*siteInformation_ : nullptr;
    bool saved = false;
    {
        const ControlsDisabled quiet(controlsDisabledWhileSaving());
        const DataWorkRunning busy(dataWorkRunning_);
        saved = runBesideWindow([&] { return overwriteSave(ctx); });
    }
    loading_->close();
    if (saved) {
        control_->overwriteSaveEnabled = false;
        // No longer " - 更新中": the saved copy holds the changes.
        crawlStatus_->setStatusLine(q(model_.identity.currentDataName));
    }
    savedListChanged();
}

void MainWindow::importCommand() {
    if (control_->crawlRunning()) return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("サイトデータのインポート"), q(folder_.string()),
                                                      QStringLiteral("サイトデータの説明ファイル (*.exp)"));
    if (!file.isEmpty()) importDescription(std::filesystem::path(u(file)));
}

// Returns true only when the registry accepted the description, and then the list refreshes and
// opens. An exception is shown and counts as not imported.
bool MainWindow::importDescription(const std::filesystem::path& file) {
    if (control_->crawlRunning()) return false;
    bool imported = false;
    try {
        imported = importSavedData(*registry_, file, *prompter_);
    } catch (const std::exception& e) {
        prompter_->message(e.what(), PromptIcon::Error);
    }
    if (!imported) return false;
    savedListChanged();
    showSavedList();
    return true;
}

void MainWindow::buildRestoreMenu() {
    QMenu* menu = restoreButton_->menu();
    menu->clear();
    menu->setToolTipsVisible(true);
    // Rebuilt from restoreMenu on each call. Saved and last-run items get an open icon and a check
    // mark when they are the current data, and they open their own name.
    for (const RestoreItem& item : restoreMenu(*registry_, model_.identity.currentDataName)) {
        if (item.kind == RestoreItem::Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(q(item.caption));
        a->setToolTip(q(item.hint));
        switch (item.kind) {
        case RestoreItem::Kind::OpenList: connect(a, &QAction::triggered, this, &MainWindow::showSavedList); break;
        case RestoreItem::Kind::LastRun:
        case RestoreItem::Kind::Saved:
            a->setIcon(style()->standardIcon(item.checked ? QStyle::SP_DialogOpenButton : QStyle::SP_DriveHDIcon));
            a->setCheckable(item.checked);
            a->setChecked(item.checked);
            connect(a, &QAction::triggered, this, [this, name = item.name] { openSavedData(name); });
            break;
        default: break;
        }
    }
}

bool MainWindow::openSavedData(const std::string& name) {
    // A refresh writes into the open data as its answers come.
    if (control_->crawlRunning() || refresh_ || name.empty()) return false;
    LoadOptions options;
    options.overwriteEnabled = control_->overwriteSaveEnabled;
    options.externalLinkCheckRunning = linkCheck_ || backgroundChecker_;
    // Runs on the load's thread; the window's flag is set after the load.
    bool savedFirst = false;
    // This callback may overwrite-save the open data before loading. savedFirst records that, so
    // the overwrite flag is cleared once the load has returned.
    options.saveOpenData = [this, &savedFirst] {
        LoadingAwarePrompter prompter(*prompter_, *loading_);
        SaveContext ctx(folder_, model_, changeLog_, prompter, loading_);
        ctx.siteInformation = siteInformation_ ? &*siteInformation_ : nullptr;
        savedFirst = overwriteSave(ctx);
        return savedFirst;
    };
    // Loading shows details unless the list dialog exists and has turned them off.
    loading_->detailed = !savedList_ || savedList_->detailedLoading();
    // Run, start and both save commands are disabled for the load. Run and start return
    // afterwards, and the save commands return through updateSaveCommands.
    for (QAction* a : {runner_, startMenu_, saveAction_, overwriteAction_}) a->setEnabled(false);
    previewPane()->writeProgramPage(buildOpeningPage());
    // The lists keep showing the open data until the new data is complete.
    SiteModel loaded;
    // loaded starts with the current identity. model_ is replaced only if the load succeeds, so a
    // failed load leaves the open data intact.
    loaded.identity = model_.identity;
    LoadResult result;
    try {
        LoadingAwarePrompter prompter(*prompter_, *loading_);
        const DataWorkRunning busy(dataWorkRunning_);
        result = runBesideWindow([&] { return loadSiteData(name, loaded, prompter, *loading_, options); });
    } catch (const std::exception& e) {
        result.outcome = LoadResult::Outcome::Failed;
        prompter_->message(e.what(), PromptIcon::Error);
    }
    if (savedFirst) control_->overwriteSaveEnabled = false;
    if (result.loaded()) model_ = std::move(loaded);
    loading_->close();
    for (QAction* a : {runner_, startMenu_}) a->setEnabled(true);
    // When the load was declined because of a running link check, the external links tab is shown.
    if (result.declinedForLinkCheck) tabs_->switchToTab(ListTab::ExternalLinks);
    if (!result.loaded()) {
        if (!result.failure.empty()) prompter_->message(result.failure, PromptIcon::Error);
        updateSaveCommands();
        return false;
    }

    // From here the new data is the model. The change log is cleared, and the controller takes
    // over the loaded run state and site values.
    changeLog_.clear();
    // The run of the opened data can be resumed or re-checked from here on.
    control_->adoptLoadedData(result);
    control_->site = result.siteValues;
    fillListsFromModel();
    {
        // Signals are blocked so the new text is not treated as a user edit. requestedAddress then
        // takes the shown text, which previewSettings compares with the start address.
        const QSignalBlocker block(addressBox());
        addressBox()->setEditText(q(displayAddress(model_.identity.startAddress)));
    }
    control_->requestedAddress = u(addressBox()->currentText());
    // The same panels as during a run: what is left, then what is done.
    crawlStatus_->setProgressTexts(q(result.uncheckedStatus), q(result.checkedStatus));
    // The last run goes by the name it was saved under, if any.
    crawlStatus_->setStatusLine(q(model_.identity.currentDataName.empty()
                                      ? std::string("最後に探査を実行した未登録のサイトデータ")
                                      : model_.identity.currentDataName));
    addressBar_->showIndicator(restingIndicator(model_));
    SiteListView* pages = listView(ListTab::Pages);
    tabs_->setCurrentWidget(pages);
    // The start page row is selected when the load named one and the view holds a row for it.
    if (result.startPage)
        if (auto row = pages->model()->rowOf(*result.startPage)) pages->selectRow(*row);
    recheckAction_->setEnabled(!model_.errors.empty());
    updateStopCommand();
    updateSaveCommands();
    buildStartPage();
    // The report is marked stale so that showSiteReport builds a new one for this data.
    invalidateSiteReport();
    showSiteReport();
    return true;
}

void MainWindow::fillListsFromModel() {
    // Pushes the model into the status counts, the tabs, the folder pane and the gallery. The
    // folder pane is given the address of model_.
    crawlStatus_->takeCounts(listCounts(model_));
    tabs_->fillFromModel();
    folderPane_->setModel(&model_);
    siteListsChanged();
}

}  // namespace corvane
