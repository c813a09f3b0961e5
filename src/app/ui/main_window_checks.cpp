#include <QApplication>

#include "app/ui/crawl_status_bar.h"
#include "app/ui/main_window.h"
#include "app/ui/result_tabs.h"
#include "checks/link_check_store.h"
#include "checks/ui/link_check_task.h"
#include "url/url_encoding.h"
#include "views/link_check_texts.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/list_models.h"

// The link check of the external-links tab.
namespace corvane {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void MainWindow::createCheckCommands() {
    connect(externalLinkList(), &ExternalLinkListView::checkRequested, this, &MainWindow::startLinkCheck);
    connect(externalLinkList(), &ExternalLinkListView::stopCheckRequested, this, [this] {
        if (linkCheck_) linkCheck_->stop();
    });
}

void MainWindow::startLinkCheck(int choice) {
    if (linkCheck_ || control_->crawlRunning() || model_.externalLinks.empty()) return;
    const auto kind = choice == 1 ? LinkChoice::Unchecked : choice == 2 ? LinkChoice::Selected : LinkChoice::All;
    const std::vector<std::size_t> chosen = chooseLinks(model_, kind, externalLinkList()->selectedRecords());
    std::vector<std::string> addresses;
    addresses.reserve(model_.externalLinks.size());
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

void MainWindow::finishLinkCheck(bool /*stopped*/) {
    // Deleted later: this runs from the task's own queued call.
    linkCheck_.release()->deleteLater();
    try {
        storeLinkChecks(folder_, model_, changeLog_);
    } catch (const std::exception& e) {
        prompter_->ask({e.what(), "エラー", PromptIcon::Error, PromptButtons::Ok});
    }
    changeLog_.insert(Change::ExternalLinks);
    control_->busy.linkCheck = false;
    externalLinkList()->setChecking(false);
    runner_->setEnabled(true);
    startMenu_->setEnabled(true);
    updateSaveCommands();
    crawlStatus_->setStatusLine({});
    QApplication::beep();
}

}  // namespace corvane
