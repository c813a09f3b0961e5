/*
 * Builds and drives the program's main window, which is also the observer of each crawl run. The
 * constructor creates the crawl control with an adapter that carries the crawler's calls onto the
 * window thread. It then builds actions, menus, tool bars, the status bar and the centre in that
 * order, since later steps use widgets made by earlier ones. The observer overrides send each
 * event to the status bar, address bar, result tabs and folder pane. runPreparing disables the
 * data commands, and runFinished or runNotStarted restore them. Markers from the start page come
 * back through handleMarker. Closing asks about running work and unsaved data before the settings
 * are written.
 */
#include "app/ui/main_window.h"
#include "common/ascii.h"
#include "url/url_encoding.h"
#include "checks/background_link_checker.h"
#include "checks/refresh_run.h"
#include "sitedata/data_folder_lock.h"
#include "checks/ui/link_check_task.h"
#include "views/ui/site_list_view.h"
#include "sitedata/site_loader.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QSysInfo>
#include <QUrl>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/agent_names.h"
#include "config/config_migration.h"
#include "config/settings.h"
#include "app/start_page.h"
#include "app/ui/address_bar.h"
#include "app/ui/crawl_status_bar.h"
#include "app/ui/message_box_prompter.h"
#include "app/ui/result_tabs.h"
#include "app/ui/saved_data_windows.h"
#include "app/ui/sound_player.h"
#include "app/work_files.h"
#include "common/program_folder.h"
#include "views/ui/error_list_view.h"
#include "views/ui/redirect_list_view.h"
#include "views/ui/folder_pane.h"
#include "views/ui/link_count_window.h"
#include "views/crawl_status_texts.h"

namespace corvane {

namespace {

// What the start page's "？" beside the last run explains.
constexpr const char* kLastRunExplanation =
    "最後に実行した探査の結果は、名前を付けて保存しなくても自動的に保管されています。\n"
    "「復元する」をクリックすると、その結果を開くことができます。\n\n"
    "次に探査を開始すると、このデータは新しい探査の結果に置き換えられます。"
    "残しておきたい場合は、開いてから名前を付けて保存して下さい。";


QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u(const QString& s) { return s.toStdString(); }

constexpr const char* kWindowTitle = "Corvane";
constexpr const char* kCloseDuringCrawl = "データの読み取り中です。終了しますか？";

// Uses the options' folder, or the program folder when that is empty, and runs migrateConfig on it
// before anything reads the configuration.
std::filesystem::path preparedFolder(const MainWindowOptions& o) {
    std::filesystem::path folder = o.folder.empty() ? programFolder() : o.folder;
    try {
        migrateConfig(folder);
    } catch (const std::exception&) {
        // An older configuration that cannot be moved is left where it is.
    }
    return folder;
}

}  // namespace

// folder_ is set up before the body runs, because CrawlControl reads its configuration from that
// folder.
MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      folder_(preparedFolder(options)),
      commandLine_(parseCommandLine(options.args)),
      browserFactory_(std::move(options.browserFactory)) {
    setObjectName(QStringLiteral("MainWindow"));
    // A supplied prompter is used as it is and is not owned. Otherwise a message-box prompter is
    // created and owned through ownPrompter_.
    if (options.prompter) {
        prompter_ = options.prompter;
    } else {
        ownPrompter_ = std::make_unique<MessageBoxPrompter>(this);
        prompter_ = ownPrompter_.get();
    }
    // The adapter's target is this window and the control reports to the adapter, so crawl calls
    // reach the observer overrides below on the window thread, with the adapter's default 40 ms
    // interval.
    adapter_ = std::make_unique<CrawlObserverAdapter>(static_cast<CrawlControlObserver&>(*this));
    // Reads the configuration.
    control_ = std::make_unique<CrawlControl>(folder_, model_, *prompter_, *adapter_);

    // createActions runs first because createMenus and createToolBars add the actions it makes,
    // including those from createSavedDataCommands.
    createActions();
    createMenus();
    createToolBars();
    // Before the centre, which places the count panels.
    createStatusBars();
    createCentre();
    createCheckCommands();

    // The switches change this run's options only.
    applyCommandLine(commandLine_, control_->settings, control_->site);
    deleteWorkFilesAtCreation(folder_);

    setWindowTitle(QString::fromUtf8(kWindowTitle));
    // A first size from the settings; firstShow applies the size again, together with the position
    // and the maximised state.
    resize(control_->settings.windowWidth, control_->settings.windowHeight);
}

MainWindow::~MainWindow() {
    // The stop flags are set before the checkers and the refresh run are released.
    workerStop_->store(true);
    backgroundChecker_.reset();
    linkCheck_.reset();
    refreshStop_ = true;
    refresh_.reset();
    delete linkCount_;
}

void MainWindow::createActions() {
    runner_ = new QAction(QStringLiteral("開始"), this);
    runner_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    runner_->setToolTip(QStringLiteral("探査開始"));
    connect(runner_, &QAction::triggered, this, &MainWindow::startCrawl);
    startMenu_ = new QAction(QStringLiteral("開始(&T)"), this);
    connect(startMenu_, &QAction::triggered, this, &MainWindow::startCrawl);

    stopBtn_ = new QAction(QStringLiteral("停止"), this);
    stopBtn_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    stopBtn_->setEnabled(false);
    connect(stopBtn_, &QAction::triggered, this, &MainWindow::stopOrResume);
    stopMenu_ = new QAction(QStringLiteral("停止(&S)"), this);
    stopMenu_->setEnabled(false);
    // The menu item only stops a crawl; with no crawl running it does nothing, whereas the button
    // shares stopOrResume with resuming.
    connect(stopMenu_, &QAction::triggered, this, [this] {
        if (control_->crawlRunning()) stopOrResume();
    });
    skipMenu_ = new QAction(QStringLiteral("次のチェックポイントへスキップ(&N)"), this);
    skipMenu_->setEnabled(false);
    connect(skipMenu_, &QAction::triggered, this, &MainWindow::skip);
    resumeMenu_ = new QAction(QStringLiteral("探査の再開(&R)"), this);
    resumeMenu_->setEnabled(false);
    // Acts only while the control offers a resume, so it never stops a running crawl.
    connect(resumeMenu_, &QAction::triggered, this, [this] {
        if (control_->resumeOffered()) stopOrResume();
    });
    recheckAction_ = new QAction(QStringLiteral("エラー一覧の再チェック"), this);
    recheckAction_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    recheckAction_->setEnabled(false);
    connect(recheckAction_, &QAction::triggered, this, &MainWindow::recheckErrors);

    createSavedDataCommands();

    offlineAction_ = new QAction(QStringLiteral("オフラインモード(&W)"), this);
    offlineAction_->setCheckable(true);
    // Only sets the control's offline flag; nothing is written to the configuration here.
    connect(offlineAction_, &QAction::toggled, this, [this](bool on) { control_->offline = on; });

    gaugeAction_ = new QAction(QStringLiteral("進行ゲージを表示(&G)"), this);
    gaugeAction_->setCheckable(true);
    gaugeAction_->setChecked(true);
    // The status bar keeps the flag and hides the gauge at once when it is turned off.
    connect(gaugeAction_, &QAction::toggled, this, [this](bool on) { crawlStatus_->setAnalysisGaugeShown(on); });
}

void MainWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(saveAction_);
    file->addAction(overwriteAction_);
    file->addSeparator();
    file->addAction(listAction_);
    file->addAction(importAction_);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("終了(&X)"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* crawl = menuBar()->addMenu(QStringLiteral("探査(&A)"));
    crawl->addAction(startMenu_);
    crawl->addAction(stopMenu_);
    crawl->addAction(skipMenu_);
    crawl->addAction(resumeMenu_);
    crawl->addAction(recheckAction_);
    crawl->addSeparator();
    crawl->addAction(offlineAction_);

    quickMenu_ = menuBar()->addMenu(QStringLiteral("クイック設定(&Q)"));
    struct Item {
        const char* caption;
        const char* key;
    };
    static constexpr Item kItems[] = {
        {"サブドメインも含めて探査(&F)", "include_hostname"},
        {"キーワードを含むアドレスをサイトに含める(&K)", "get_keyword"},
        {"リソースの詳細取得(&R)", "check_resources"},
        {"CGIファイルのリンク先チェック(&G)", "check_cgi"},
        {"?に続くクエリー取得(&Q)", "get_query"},
        {"条件依存型リンクを無視(&N)", "neglect_on-events"},
        {"ページ内リソースをサイト内データに含める(&I)", "include_pageresources"},
    };
    // Each item is checkable and keeps its settings key in quickActions_; the captured key points
    // into the static table, which lasts for the whole program.
    for (const Item& item : kItems) {
        QAction* a = quickMenu_->addAction(QString::fromUtf8(item.caption));
        a->setCheckable(true);
        quickActions_.emplace_back(a, item.key);
        connect(a, &QAction::triggered, this, [this, key = item.key](bool on) { quickSettingToggled(key, on); });
    }
    // The ticks follow the options whenever the menu opens.
    connect(quickMenu_, &QMenu::aboutToShow, this, [this] {
        const Settings& s = control_->settings;
        // Must list the flags in the same order as kItems, because quickActions_[i] is ticked from
        // values[i].
        const bool values[] = {s.includeHostname, s.getKeyword,      s.checkResources,      s.checkCgi,
                               s.getQuery,        s.neglectOnEvents, s.includePageResources};
        for (size_t i = 0; i < quickActions_.size(); ++i) quickActions_[i].first->setChecked(values[i]);
    });

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->addAction(gaugeAction_);

    menuBarAction_ = new QAction(QStringLiteral("メニューバー(&M)"), this);
    menuBarAction_->setCheckable(true);
    menuBarAction_->setChecked(true);
    menuBarAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    connect(menuBarAction_, &QAction::toggled, this, [this](bool on) { menuBar()->setVisible(on); });
    view->addAction(menuBarAction_);
    // Its shortcut must work while the menu bar, and the menu with it, is hidden.
    addAction(menuBarAction_);
}

QMenu* MainWindow::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    // QMainWindow returns no menu when it has no tool bars or dock widgets to list, so an empty
    // menu is made in that case.
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    // The tick is synced with the menu bar's real visibility before the menu is shown.
    menuBarAction_->setChecked(menuBar()->isVisible());
    menu->addAction(menuBarAction_);
    // The captions of the tool bar's buttons.
    QMenu* captions = menu->addMenu(QStringLiteral("ボタンの表示(&B)"));
    // The group makes the four caption styles mutually exclusive.
    auto* group = new QActionGroup(captions);
    const std::pair<const char*, Qt::ToolButtonStyle> styles[] = {
        {"アイコンの下に文字(&U)", Qt::ToolButtonTextUnderIcon},
        {"アイコンの横に文字(&S)", Qt::ToolButtonTextBesideIcon},
        {"アイコンのみ(&I)", Qt::ToolButtonIconOnly},
        {"文字のみ(&T)", Qt::ToolButtonTextOnly}};
    for (const auto& [text, style] : styles) {
        QAction* a = captions->addAction(QString::fromUtf8(text), this, [this, st = style] { mainBar_->setToolButtonStyle(st); });
        a->setCheckable(true);
        // Ticks whichever style the main tool bar currently uses.
        a->setChecked(mainBar_->toolButtonStyle() == style);
        group->addAction(a);
    }
    return menu;
}

// Sets the matching Settings flag, copies it to the running crawl's QuickSettings when one is
// returned, and writes only that key to the configuration. An unknown key changes no flag and
// matches no setting key, so nothing is written.
void MainWindow::quickSettingToggled(const char* key, bool on) {
    Settings& s = control_->settings;
    const std::string k = key;
    QuickSettings* quick = control_->quickSettings();
    if (k == "include_hostname") s.includeHostname = on;
    else if (k == "get_keyword") s.getKeyword = on;
    else if (k == "check_resources") s.checkResources = on;
    else if (k == "check_cgi") s.checkCgi = on;
    else if (k == "get_query") s.getQuery = on;
    else if (k == "neglect_on-events") s.neglectOnEvents = on;
    else if (k == "include_pageresources") s.includePageResources = on;
    // A running crawl takes the change at its next decision.
    if (quick) {
        if (k == "include_hostname") quick->includeHostname = on;
        else if (k == "get_keyword") quick->getKeyword = on;
        else if (k == "check_resources") quick->checkResources = on;
        else if (k == "check_cgi") quick->checkCgi = on;
        else if (k == "get_query") quick->getQuery = on;
        else if (k == "neglect_on-events") quick->neglectOnEvents = on;
        else if (k == "include_pageresources") quick->includePageResources = on;
    }
    // Finds the SettingKey whose key text matches and writes that one setting; the break stops the
    // search after the first match.
    for (const SettingKey& sk : settingKeys()) {
        if (k != sk.key) continue;
        try {
            writeSetting(control_->ini(), s, sk);
        } catch (const std::exception&) {
            // An unwritable file keeps the change for this session.
        }
        break;
    }
}

void MainWindow::createToolBars() {
    QToolBar* bar = addToolBar(QStringLiteral("ツールバー"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mainBar_ = bar;
    bar->addAction(runner_);
    bar->addAction(stopBtn_);
    bar->addSeparator();
    bar->addAction(saveAction_);
    // A split button: a click opens the saved-data list, and the arrow opens a menu that
    // buildRestoreMenu rebuilds each time it is about to show.
    restoreButton_ = new QToolButton(bar);
    restoreButton_->setText(QStringLiteral("復元"));
    restoreButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    restoreButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    restoreButton_->setPopupMode(QToolButton::MenuButtonPopup);
    restoreButton_->setMenu(new QMenu(restoreButton_));
    restoreButton_->setEnabled(false);
    connect(restoreButton_, &QToolButton::clicked, this, &MainWindow::showSavedList);
    connect(restoreButton_->menu(), &QMenu::aboutToShow, this, &MainWindow::buildRestoreMenu);
    bar->addWidget(restoreButton_);
    // The button is a plain widget on the bar, so it is connected here to change its caption style
    // along with the bar's action buttons.
    connect(bar, &QToolBar::toolButtonStyleChanged, restoreButton_, &QToolButton::setToolButtonStyle);
    bar->addSeparator();
    bar->addAction(recheckAction_);

    addToolBarBreak();
    addressBar_ = new AddressBar(*control_, this);
    addToolBar(addressBar_);
    connect(addressBar_, &AddressBar::gaugeCaptionChanged, this,
            [this](const QString& caption) { setWindowTitle(QStringLiteral(" ") + caption); });

    // Every edit of the box goes through addressTextChanged, which reloads the per-address site
    // values.
    connect(addressBox(), &QComboBox::editTextChanged, this, &MainWindow::addressTextChanged);
    connect(addressBox()->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Enter starts a crawl, or else shows the address in the preview.
        if (control_->settings.startAfterEnter) {
            startCrawl();
            return;
        }
        const std::string typed = u(addressBox()->currentText());
        // The typed text is encoded before the preview shows it; an empty box does nothing.
        if (!typed.empty()) showInPreview(encodeAddress(typed), {});
    });
}

void MainWindow::createCentre() {
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    // The folder tree and file list on the left, the tabs beside them.
    auto* split = new QSplitter(Qt::Horizontal, centre);
    centreSplit_ = split;
    folderPane_ = new FolderPane(split);
    folderPane_->setObjectName(QStringLiteral("FolderPane"));
    tabs_ = new ResultTabs(*control_, model_, *crawlStatus_, browserFactory_, split);
    split->addWidget(folderPane_);
    split->addWidget(tabs_);
    // The tabs take all the extra width; the folder pane keeps its own width.
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);

    // Links on the start page call back here with their marker text.
    startBrowser()->onInternalMarker = [this](const std::string& marker) { handleMarker(marker); };
    connectPreview();

    errorList()->setRecheckAction(recheckAction_);
    connect(redirectList(), &RedirectListView::targetNotFound, this, [this] {
        prompter_->ask(PromptRequest{"見つかりませんでした", "", PromptIcon::Information, PromptButtons::Ok});
    });
    connectFolderPane();
    connectLinkRelations();
    connectSourceCommands();
    connectSiteReport();
    connectImages();

    // The layout stacks the splitter, then the list status line, then the count panels at the
    // bottom.
    layout->addWidget(tabs_->listStatusLine());

    layout->addWidget(crawlStatus_->countPanels());
    setCentralWidget(centre);
}

void MainWindow::createStatusBars() {
    crawlStatus_ = new CrawlStatusBar(this);
    setStatusBar(crawlStatus_);
}

QTabWidget* MainWindow::tabs() const { return tabs_; }
SiteListModel* MainWindow::listModel(ListTab tab) const { return tabs_->listModel(tab); }
QWidget* MainWindow::listTab(ListTab tab) const { return tabs_->listTab(tab); }
SiteListView* MainWindow::listView(ListTab tab) const { return tabs_->listView(tab); }
PageListView* MainWindow::pageList() const { return tabs_->pageList(); }
ResourceListView* MainWindow::resourceList() const { return tabs_->resourceList(); }
ExternalLinkListView* MainWindow::externalLinkList() const { return tabs_->externalLinkList(); }
ErrorListView* MainWindow::errorList() const { return tabs_->errorList(); }
RedirectListView* MainWindow::redirectList() const { return tabs_->redirectList(); }
BrowserWidget* MainWindow::startBrowser() const { return tabs_->startBrowser(); }
BrowserWidget* MainWindow::previewBrowser() const { return tabs_->previewBrowser(); }
QString MainWindow::statusLine() const { return crawlStatus_->statusLine(); }
QString MainWindow::subStatusText(int panel) const { return crawlStatus_->subStatusText(panel); }
QString MainWindow::progressText(int panel) const { return crawlStatus_->progressText(panel); }
QComboBox* MainWindow::addressBox() const { return addressBar_->addressBox(); }
bool MainWindow::gaugeShown() const { return addressBar_->gaugeShown(); }

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // firstShow runs only once, on the first show event, because it needs the window's screen and
    // places the window.
    if (!shownOnce_) {
        shownOnce_ = true;
        firstShow();
    }
}

void MainWindow::firstShow() {
    Settings& s = control_->settings;
    try {
        writeDefaultAgentName(control_->ini());
    } catch (const std::exception&) {
        // Only the list of agents to choose from misses it; requests still send it.
    }
    // Beside the panel of the desktop: the platform's available area.
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().topLeft());
    // The window is first moved to the top-left of the screen's available area; the saved size
    // follows.
    resize(s.windowWidth, s.windowHeight);
    // The saved position is applied only when setPos is on; otherwise the window stays at the
    // top-left of the available area.
    if (s.setPos) move(s.windowLeft, s.windowTop);
    // The maximised flag is added to the current state instead of replacing it.
    if (s.windowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
    menuBar()->setVisible(s.menuBar);
    menuBarAction_->setChecked(s.menuBar);
    applyWindowLayout();

    addressBar_->fillAddressHistory();
    // A command-line address wins over the history; otherwise the first history entry is selected,
    // and an empty history leaves the box blank.
    if (!commandLine_.address.empty()) addressBox()->setEditText(q(commandLine_.address));
    else if (addressBox()->count() > 0) addressBox()->setCurrentIndex(0);

    buildStartPage();
    previewBrowser()->blank();
    // Called directly, so the requested address and site values match the box even when nothing
    // above changed its text.
    addressTextChanged(addressBox()->currentText());
    // Per-address values of the box were just read; this run's switches stay on top.
    applyCommandLine(commandLine_, control_->settings, control_->site);

    if (!commandLine_.address.empty()) {
        try {
            storeCommandLine(commandLine_, control_->ini());
        } catch (const std::exception&) {
            // The switches hold for this run; an unwritable file only forgets them.
        }
        // A zero timer defers the start until the event loop runs again, after showEvent has
        // returned.
        QTimer::singleShot(0, this, &MainWindow::startCrawl);
    } else {
        // The welcome page is written only when no command-line address is about to start a crawl.
        writeWelcomePage();
    }
    addressBox()->setToolTip(QStringLiteral("アドレスバー\n\nスタートアドレスを入力または選択して下さい"));
    updateSaveCommands();
    setWindowTitle(QString::fromUtf8(kWindowTitle));
}

void MainWindow::buildStartPage() {
    // The report stays on the tab until a new run takes it away.
    if (reportShown_) return;
    std::vector<StartPageEntry> saved;
    try {
        saved = readSavedDataEntries(control_->ini());
    } catch (const std::exception&) {
        // An unreadable configuration lists no saved data.
    }
    // readTemporaryDataInfo gives nullopt when the site data folder does not exist, and
    // buildStartPage receives that unchanged.
    startBrowser()->writePage(corvane::buildStartPage(saved, readTemporaryDataInfo(folder_)));
    tabs_->setTabText(tabs_->indexOf(tabs_->startTab()), QStringLiteral("準備完了"));
}

void MainWindow::writeWelcomePage() {
    std::vector<StartPageEntry> saved;
    try {
        saved = readSavedDataEntries(control_->ini());
    } catch (const std::exception&) {
        // An unreadable configuration lists no saved data.
    }
    previewPane()->writeProgramPage(buildWelcomePage(saved));
}

void MainWindow::writeCrawlingPage() {
    CrawlingPageInfo info;
    info.startAddress = control_->requestedAddress;
    // True for any address starting with "http", which includes https addresses.
    info.web = info.startAddress.starts_with("http");
    info.showStartPage = control_->settings.showStartPage;
    info.computerName = u(QSysInfo::machineHostName());
    info.hostName = info.computerName;
    const QUrl url(q(info.startAddress));
    // QUrl extracts the host; an address without one gives an empty string.
    info.host = u(url.host());
    info.proxyServer = control_->settings.proxyServer;
    previewPane()->writeProgramPage(buildCrawlingPage(info));
}

void MainWindow::handleMarker(const std::string& marker) {
    // Tested in this order; a marker holds its command anywhere in the text.
    const std::string_view m = marker;
    const auto has = [m](std::string_view part) { return m.find(part) != std::string_view::npos; };
    if (has("CORVX00X") || has("CORVXHELP") || has("CORVX01X") || has("CORVX02X")) {
        // Help, the settings dialog and the feedback form are not built yet.
    } else if (const std::size_t at = m.find("CORVX03X"); at != std::string_view::npos) {
        // The name is the text after the eight-character marker, up to "zzz"; when "zzz" is
        // missing, the rest of the text is the name. For example, "CORVX03XmysitezzzX" gives
        // "mysite".
        const std::string_view rest = m.substr(at + 8);
        const std::string name(rest.substr(0, rest.find("zzz")));
        // Saved data is not opened while a crawl runs.
        if (!control_->crawlRunning()) {
            std::vector<StartPageEntry> saved;
            try {
                saved = readSavedDataEntries(control_->ini());
            } catch (const std::exception&) {
                // An unreadable configuration lists nothing: the name is unknown.
            }
            // The name must match a saved-data entry, ignoring case, before it is opened;
            // otherwise an error box names it.
            const bool known = std::any_of(saved.begin(), saved.end(), [&](const StartPageEntry& e) { return equalsNoCase(e.name, name); });
            if (known) openSavedData(name);
            else prompter_->ask({name + " を読み込めません。", "エラー", PromptIcon::Error, PromptButtons::Ok});
        }
    } else if (has("CORVX04X")) {
        showSavedList();
    } else if (has("CORVX00R")) {
        tabs_->switchToTab(ListTab::Redirects);
        // Shows the number of redirects in the model on the left progress label.
        crawlStatus_->setProgressTexts(QStringLiteral("リダイレクト ") + QString::number(model_.redirects().size()), {});
    } else if (has("CORVX00G")) {
        tabs_->switchToTab(ListTab::ExternalLinks);
        startLinkCheck(0);
    } else if (has("CORVX00A")) {
        // The last run's kept data is opened under the fixed name "_TemporaryData", and only when
        // no crawl is running.
        if (!control_->crawlRunning()) openSavedData("_TemporaryData");
    } else if (has("CORVX00B")) {
        prompter_->message(kLastRunExplanation, PromptIcon::Information);
    }
    // Every marker, handled or not, is also emitted as internalCommand.
    emit internalCommand(q(marker));
}

void MainWindow::addressTextChanged(const QString& text) {
    // While a crawl runs, the requested address and site values stay as the run set them.
    if (control_->crawlRunning()) return;
    control_->requestedAddress = u(text);
    // Reloads the per-address site values for the text just typed.
    control_->loadSiteValues(u(text));
    updateStopCommand();
}

void MainWindow::updateStopCommand() {
    // During a run, runPreparing and stopOrResume control the stop commands.
    if (control_->crawlRunning()) return;
    const bool offered = control_->resumeOffered();
    stopBtn_->setText(offered ? QStringLiteral("再開") : QStringLiteral("停止"));
    stopBtn_->setToolTip(offered ? QStringLiteral("停止ポイントから探査を再開") : QStringLiteral("探査中止"));
    stopBtn_->setIcon(style()->standardIcon(offered ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaStop));
    // With no run, the button and the resume menu are enabled only when a resume is offered, and
    // the button then reads 再開; the stop menu stays disabled.
    stopBtn_->setEnabled(offered);
    resumeMenu_->setEnabled(offered);
    stopMenu_->setEnabled(false);
}

void MainWindow::startCrawl() {
    // Ignored when a crawl is running and the start command is disabled.
    if (!runner_->isEnabled() && control_->crawlRunning()) return;
    if (control_->ready()) {
        // The window is shown and brought forward before the run when the control reports that it
        // is ready.
        show();
        activateWindow();
    }
    control_->requestedAddress = u(addressBox()->currentText());
    // A start that does not begin a run refreshes the lists from the model instead.
    if (control_->start() == StartResult::Started) control_->runOnThread();
    else tabs_->showModelLists();
}

void MainWindow::stopOrResume() {
    if (control_->crawlRunning()) {
        control_->requestStop();
        // Disabled at once, so a second click cannot send another stop request while the run is
        // ending.
        stopBtn_->setEnabled(false);
        stopMenu_->setEnabled(false);
        return;
    }
    if (!control_->resumeOffered()) return;
    if (control_->resume() == StartResult::Started) control_->runOnThread();
    else tabs_->showModelLists();
}

void MainWindow::skip() { control_->requestSkip(); }

void MainWindow::recheckErrors() {
    // There is nothing to re-check with an empty error list, and a re-check cannot start during a
    // run.
    if (model_.errors.empty() || control_->crawlRunning()) return;
    recheckAction_->setEnabled(false);
    if (control_->recheckErrors() == StartResult::Started) {
        control_->runOnThread();
    } else {
        tabs_->showModelLists();
        // When no run started, the command comes back only if errors remain.
        recheckAction_->setEnabled(!model_.errors.empty());
    }
}

// ---- progress of a run

void MainWindow::activity(const CrawlActivity& now) {
    crawlStatus_->activity(now);
    addressBar_->activity(now);
}

void MainWindow::addressNote(const AddressNote& note) { crawlStatus_->addressNote(note); }

void MainWindow::countChanged(CountedList list, std::size_t count) {
    crawlStatus_->countChanged(list, count);
    tabs_->updateListStatus();
}

void MainWindow::progress(const CrawlProgress& p) {
    crawlStatus_->progress(p);
    addressBar_->progress(p);
}

void MainWindow::startAddressMoved(const std::string& display) { addressBar_->startAddressMoved(display); }

void MainWindow::folderProgress(const std::string& text, std::size_t position, std::size_t total) {
    crawlStatus_->folderProgress(text, position, total);
}

void MainWindow::folderProgressHidden() { crawlStatus_->folderProgressHidden(); }

void MainWindow::pageAdded(std::size_t row, const PageEntry& p) { tabs_->pageAdded(row, p); }
void MainWindow::pageRemoved(std::size_t row) { tabs_->pageRemoved(row); }
void MainWindow::resourceAdded(std::size_t row, const ResourceEntry& r) { tabs_->resourceAdded(row, r); }
void MainWindow::externalLinkAdded(std::size_t row, const ExternalLink& l) {
    tabs_->externalLinkAdded(row, l);
    // runLinks_ keeps every external link of this run with its row; a background checker that
    // already exists also gets the link at once.
    runLinks_.emplace_back(row, l.address);
    if (backgroundChecker_) backgroundChecker_->add(row, l.address);
}
void MainWindow::errorAdded(std::size_t row, const CrawlError& e) { tabs_->errorAdded(row, e); }
void MainWindow::redirectAdded(std::size_t row, const Redirect& r) { tabs_->redirectAdded(row, r); }
void MainWindow::redirectOutside(std::size_t row) { tabs_->redirectOutside(row); }
void MainWindow::iconAdded(std::size_t index, const std::string& key, const std::string& picture) {
    tabs_->iconAdded(index, key, picture);
}

void MainWindow::refusedForOtherWork(const BusyWork& busy) { tabs_->switchToTab(tabExplaining(busy)); }

void MainWindow::addressCorrected(const std::string& text) { addressBar_->addressCorrected(text); }

void MainWindow::runPreparing(bool resume, bool recheck) {
    // Clears the run's external links and marks the run as not yet handed back.
    runLinks_.clear();
    runHandedBack_ = false;
    previewPane()->leaveEditMode();
    tabs_->runPreparing(resume, recheck);
    folderPane_->clear();
    folderPane_->setCrawlRunning(true);
    updateLinkCommands();
    crawlStatus_->runPreparing();
    addressBar_->runPreparing();
    // All start and data commands are disabled for the run. runFinished and runNotStarted
    // re-enable start, and the others follow updateSaveCommands and the error count.
    for (QAction* a : {runner_, startMenu_, saveAction_, overwriteAction_, listAction_, importAction_, recheckAction_})
        a->setEnabled(false);
    restoreButton_->setEnabled(false);
    stopBtn_->setText(QStringLiteral("停止"));
    stopBtn_->setToolTip(QStringLiteral("探査中止"));
    stopBtn_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    stopBtn_->setEnabled(true);
    stopMenu_->setEnabled(true);
    skipMenu_->setEnabled(true);
    resumeMenu_->setEnabled(false);
    writeCrawlingPage();
    // A re-check is asked for on the error list, which it refills.
    runIsRecheck_ = recheck;
    tabs_->switchToTab(recheck ? ListTab::Errors : ListTab::Pages);
}

void MainWindow::runNotStarted() {
    runHandedBack_ = true;
    runIsRecheck_ = false;
    // No run took place, so the status bar shows the model's own counts.
    crawlStatus_->showIdle(listCounts(model_));
    addressBar_->runNotStarted();
    tabs_->runFinished();
    folderPane_->setCrawlRunning(false);
    folderPane_->setModel(&model_);
    siteListsChanged();
    for (QAction* a : {runner_, startMenu_}) a->setEnabled(true);
    skipMenu_->setEnabled(false);
    recheckAction_->setEnabled(!model_.errors.empty());
    updateStopCommand();
    updateSaveCommands();
    buildStartPage();
}

void MainWindow::crawlThreadEnded() {
    // Ignored once the control no longer reports a running crawl.
    if (!control_->crawlRunning()) return;
    control_->finish();
}

void MainWindow::runStarting() {
    reportCurrent_ = false;
    // Both report flags are reset, so buildStartPage may replace the report on the tab again.
    reportShown_ = false;
    siteInformation_.reset();
    playSound(SoundCue::Starting, control_->settings.startingSound);
}

void MainWindow::runEnding() { playSound(SoundCue::Finishing, control_->settings.finishingSound); }

void MainWindow::playSound(SoundCue cue, const std::string& setting) {
    // The sound player is created the first time a cue is played.
    if (!sound_) sound_ = new SoundPlayer(this);
    sound_->play(cue, setting);
}

void MainWindow::runFinished(const RunSummary& summary) {
    runHandedBack_ = true;
    crawlStatus_->runFinished(summary);
    for (QAction* a : {runner_, startMenu_}) a->setEnabled(true);
    skipMenu_->setEnabled(false);
    updateStopCommand();
    recheckAction_->setEnabled(!model_.errors.empty());

    addressBar_->runFinished();
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    // The requested address is read again from the box after the address bar has refilled the
    // history.
    control_->requestedAddress = u(addressBox()->currentText());
    updateStopCommand();

    tabs_->runFinished();
    // Only one line is shown: the failure text, else the page-limit text, else the files found,
    // which is skipped while overwrite saving is enabled.
    if (summary.outcome == RunOutcome::Failed) crawlStatus_->setStatusLine(q(summary.failure));
    else if (summary.outcome == RunOutcome::PageLimit) crawlStatus_->setStatusLine(q(pageLimitText(summary.pageLimit)));
    else if (!control_->overwriteSaveEnabled) crawlStatus_->setStatusLine(q(filesFoundText(summary.files)));

    if (isMinimized()) showNormal();
    // The resting icon is chosen from what the model now holds.
    addressBar_->showIndicator(restingIndicator(model_));
    folderPane_->setCrawlRunning(false);
    folderPane_->setModel(&model_);
    siteListsChanged();
    // The start page is selected in the page list, which takes the tree along.
    if (const auto start = startPageIndex(model_, control_->startAddress())) {
        SiteListView* pages = listView(ListTab::Pages);
        if (const auto row = pages->model()->rowOf(*start)) pages->selectRow(*row);
    }
    changeLog_.merge(control_->changeLog());
    updateSaveCommands();
    buildStartPage();
    // The site report is shown only when the run found pages and did not fail.
    if (!summary.noPage && summary.outcome != RunOutcome::Failed) showSiteReport();
    // A tray notice is used when no window of the application is active.
    if (!QApplication::activeWindow()) showNotice(q(runNoticeText(summary.outcome)));
    if (summary.outcome == RunOutcome::Failed) prompter_->message(runFailedText(summary.failure), PromptIcon::Error);
    // Focus goes to the page list unless the run was a re-check, which stays on the error list.
    if (!summary.noPage && !runIsRecheck_) listTab(ListTab::Pages)->setFocus();
    runIsRecheck_ = false;
    if (backgroundChecker_) crawlEndedForChecker();
    emit runEnded();
}

void MainWindow::showNotice(const QString& text) {
    // Without a system tray no notice is shown.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon(),
                                    this);
        tray_->show();
    }
    tray_->setToolTip(text);
    // The message stays for 10000 ms, that is 10 seconds.
    tray_->showMessage(QString::fromUtf8(kWindowTitle), text, QSystemTrayIcon::Information, 10000);
}

// ---- closing

bool MainWindow::closeQuery() {
    // The check work is asked about once; after a yes, the loop handles events in steps of up to
    // 50 ms until that work reports done.
    if (checkWorkRunning()) {
        PromptRequest r{kCloseDuringCrawl, "確認", PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No, true};
        if (prompter_->ask(r) != PromptAnswer::Yes) return false;
        // What was checked is kept, as after Esc.
        if (linkCheck_) linkCheck_->stop();
        if (backgroundChecker_) backgroundChecker_->stop();
        refreshStop_ = true;
        while (checkWorkRunning()) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    if (control_->crawlRunning()) {
        PromptRequest r{kCloseDuringCrawl, "確認", PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No, true};
        if (prompter_->ask(r) != PromptAnswer::Yes) return false;
        control_->requestStop();
        // The run ends through its own end steps, which need the event loop.
        while (control_->crawlRunning()) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // Closing then goes ahead without the unsaved-data question below.
        return true;
    }
    const DataIdentity& id = model_.identity;
    // The last run's data opened as it was is kept in its folder; changes
    // made here since (a crawl, a re-check) would be lost.
    if (!id.currentDataName.empty() && control_->overwriteSaveEnabled && (!id.temporary || !changeLog_.empty())) {
        PromptRequest r{"「" + id.currentDataName + "」のデータが更新されています。\n上書きしますか？", "確認",
                        PromptIcon::Question, PromptButtons::YesNoCancel};
        switch (prompter_->ask(r)) {
        case PromptAnswer::Cancel: return false;
        case PromptAnswer::Yes:
            // Yes overwrites only when an overwrite function is set. Any other answer turns
            // overwriting off, so a retried close does not ask again.
            if (control_->overwriteSave) control_->overwriteSave();
            break;
        default: control_->overwriteSaveEnabled = false;
        }
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // While data is being opened or saved, the close is refused without asking.
    if (dataWorkRunning_) {
        event->ignore();
        return;
    }
    // Once a close has been agreed, any later close event passes straight through.
    if (closing_) {
        event->accept();
        return;
    }
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    // Set before the settings are written, so a close event arriving during the writes is accepted
    // without asking again.
    closing_ = true;
    Settings& s = control_->settings;
    s.windowMaximized = isMaximized();
    // Size and position are kept only for a normal window, so a maximised window later returns to
    // its last normal geometry.
    if (!s.windowMaximized) {
        s.windowWidth = width();
        s.windowHeight = height();
        s.windowLeft = x();
        s.windowTop = y();
    }
    s.menuBar = menuBar()->isVisible();
    storeWindowLayout();
    try {
        writeAtClose(control_->ini(), s);
    } catch (const std::exception&) {
        // The window closes even when its settings cannot be kept.
    }
    deleteWorkFilesAtClose(folder_);
    event->accept();
    emit closed();
}

}  // namespace corvane
