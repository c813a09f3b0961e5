/*
 * Opens the source view, the link lists, the page properties and the page report from the file
 * bar, the result lists and the preview pane. The source view is built once by ensureSourceView,
 * which hands it callbacks back into this window, and is reused afterwards. openSource gives each
 * load a number in sourceLoads_ so that only the latest answer is shown. It takes the text from
 * the preview's own document when the preview already shows that page, and otherwise fetches it on
 * a pool thread and hands the result back to the window thread. connectSourceCommands wires the
 * signals of the folder pane, page list, link-from panels and preview pane to these methods.
 */
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include "app/ui/main_window.h"
#include "app/ui/result_tabs.h"
#include "crawl/http_fetch.h"
#include "platform/ui/desktop_open.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "views/properties_view.h"
#include "views/source_search.h"
#include "views/source_text.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/error_list_view.h"
#include "views/ui/folder_pane.h"
#include "views/ui/link_count_window.h"
#include "views/ui/link_from_panel.h"
#include "views/ui/page_list_view.h"
#include "views/ui/page_report_window.h"
#include "views/ui/preview_pane.h"
#include "views/ui/properties_dialog.h"
#include "views/ui/redirect_list_view.h"
#include "views/ui/source_editor.h"
#include "views/ui/source_view.h"

// The source view, the link-from and link-to windows and the page
// properties: opening them from the lists, the file bar and the preview.
namespace corvane {
namespace {

// A reload waits this long for the preview before the source is asked for anyway.
constexpr int kPreviewWaitMs = 30000;

}  // namespace

PageReportWindow* MainWindow::pageReportWindow() const { return pageReport_; }

SourceView* MainWindow::ensureSourceView() {
    // Built once; later calls reuse the same window, so the callbacks below are set only on the
    // first call.
    if (sourceView_) return sourceView_;
    SourceViewHost host;
    // Shows the address in this window's preview, then brings this window to the front and
    // restores it first if it is minimized.
    host.showInPreview = [this](const std::string& address, const std::string& referrer) {
        showInPreview(address, referrer);
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    };
    host.openEntry = [this](const std::string& address) {
        // Only web pages and local files go on: a link may name any scheme.
        if (!isWebAddress(address) && !isLocalPath(address) && !address.starts_with("file:")) return;
        openLinkingPage(address);
    };
    host.openSource = [this](const std::string& address, const std::string& find) { openSource(address, find); };
    // Calls ready exactly once, either when the preview reports a page shown or after
    // kPreviewWaitMs, whichever comes first; the shared done flag turns the second of the two into
    // a no-op.
    host.reloadInPreview = [this](const std::string& address, std::function<void()> ready) {
        auto done = std::make_shared<bool>(false);
        auto finish = [done, ready] {
            if (*done) return;
            *done = true;
            ready();
        };
        // The connection lives on the heap so the slot can disconnect itself on the first
        // pageShown it sees and then free it.
        auto* connection = new QMetaObject::Connection;
        *connection = connect(previewPane(), &PreviewPane::pageShown, this, [finish, connection] {
            disconnect(*connection);
            delete connection;
            finish();
        });
        // The preview may never finish: the source is asked for all the same.
        QTimer::singleShot(kPreviewWaitMs, this, finish);
        showInPreview(address, {});
    };
    host.prepareLinkData = [this] { return prepareLinkData(); };
    host.openFile = [this](const std::string& path) { openElsewhere(path); };
    host.ini = &control_->ini();
    host.prompter = prompter_;
    host.localIndex = control_->settings.localIndex;
    // A window of its own: its own task-bar entry, in front or behind this one.
    sourceView_ = new SourceView(model_, std::move(host), nullptr);
    // Escape in the source window raises the shared stop flag, which the fetch started in
    // openSource polls so that it can give up.
    auto* stop = new QAction(sourceView_);
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(stop, &QAction::triggered, this, [this] { sourceStop_->store(true); });
    sourceView_->addAction(stop);
    // The source view has no parent, so it is deleted explicitly when this window goes.
    connect(this, &QObject::destroyed, sourceView_, &QObject::deleteLater);
    return sourceView_;
}

void MainWindow::openSource(const std::string& address, const std::string& findText, const std::string& metadataAction) {
    // Nothing opens while a crawl is running.
    if (control_->crawlRunning()) return;
    SourceView* view = ensureSourceView();
    const std::string wanted = sourceAddress(address);
    // Each call takes a new number. An answer whose number is no longer the latest was overtaken
    // by a later call and is dropped.
    const unsigned load = ++sourceLoads_;
    QPointer<MainWindow> self(this);
    // The QPointer lets an answer that arrives after this window is destroyed be ignored.
    auto show = [self, load, findText, metadataAction](const SourceText& text) {
        // Every load set the busy cursor once; a stale answer still takes its share back.
        QApplication::restoreOverrideCursor();
        if (!self || load != self->sourceLoads_) return;
        self->sourceView_->showSource(text, findText);
        if (metadataAction.empty()) return;
        // metadataSourceRange looks for the action in the text as the editor shows it, and when it
        // returns a range those bytes are selected.
        const std::string shown = self->sourceView_->editor()->utf8Text();
        if (const auto range = metadataSourceRange(shown, metadataAction))
            self->sourceView_->editor()->selectBytes(range->begin, range->end);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BrowserWidget* preview = previewBrowser();
    // When the preview already shows the wanted document, the source comes from the browser
    // itself, decoded with the character set the page reports, and nothing is fetched.
    if (preview && sourceIsPreviewDocument(wanted, encodeAddress(preview->currentAddress()))) {
        preview->evaluate("document.characterSet", [preview, wanted, show](const std::string& charset) {
            preview->documentSource([wanted, charset, show](const std::string& html) {
                show(sourceFromDocument(wanted, html, charset));
            });
        });
        return;
    }
    SourceRequest request;
    request.address = wanted;
    // When prepareLinkData returns false, the referrer is looked up in the model for this address;
    // otherwise the encoded start address is sent.
    if (!prepareLinkData()) request.referrer = sourceReferrer(model_, wanted);
    else request.referrer = encodeAddress(model_.identity.startAddress);
    const FetchSettings fetch = previewFetchSettings(false);
    // The flag is cleared before each fetch, so an earlier Escape does not stop this one.
    sourceStop_->store(false);
    // The worker holds its own references to both flags, so they stay alive if this window closes
    // mid-fetch; either flag being set stops the fetch.
    std::shared_ptr<std::atomic<bool>> stop = sourceStop_;
    std::shared_ptr<std::atomic<bool>> gone = workerStop_;
    // The window stays responsive while the body arrives.
    QThreadPool::globalInstance()->start([self, request, fetch, stop, gone, show]() mutable {
        std::optional<SourceText> text;
        try {
            const auto client = openFetchClient(fetch, [stop, gone] { return stop->load() || gone->load(); });
            request.stop = stop.get();
            text = corvane::openSource(request, client.get());
        } catch (const std::exception&) {
            text = corvane::openSource(request, nullptr);
        }
        // Posted to qApp so that the result is shown on the window thread.
        QMetaObject::invokeMethod(qApp, [self, text, show] {
            if (!text) {
                // A missing local file leaves the window as it was.
                QApplication::restoreOverrideCursor();
                return;
            }
            show(*text);
        });
    });
}

void MainWindow::openLinkFrom(const std::string& address) {
    if (control_->crawlRunning()) return;
    ensureSourceView()->showLinkFrom(address);
}

void MainWindow::openLinkTo(const std::string& address) {
    // The lists stand beside the page's source: both are shown.
    openSource(address, {});
}

void MainWindow::showPageProperties(const std::string& address) {
    if (control_->crawlRunning()) return;
    BrowserWidget* preview = previewBrowser();
    const std::string title = preview ? preview->title() : std::string();
    const PagePropertiesResult result = pageProperties(model_, address, title);
    // For a page that is an external link, its row is selected in the external-link list instead
    // of opening a dialog.
    if (result.externalLinkRow) {
        ExternalLinkListView* list = externalLinkList();
        tabs()->setTabVisible(tabs()->indexOf(list), true);
        tabs()->setCurrentWidget(list);
        if (auto row = list->model()->rowOf(*result.externalLinkRow)) list->selectRow(*row);
        return;
    }
    // Without a view there is nothing to show.
    if (!result.view) return;
    PropertiesDialog dialog(*result.view, this);
    dialog.exec();
}

void MainWindow::showPageReport() {
    BrowserWidget* preview = previewBrowser();
    if (!preview) return;
    if (!pageReport_) {
        // When there is no factory, or it returns no browser, the report falls back to a plain
        // text browser.
        BrowserWidget* b = browserFactory_ ? browserFactory_(nullptr) : nullptr;
        // Detached: the report can lie behind the main window.
        pageReport_ = new PageReportWindow(b ? b : new TextBrowserWidget, nullptr);
        // Closing the report deletes it. pageReport_ is a guarded pointer, so it then reads null
        // and the next call builds a new window.
        pageReport_->setAttribute(Qt::WA_DeleteOnClose);
        connect(this, &QObject::destroyed, pageReport_.data(), &QObject::deleteLater);
        connect(pageReport_, &PageReportWindow::previewRequested, this, [this](const QString& address) {
            showInPreview(address.toStdString(), {});
        });
    }
    refreshPageReport();
    if (pageReport_->isMinimized()) pageReport_->showNormal();
    pageReport_->show();
    pageReport_->raise();
    pageReport_->activateWindow();
}

void MainWindow::refreshPageReport() {
    BrowserWidget* preview = previewBrowser();
    if (!pageReport_ || !preview) return;
    QPointer<PageReportWindow> report = pageReport_;
    // The data is collected asynchronously, and the report may be closed before it arrives, hence
    // the guarded pointer.
    collectPageReportData(*preview, previewPane()->frameCaptions(), [report](PageReportData data) {
        if (report) report->showReport(data);
    });
}

void MainWindow::connectSourceCommands() {
    folderPane_->setCommandAvailable(FileBarButton::Source, true);
    folderPane_->setCommandAvailable(FileBarButton::LinkTargets, true);
    folderPane_->setLinkFromWindowAvailable(true);
    connect(folderPane_, &FolderPane::sourceRequested, this,
            [this](const QString& address) { openSource(address.toStdString(), {}); });
    connect(folderPane_, &FolderPane::linkToRequested, this,
            [this](const QString& address) { openLinkTo(address.toStdString()); });
    connect(folderPane_, &FolderPane::linkFromWindowRequested, this,
            [this](const QString& address) { openLinkFrom(address.toStdString()); });
    // A style sheet opens as source: the preview would only show its text.
    connect(folderPane_, &FolderPane::styleSheetRequested, this,
            [this](const QString& address) { openSource(address.toStdString(), {}); });
    connect(pageList(), &PageListView::sourceRequested, this, [this](const QString& address, const QString& action) {
        openSource(address.toStdString(), {}, action.toStdString());
    });
    // The link-from panels find the list's address in the linking page.
    for (LinkedListView* v : {static_cast<LinkedListView*>(externalLinkList()), static_cast<LinkedListView*>(errorList()),
                              static_cast<LinkedListView*>(redirectList())})
        connect(v->linkFromPanel(), &LinkFromPanel::sourceSearchRequested, this, [this, v](const QString& page) {
            // The source opens searching for the link-data form of the address that list looked
            // up.
            openSource(page.toStdString(), linkDataAddress(v->lookedUpAddress(), false));
        });

    PreviewPane* pane = previewPane();
    connect(pane, &PreviewPane::sourceRequested, this,
            [this](const QString& address) { openSource(address.toStdString(), {}); });
    connect(pane, &PreviewPane::linkToRequested, this,
            [this](const QString& address) { openLinkTo(address.toStdString()); });
    connect(pane, &PreviewPane::pagePropertiesRequested, this,
            [this](const QString& address) { showPageProperties(address.toStdString()); });
    connect(pane, &PreviewPane::pageReportRequested, this, [this] { showPageReport(); });
    connect(pane, &PreviewPane::localPropertiesRequested, this, [this](const QString& path) {
        const auto view = localFileProperties(std::filesystem::path(path.toStdString()));
        if (!view) return;
        PropertiesDialog dialog(*view, this);
        dialog.exec();
    });
    // The report follows the preview while it is shown.
    connect(pane, &PreviewPane::pageShown, this, [this](const QString& address) {
        // About pages leave the report as it was.
        if (pageReport_ && pageReport_->isVisible() && !address.startsWith(QStringLiteral("about")))
            refreshPageReport();
    });
}

}  // namespace corvane
