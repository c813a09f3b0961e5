/*
 * Builds the site report shown on the start tab. connectSiteReport puts the report command into
 * the 情報(&I) menu, created on demand, and into a tool-bar drop-down. showSiteReport either shows a
 * current report again or starts a build. The build gathers facts on the thread pool from a copy
 * of the data's identity alone, then writeSiteReport runs on the main thread and joins those facts
 * with the model and settings into HTML for the start browser. reportCurrent_ marks the written
 * report as up to date, and invalidateSiteReport clears it so the next request rebuilds.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QThreadPool>
#include <QToolBar>
#include <QToolButton>

#include "app/ui/crawl_status_bar.h"
#include "app/ui/main_window.h"
#include "app/ui/result_tabs.h"
#include "config/site_values.h"
#include "crawl/http_fetch.h"
#include "common/error.h"
#include "reports/site_report.h"

// The site report on the start tab: built after a run, a load and a
// refresh, and on demand; its facts are looked up off the window thread.
namespace corvane {

// Returns the first top-level 情報(&I) menu. Otherwise it creates one before the last 表示(&V) menu,
// or at the end of the menu bar when there is none, because insertMenu with a null action appends.
QMenu* MainWindow::infoMenu() {
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("情報(&I)")) return a->menu();
    // Before "表示(&V)", whose items came first.
    QAction* before = nullptr;
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("表示(&V)")) before = a;
    auto* menu = new QMenu(QStringLiteral("情報(&I)"), menuBar());
    menuBar()->insertMenu(before, menu);
    return menu;
}

void MainWindow::connectSiteReport() {
    siteReportAction_ = new QAction(QStringLiteral("サイトリポート(&R)"), this);
    siteReportAction_->setStatusTip(QStringLiteral("探査ミッションの結果をリポートします"));
    siteReportAction_->setToolTip(siteReportAction_->statusTip());
    connect(siteReportAction_, &QAction::triggered, this, [this] { showSiteReport(); });
    infoMenu()->addAction(siteReportAction_);

    infoButton_ = new QToolButton(mainBar_);
    infoButton_->setText(QStringLiteral("情報"));
    infoButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    infoButton_->setToolButtonStyle(mainBar_->toolButtonStyle());
    infoButton_->setPopupMode(QToolButton::InstantPopup);
    auto* drop = new QMenu(infoButton_);
    drop->addAction(siteReportAction_);
    infoButton_->setMenu(drop);
    mainBar_->addSeparator();
    mainBar_->addWidget(infoButton_);
    // The button follows the main bar's tool-button style as it changes.
    connect(mainBar_, &QToolBar::toolButtonStyleChanged, infoButton_, &QToolButton::setToolButtonStyle);
}

void MainWindow::invalidateSiteReport() { reportCurrent_ = false; }

void MainWindow::showSiteReport() {
    QWidget* tab = tabs_->startTab();
    const int index = tabs_->indexOf(tab);
    tabs_->setTabIcon(index, style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // A current report is only shown again. Its caption and visibility are set again because the
    // tab may have been hidden or renamed since.
    if (reportCurrent_) {
        tabs_->setTabText(index, QStringLiteral("サイトリポート"));
        tabs_->setTabVisible(index, true);
        tabs_->setCurrentWidget(tab);
        if (isMinimized()) showNormal();
        return;
    }
    // A request during a build or a crawl is dropped. reportRunning_ clears when the results come
    // back.
    if (reportRunning_ || control_->crawlRunning()) return;
    reportRunning_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The status line is saved here so it can be put back after the build.
    const QString status = crawlStatus_->statusLine();
    crawlStatus_->setStatusLine(QStringLiteral("サイトリポートを作成しています。お待ちください。"));

    // The worker sees only the data's identity: the lists stay with the window.
    SiteModel identityOnly;
    identityOnly.identity = model_.identity;
    const bool offline = control_->offline;
    const std::filesystem::path config = control_->ini().path();
    const FetchSettings fetch = previewFetchSettings(true);
    QPointer<MainWindow> self(this);
    std::shared_ptr<std::atomic<bool>> gone = workerStop_;
    // The wait cursor is restored even when the window is gone. On any exception the facts stay
    // empty, and writeSiteReport reports that as a failure.
    QThreadPool::globalInstance()->start([self, identityOnly, offline, config, fetch, gone, status] {
        std::optional<ReportFacts> facts;
        try {
            std::unique_ptr<HttpClient> client;
            // An HTTP client is opened only when reportFactSource says the facts come from the
            // live site. Otherwise a null client is passed.
            if (reportFactSource(identityOnly, offline) == ReportFactSource::Live)
                client = openFetchClient(fetch, [gone] { return gone->load(); });
            facts = gatherReportFacts(identityOnly, offline, config, client.get());
        } catch (const std::exception&) {
            facts.reset();
        }
        QMetaObject::invokeMethod(qApp, [self, facts, status] {
            QApplication::restoreOverrideCursor();
            if (!self) return;
            self->reportRunning_ = false;
            self->crawlStatus_->setStatusLine(status);
            self->writeSiteReport(facts);
        });
    });
}

void MainWindow::writeSiteReport(const std::optional<ReportFacts>& facts) {
    try {
        // Missing facts and any exception end in the same single error prompt, and reportCurrent_
        // keeps its previous value.
        if (!facts) throw Error(kSiteReportFailed);
        const Settings& s = control_->settings;
        ReportInputs inputs;
        inputs.options = {s.includeHostname, s.getKeyword, s.keyword, s.checkResources, s.checkCgi, s.getQuery};
        inputs.neglectOnEvents = s.neglectOnEvents;
        // The start address's credentials and post data are read fresh from the configuration.
        const SiteValues site = readSiteValues(control_->ini(), model_.identity.startAddress);
        inputs.userName = site.userName;
        inputs.password = site.password;
        inputs.postData = site.postData;
        inputs.offline = control_->offline;
        inputs.linkCheckRunning = linkCheck_ != nullptr;
        const SiteReport report = buildSiteReport(model_, inputs, *facts, std::chrono::system_clock::now());
        // The report's values are kept so that later saves can pass them as siteInformation.
        siteInformation_ = report.values;
        startBrowser()->writePage(report.html);
        const int index = tabs_->indexOf(tabs_->startTab());
        tabs_->setTabText(index, QStringLiteral("サイトリポート"));
        tabs_->setTabVisible(index, true);
        reportCurrent_ = true;
    } catch (const std::exception&) {
        prompter_->ask({kSiteReportFailed, kSiteReportFailedCaption, PromptIcon::Error, PromptButtons::Ok});
    }
}

}  // namespace corvane
