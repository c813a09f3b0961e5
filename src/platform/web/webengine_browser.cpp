/*
 * Implements BrowserWidget on Qt WebEngine. A view holds a Page that hands navigation decisions
 * and internal markers to the owner's callbacks. A RequestInterceptor blocks network schemes when
 * offline and adds a one-shot Referer, and a FindBar sits below the view. HTML written by the
 * program is kept by the single PageStore and loaded from an internal-scheme address, while
 * command schemes are refused. Engine results arrive asynchronously and are passed on through
 * std::function callbacks and the on* hooks. prepareWebEngine registers the schemes and has to run
 * before the application object exists.
 */
#include "platform/web/webengine_browser.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QMutex>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <array>
#include <atomic>
#include <cstdlib>
#include <map>

#include "platform/internal_pages.h"
#include "platform/ui/find_bar.h"

namespace corvane {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string u(const QString& s) { return s.toStdString(); }
// Addresses go to the owner in fully percent-encoded form, the same form requestStarted compares
// against internalPageAddress.
std::string encoded(const QUrl& url) { return u(url.toString(QUrl::FullyEncoded)); }

// Serves the program's pages from memory; only pages written here exist
// under the internal scheme.
class PageStore : public QWebEngineUrlSchemeHandler {
public:
    // Created on first use and never deleted. It installs itself on the default profile for the
    // internal scheme and for each command scheme.
    static PageStore& instance() {
        static PageStore* store = [] {
            auto* s = new PageStore;
            QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
            profile->installUrlSchemeHandler(QByteArray(kInternalScheme.data(), kInternalScheme.size()), s);
            for (std::string_view scheme : kCommandSchemes)
                profile->installUrlSchemeHandler(QByteArray(scheme.data(), scheme.size()), s);
            // Pages saved by "save as" arrive as downloads with their path set.
            QObject::connect(profile, &QWebEngineProfile::downloadRequested, [](QWebEngineDownloadRequest* d) {
                // Only page saves are accepted here; other downloads are left alone by this
                // handler.
                if (d->savePageFormat() != QWebEngineDownloadRequest::UnknownSaveFormat) d->accept();
            });
            return s;
        }();
        return *store;
    }

    QUrl add(const std::string& html) {
        // Pre-increment, so serials start at 1 and each written page gets a new address.
        const unsigned serial = ++serial_;
        pages_[serial] = QByteArray::fromStdString(html);
        // Old pages can still be reached by the travel log for a while.
        while (pages_.size() > 64) pages_.erase(pages_.begin());
        return QUrl(q(internalPageAddress(serial)));
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const std::string address = encoded(job->requestUrl());
        if (!isInternalAddress(address)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);  // a command scheme: never loaded
            return;
        }
        // A linear search over at most 64 pages, comparing each serial's address with the
        // requested one.
        for (const auto& [serial, html] : pages_) {
            if (internalPageAddress(serial) != address) continue;
            // The buffer is a child of the job and goes with it.
            auto* buffer = new QBuffer(job);
            buffer->setData(html);
            job->reply("text/html;charset=utf-8", buffer);
            return;
        }
        // The serial was evicted or never issued.
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }

private:
    unsigned serial_ = 0;
    std::map<unsigned, QByteArray> pages_;
};

// Offline: every request that would leave the machine fails. The engine
// drops a Referer given with the request itself; it is set here instead,
// on the top document's request of a program navigation.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Written by setDownloadControl and read in interceptRequest. It is atomic, while the Referer
    // fields are guarded by mutex_.
    std::atomic<bool> offline{false};

    // Only one Referer waits at a time: a later call replaces the earlier one, and an empty
    // referer means none is added.
    void expectReferer(const QUrl& url, const QByteArray& referer) {
        QMutexLocker lock(&mutex_);
        refererUrl_ = url;
        referer_ = referer;
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme().toLower();
        // Only these network schemes are blocked; file, data and the program's own schemes still
        // load.
        if (offline && (scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"ws" || scheme == u"wss")) {
            info.block(true);
            return;
        }
        // Sub-resources and frames never get the Referer.
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
        QMutexLocker lock(&mutex_);
        if (referer_.isEmpty() || info.requestUrl() != refererUrl_) return;
        info.setHttpHeader("Referer", referer_);
        // Used once: a later main-frame request for the same address goes without it.
        referer_.clear();
    }

private:
    QMutex mutex_;
    QUrl refererUrl_;
    QByteArray referer_;
};

NavigationKind kindOf(QWebEnginePage::NavigationType type) {
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return NavigationKind::Link;
    case QWebEnginePage::NavigationTypeTyped: return NavigationKind::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return NavigationKind::Form;
    case QWebEnginePage::NavigationTypeBackForward: return NavigationKind::BackForward;
    case QWebEnginePage::NavigationTypeReload: return NavigationKind::Reload;
    case QWebEnginePage::NavigationTypeRedirect: return NavigationKind::Redirect;
    default: return NavigationKind::Other;
    }
}

class Page : public QWebEnginePage {
public:
    Page(Browser& owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}
    // While set, alerts are dropped, and confirm and prompt dialogs answer no without showing.
    bool silent = false;
    // Set just before each load the program starts. The next main-frame navigation that is not a
    // redirect is reported as Program and clears it; a redirect leaves it set.
    bool ownNavigation = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        const std::string target = encoded(url);
        const std::string current = encoded(this->url());
        // Checked before the frame test, so a marker address is refused in any frame and goes to
        // the owner instead.
        if (auto marker = internalMarker(current, target)) {
            if (owner_.onInternalMarker) owner_.onInternalMarker(*marker);
            return false;
        }
        // Sub-frame navigations load without asking the owner.
        if (!isMainFrame) return true;
        BrowserNavigation navigation{target, kindOf(type), current};
        if (ownNavigation && type != NavigationTypeRedirect) {
            ownNavigation = false;
            navigation.kind = NavigationKind::Program;
        }
        // Without a handler, every navigation goes ahead.
        return !owner_.onBeforeNavigate || owner_.onBeforeNavigate(navigation);
    }
    void javaScriptAlert(const QUrl& origin, const QString& msg) override {
        if (!silent) QWebEnginePage::javaScriptAlert(origin, msg);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override {
        return silent ? false : QWebEnginePage::javaScriptConfirm(origin, msg);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& def, QString* result) override {
        return silent ? false : QWebEnginePage::javaScriptPrompt(origin, msg, def, result);
    }

private:
    Browser& owner_;
};

// The engine's code for a load that was stopped or replaced.
constexpr int kAbortedCode = -3;

// The engine's default font sizes for the text sizes 0 to 4.
constexpr std::array<int, 5> kFontSizes{12, 14, 16, 20, 24};
// Indexed by textSize_ like kFontSizes; the starting size 2 gives 16 and 13.
constexpr std::array<int, 5> kFixedFontSizes{10, 11, 13, 16, 19};

class WebEngineBrowser : public BrowserWidget {
public:
    explicit WebEngineBrowser(QWidget* parent)
        : BrowserWidget(parent), view_(new QWebEngineView(this)), findBar_(new FindBar(this)) {
        // Makes sure the scheme handlers are installed before this view's first load.
        PageStore::instance();
        page_ = new Page(*this, view_);
        // Owned by the page and set on it alone, not on the shared profile.
        interceptor_ = new RequestInterceptor(page_);
        page_->setUrlRequestInterceptor(interceptor_);
        view_->setPage(page_);
        // Local files and the program's pages show the web's pictures, as a
        // browser shows a saved page's.
        page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(view_, 1);
        layout->addWidget(findBar_);
        findBar_->hide();
        // The bar sends only the text and direction; the match count comes back asynchronously
        // into the bar.
        connect(findBar_, &FindBar::findRequested, this, [this](const QString& text, bool backward) {
            page_->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags{},
                            [this](const QWebEngineFindTextResult& r) { findBar_->showResult(r.activeMatch(), r.numberOfMatches()); });
        });
        connect(findBar_, &FindBar::closed, this, [this] {
            // An empty search clears the highlighted matches.
            page_->findText(QString());
            view_->setFocus();
        });

        connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            loadingChanged(info);
        });
        connect(view_, &QWebEngineView::loadProgress, this, [this](int p) {
            if (onProgress) onProgress(p);
        });
        connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& t) {
            if (onTitle) onTitle(u(t));
        });
        connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& link) {
            if (onStatusText) onStatusText(u(link));
        });
        // A new URL can change what back and forward allow.
        connect(page_, &QWebEnginePage::urlChanged, this, [this] { reportCommandState(); });
        connect(page_, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            // Never opened here: the owner decides what becomes of it.
            if (onNewWindow) onNewWindow(encoded(request.requestedUrl()), request.isUserInitiated());
        });
        connect(page_, &QWebEnginePage::authenticationRequired, this,
                [this](const QUrl& url, QAuthenticator* authenticator) {
                    // The authenticator has to be filled before this handler returns, so the owner
                    // is asked synchronously.
                    std::optional<BrowserCredentials> answer;
                    if (onAuthentication) answer = onAuthentication(encoded(url));
                    if (!answer) {
                        *authenticator = QAuthenticator();  // gives up: the server's answer shows
                        return;
                    }
                    authenticator->setUser(q(answer->userName));
                    authenticator->setPassword(q(answer->password));
                });
        // The engine's own menu never shows; contextMenu passes what was clicked to the owner.
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { contextMenu(at); });
        // Clears the flag that stops print and preview from starting while a print runs.
        connect(view_, &QWebEngineView::printFinished, this, [this](bool) { printing_ = false; });
    }

    void navigate(const NavigateRequest& r) override {
        const QUrl url(q(r.address));
        QWebEngineHttpRequest request(url);
        // Set only when given, so otherwise the engine's own user agent applies.
        if (!r.userAgent.empty()) request.setHeader("User-Agent", QByteArray::fromStdString(r.userAgent));
        // Always called, even with an empty referer, so a Referer left over from an earlier
        // navigation is dropped.
        interceptor_->expectReferer(url, QByteArray::fromStdString(r.referer));
        if (!r.postData.empty()) {
            request.setMethod(QWebEngineHttpRequest::Post);
            request.setHeader("Content-Type", "application/x-www-form-urlencoded");
            request.setPostData(QByteArray::fromStdString(r.postData));
        }
        // Set before the load so that acceptNavigationRequest reports it as the program's.
        page_->ownNavigation = true;
        view_->load(request);
    }

    void writePage(const std::string& html) override {
        page_->ownNavigation = true;
        // Loaded from the page's internal address, so the view's URL is an internal one.
        view_->load(PageStore::instance().add(html));
    }

    void blank() override {
        page_->ownNavigation = true;
        view_->load(QUrl(QStringLiteral("about:blank")));
    }

    std::string currentAddress() const override { return encoded(page_->url()); }
    std::string title() const override { return u(page_->title()); }

    void setDownloadControl(const DownloadControl& c) override {
        QWebEngineSettings* s = page_->settings();
        s->setAttribute(QWebEngineSettings::AutoLoadImages, c.images);
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, c.scripts);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, c.plugins);
        // Media needs a user gesture to play whenever plugins are off.
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !c.plugins);
        page_->silent = c.silent;
        interceptor_->offline = c.offline;
    }

    void command(BrowserCommand c) override {
        switch (c) {
        case BrowserCommand::Copy: page_->triggerAction(QWebEnginePage::Copy); break;
        case BrowserCommand::Cut: page_->triggerAction(QWebEnginePage::Cut); break;
        case BrowserCommand::Paste: page_->triggerAction(QWebEnginePage::Paste); break;
        // Delete uses the document's execCommand, which acts on the focused editable content.
        case BrowserCommand::Delete: page_->runJavaScript(QStringLiteral("document.execCommand('delete')")); break;
        case BrowserCommand::SelectAll: page_->triggerAction(QWebEnginePage::SelectAll); break;
        case BrowserCommand::Unselect: page_->triggerAction(QWebEnginePage::Unselect); break;
        case BrowserCommand::Undo: page_->triggerAction(QWebEnginePage::Undo); break;
        case BrowserCommand::Redo: page_->triggerAction(QWebEnginePage::Redo); break;
        case BrowserCommand::Refresh: page_->triggerAction(QWebEnginePage::Reload); break;
        case BrowserCommand::Stop: page_->triggerAction(QWebEnginePage::Stop); break;
        case BrowserCommand::Back: page_->triggerAction(QWebEnginePage::Back); break;
        case BrowserCommand::Forward: page_->triggerAction(QWebEnginePage::Forward); break;
        case BrowserCommand::Find: findBar_->open(); break;
        case BrowserCommand::Print: print(); break;
        case BrowserCommand::PageSetup: pageSetup(); break;
        case BrowserCommand::PrintPreview: printPreview(); break;
        case BrowserCommand::SaveAs: saveAs(); break;
        case BrowserCommand::SaveImage: saveImageAs(); break;
        }
    }

    BrowserCommandState commandState() const override {
        return {page_->history()->canGoBack(), page_->history()->canGoForward(), loading_};
    }

    int setZoom(int percent) override {
        // The engine ignores a factor outside its range instead of clamping it.
        view_->setZoomFactor(std::clamp(percent, 25, 500) / 100.0);
        return qRound(view_->zoomFactor() * 100);
    }

    void setTextSize(int size) override {
        // Clamped so the value stays a valid index into both size tables.
        textSize_ = std::clamp(size, 0, 4);
        page_->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, kFontSizes[textSize_]);
        page_->settings()->setFontSize(QWebEngineSettings::DefaultFixedFontSize, kFixedFontSizes[textSize_]);
    }
    int textSize() const override { return textSize_; }
    void setDefaultTextEncoding(const std::string& charset) override {
        page_->settings()->setDefaultTextEncoding(q(charset));
    }

    void evaluate(const std::string& script, std::function<void(const std::string&)> done) override {
        page_->runJavaScript(q(script), [done](const QVariant& v) {
            // An invalid result, as from a script returning nothing, comes back as an empty
            // string.
            if (done) done(v.isValid() ? u(v.toString()) : std::string());
        });
    }

    void documentSource(std::function<void(const std::string&)> done) override {
        page_->toHtml([done](const QString& html) {
            if (done) done(u(html));
        });
    }

    std::vector<BrowserHistoryEntry> backHistory(std::size_t limit) const override {
        // Reversed below, so the entry just before the current one comes first.
        const QList<QWebEngineHistoryItem> items = page_->history()->backItems(static_cast<int>(limit));
        std::vector<BrowserHistoryEntry> out;
        // The engine lists them oldest first.
        for (auto it = items.rbegin(); it != items.rend(); ++it) out.push_back({u(it->title()), encoded(it->url())});
        return out;
    }

    std::vector<BrowserHistoryEntry> forwardHistory(std::size_t limit) const override {
        std::vector<BrowserHistoryEntry> out;
        for (const QWebEngineHistoryItem& item : page_->history()->forwardItems(static_cast<int>(limit)))
            out.push_back({u(item.title()), encoded(item.url())});
        return out;
    }

    // Moves relative to the current entry. Example, current 3 of 5 entries: 1 goes to entry 4,
    // while 2 would be entry 5 and is ignored, as is 0.
    void go(int steps) override {
        QWebEngineHistory* h = page_->history();
        const int target = h->currentItemIndex() + steps;
        if (steps == 0 || target < 0 || target >= h->count()) return;
        h->goToItem(h->itemAt(target));
    }

    // Acceptance is left to the handler PageStore put on the default profile; this one only waits.
    // The connection lives in a shared_ptr so the lambda can cut itself off after the first
    // page-save download, and other downloads pass by.
    void savePage(const std::string& path, std::function<void(bool)> done) override {
        // The engine reports the save as a finished download of this page.
        QWebEngineProfile* profile = page_->profile();
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(profile, &QWebEngineProfile::downloadRequested, this,
                              [connection, done, path](QWebEngineDownloadRequest* d) {
                                  if (d->savePageFormat() == QWebEngineDownloadRequest::UnknownSaveFormat) return;
                                  disconnect(*connection);
                                  // done runs once the download finishes, with true only for a
                                  // completed save.
                                  connect(d, &QWebEngineDownloadRequest::isFinishedChanged, d, [d, done] {
                                      if (d->isFinished() && done)
                                          done(d->state() == QWebEngineDownloadRequest::DownloadCompleted);
                                  });
                              });
        page_->save(q(path), QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
    }

    void printToPdf(const std::string& path, std::function<void(bool)> done) override {
        // A one-shot connection as in savePage: the first PDF finish after this call reports and
        // disconnects.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(page_, &QWebEnginePage::pdfPrintingFinished, this,
                              [connection, done](const QString&, bool ok) {
                                  disconnect(*connection);
                                  if (done) done(ok);
                              });
        page_->printToPdf(q(path));
    }

    void saveImage(const std::string& path, std::function<void(bool)> done) override {
        // The view grows to the whole document for the picture, then goes back.
        evaluate("Math.max(document.documentElement.scrollWidth, document.body ? document.body.scrollWidth : 0) + ',' + "
                 "Math.max(document.documentElement.scrollHeight, document.body ? document.body.scrollHeight : 0)",
                 [this, path, done](const std::string& size) {
                     const QStringList wh = QString::fromStdString(size).split(',');
                     // Never smaller than the view and never above kMaxCaptureSide: a page 500
                     // wide in an 800 wide view is captured 800 wide. An absent or unreadable part
                     // reads as 0 and so takes the view's size.
                     const int w = std::clamp(wh.value(0).toInt(), view_->width(), kMaxCaptureSide);
                     const int h = std::clamp(wh.value(1).toInt(), view_->height(), kMaxCaptureSide);
                     const QSize before = view_->size();
                     const QSize minimum = view_->minimumSize(), maximum = view_->maximumSize();
                     // The fixed size lets the view lay out the whole document. The old minimum
                     // and maximum are kept so this can be undone.
                     view_->setFixedSize(w, h);
                     // Waits half a second for the view at its new size before grabbing.
                     QTimer::singleShot(500, this, [this, path, done, before, minimum, maximum] {
                         // Saved as JPEG whatever the path's extension.
                         const bool ok = view_->grab().save(q(path), "JPG");
                         view_->setMinimumSize(minimum);
                         view_->setMaximumSize(maximum);
                         view_->resize(before);
                         if (done) done(ok);
                     });
                 });
    }

    void setDesignMode(bool on) override {
        designMode_ = on;
        // designMode_ only records the request; the script runs asynchronously.
        page_->runJavaScript(on ? QStringLiteral("document.designMode = 'on'") : QStringLiteral("document.designMode = 'off'"));
    }
    bool designMode() const override { return designMode_; }

private:
    void loadingChanged(const QWebEngineLoadingInfo& info) {
        // True only between a start and its end, whatever the outcome.
        loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        reportCommandState();
        const std::string address = encoded(info.url());
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            // A new document starts without design mode, so the flag is reset with it.
            designMode_ = false;
            return;
        }
        const bool httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        // An HTTP status of 400 or more counts as an error even when the load itself succeeded: a
        // 404 page reports 404.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
            (httpStatus && info.errorCode() >= 400)) {
            // The engine's own codes read as negative numbers, HTTP ones as they are.
            const int status = httpStatus ? info.errorCode() : -std::abs(info.errorCode());
            // Aborted: stopped, or replaced by a newer navigation; nothing failed.
            if (status == kAbortedCode) return;
            if (onNavigationError) onNavigationError(address, status);
            return;
        }
        // Reached only by loads that ended with neither kind of error.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && onDocumentComplete)
            onDocumentComplete(address);
    }

    void reportCommandState() {
        const BrowserCommandState now = commandState();
        // Only changes are reported, so repeated equal states reach the owner once.
        if (now == lastState_) return;
        lastState_ = now;
        if (onCommandState) onCommandState(now);
    }

    void contextMenu(const QPoint& at) {
        const QWebEngineContextMenuRequest* r = view_->lastContextMenuRequest();
        // Without a handler or a request, nothing happens.
        if (!onContextMenu || !r) return;
        BrowserContext c;
        c.linkAddress = encoded(r->linkUrl());
        // The image address is filled only for image media.
        if (r->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage) c.imageAddress = encoded(r->mediaUrl());
        c.selectedText = u(r->selectedText());
        c.editable = r->isContentEditable();
        c.canPaste = bool(r->editFlags() & QWebEngineContextMenuRequest::CanPaste);
        // Mapped from the view into this widget's coordinates.
        const QPoint p = view_->mapTo(this, at);
        c.x = p.x();
        c.y = p.y();
        onContextMenu(c);
    }

    QPrinter& printer() {
        // Created on first use and kept, so settings from page setup carry over to print and
        // preview.
        if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }

    void print() {
        // Ignored while a print runs; the constructor's printFinished connection clears the flag.
        if (printing_) return;
        QPrintDialog dialog(&printer(), this);
        if (dialog.exec() != QDialog::Accepted) return;
        printing_ = true;
        view_->print(&printer());
    }

    void pageSetup() {
        QPageSetupDialog dialog(&printer(), this);
        dialog.exec();
    }

    void printPreview() {
        if (printing_) return;
        QPrintPreviewDialog preview(&printer(), this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
            // The preview paints synchronously; the engine prints asynchronously.
            QEventLoop wait;
            printing_ = true;
            // The preview waits in a nested loop until the engine reports the print finished, then
            // drops this connection.
            const auto done = connect(view_, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
            view_->print(p);
            wait.exec();
            disconnect(done);
        });
        preview.exec();
    }

    void saveAs() {
        // A page without a title is offered as page.html.
        const QString suggested = page_->title().isEmpty() ? QStringLiteral("page.html") : page_->title() + QStringLiteral(".html");
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), suggested,
                                                          QStringLiteral("Web ページ (*.html *.htm)"));
        // An empty path means the dialog was cancelled.
        if (path.isEmpty()) return;
        // Failure is shown in a message box; success shows nothing.
        savePage(u(path), [this](bool ok) {
            if (!ok) QMessageBox::warning(this, QStringLiteral("失敗"), QStringLiteral("ページを保存できませんでした。"));
        });
    }

    void saveImageAs() {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Jpeg イメージとして保存"), QString(),
                                                          QStringLiteral("JPEG ファイル (*.jpg *.jpeg)"));
        if (path.isEmpty()) return;
        saveImage(u(path), [this](bool ok) {
            if (!ok) QMessageBox::warning(this, QStringLiteral("失敗"), QStringLiteral("画像を保存できませんでした。"));
        });
    }

    QWebEngineView* view_;
    FindBar* findBar_;
    Page* page_ = nullptr;
    RequestInterceptor* interceptor_ = nullptr;
    // Made on first use by printer().
    std::unique_ptr<QPrinter> printer_;
    bool printing_ = false;
    bool loading_ = false;
    bool designMode_ = false;
    // Index into the font size tables; 2 is the engine's default.
    int textSize_ = 2;
    // The state last sent to onCommandState, used to report only changes.
    BrowserCommandState lastState_;
};

}  // namespace

void prepareWebEngine() {
    // The internal scheme uses host syntax with no port; the command schemes below use path
    // syntax.
    QWebEngineUrlScheme scheme(QByteArray(kInternalScheme.data(), kInternalScheme.size()));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Local: crawled pages on the web cannot load or open program pages.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    // Qt accepts scheme registration only before the application object exists.
    QWebEngineUrlScheme::registerScheme(scheme);
    for (std::string_view name : kCommandSchemes) {
        QWebEngineUrlScheme command(QByteArray(name.data(), name.size()));
        command.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        command.setFlags(QWebEngineUrlScheme::LocalScheme);
        QWebEngineUrlScheme::registerScheme(command);
    }
    // WebEngine needs this attribute set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The parent owns the new widget.
BrowserWidget* createWebEngineBrowser(QWidget* parent) { return new WebEngineBrowser(parent); }

}  // namespace corvane
