#include "platform/web/webengine_browser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMutex>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <map>

#include "platform/internal_pages.h"

namespace corvane {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Serves the program's pages from memory; only pages written here exist
// under the internal scheme.
class PageStore : public QWebEngineUrlSchemeHandler {
public:
    static PageStore& instance() {
        static PageStore* store = [] {
            auto* s = new PageStore;
            QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(QByteArray(kInternalScheme.data(), kInternalScheme.size()), s);
            return s;
        }();
        return *store;
    }

    QUrl add(const std::string& html) {
        const unsigned serial = ++serial_;
        pages_[serial] = QByteArray::fromStdString(html);
        // Old pages can still be reached by the travel log for a while.
        while (pages_.size() > 64) pages_.erase(pages_.begin());
        return QUrl(q(internalPageAddress(serial)));
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const std::string address = job->requestUrl().toString().toStdString();
        for (const auto& [serial, html] : pages_) {
            if (internalPageAddress(serial) != address) continue;
            auto* buffer = new QBuffer(job);
            buffer->setData(html);
            job->reply("text/html;charset=utf-8", buffer);
            return;
        }
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }

private:
    unsigned serial_ = 0;
    std::map<unsigned, QByteArray> pages_;
};

class Page : public QWebEnginePage {
public:
    Page(Browser& owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}
    bool silent = false;
    bool ownNavigation = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        const std::string target = url.toString(QUrl::FullyEncoded).toStdString();
        if (auto marker = internalMarker(this->url().toString(QUrl::FullyEncoded).toStdString(), target)) {
            if (owner_.onInternalMarker) owner_.onInternalMarker(*marker);
            return false;
        }
        if (ownNavigation) {
            ownNavigation = false;
            return true;
        }
        if (isMainFrame && type != NavigationTypeReload && owner_.onBeforeNavigate && !owner_.onBeforeNavigate(target))
            return false;
        return true;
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
    // Pop-ups are not opened: the default answer of no window suppresses them.

private:
    Browser& owner_;
};

class WebEngineBrowser : public BrowserWidget {
public:
    explicit WebEngineBrowser(QWidget* parent) : BrowserWidget(parent), view_(new QWebEngineView(this)) {
        PageStore::instance();
        page_ = new Page(*this, view_);
        view_->setPage(page_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
            const std::string a = currentAddress();
            if (ok) {
                if (onDocumentComplete) onDocumentComplete(a);
            } else if (onNavigationError) {
                onNavigationError(a);
            }
        });
        connect(view_, &QWebEngineView::loadProgress, this, [this](int p) {
            if (onProgress) onProgress(p);
        });
        connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& t) {
            if (onTitle) onTitle(t.toStdString());
        });
        connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& link) {
            if (onStatusText) onStatusText(link.toStdString());
        });
    }

    void navigate(const NavigateRequest& r) override {
        QWebEngineHttpRequest request(QUrl(q(r.address)));
        if (!r.userAgent.empty()) request.setHeader("User-Agent", QByteArray::fromStdString(r.userAgent));
        if (!r.referer.empty()) request.setHeader("Referer", QByteArray::fromStdString(r.referer));
        if (!r.postData.empty()) {
            request.setMethod(QWebEngineHttpRequest::Post);
            request.setHeader("Content-Type", "application/x-www-form-urlencoded");
            request.setPostData(QByteArray::fromStdString(r.postData));
        }
        page_->ownNavigation = true;
        view_->load(request);
    }

    void writePage(const std::string& html) override {
        page_->ownNavigation = true;
        view_->load(PageStore::instance().add(html));
    }

    void blank() override {
        page_->ownNavigation = true;
        view_->load(QUrl(QStringLiteral("about:blank")));
    }

    std::string currentAddress() const override { return page_->url().toString(QUrl::FullyEncoded).toStdString(); }

    void setDownloadControl(const DownloadControl& c) override {
        QWebEngineSettings* s = page_->settings();
        s->setAttribute(QWebEngineSettings::AutoLoadImages, c.images);
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, c.scripts);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, c.plugins);
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !c.plugins);
        page_->silent = c.silent;
    }

    void command(BrowserCommand c) override {
        switch (c) {
        case BrowserCommand::Copy: page_->triggerAction(QWebEnginePage::Copy); break;
        case BrowserCommand::SelectAll: page_->triggerAction(QWebEnginePage::SelectAll); break;
        case BrowserCommand::Refresh: page_->triggerAction(QWebEnginePage::Reload); break;
        case BrowserCommand::Stop: page_->triggerAction(QWebEnginePage::Stop); break;
        case BrowserCommand::Back: page_->triggerAction(QWebEnginePage::Back); break;
        case BrowserCommand::Forward: page_->triggerAction(QWebEnginePage::Forward); break;
        case BrowserCommand::Print: break;  // printing comes with the preview window
        }
    }

    void setZoom(int percent) override { view_->setZoomFactor(percent / 100.0); }

    void evaluate(const std::string& script, std::function<void(const std::string&)> done) override {
        page_->runJavaScript(q(script), [done](const QVariant& v) {
            if (done) done(v.isValid() ? v.toString().toStdString() : std::string());
        });
    }

private:
    QWebEngineView* view_;
    Page* page_;
};

}  // namespace

void prepareWebEngine() {
    QWebEngineUrlScheme scheme(QByteArray(kInternalScheme.data(), kInternalScheme.size()));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Local: crawled pages on the web cannot load or open program pages.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

BrowserWidget* createWebEngineBrowser(QWidget* parent) { return new WebEngineBrowser(parent); }

}  // namespace corvane
