#include "platform/ui/browser_widget.h"

#include <QFile>
#include <QPixmap>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/internal_pages.h"

namespace corvane {

TextBrowserWidget::TextBrowserWidget(QWidget* parent) : BrowserWidget(parent), view_(new QTextBrowser(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setOpenLinks(false);
    connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        followLink(url.toString(QUrl::FullyEncoded).toStdString());
    });
}

std::string TextBrowserWidget::currentAddress() const { return log_.empty() ? std::string() : log_[current_].address; }

std::string TextBrowserWidget::title() const { return log_.empty() ? std::string() : log_[current_].title; }

bool TextBrowserWidget::begin(const std::string& address, NavigationKind kind) {
    if (!onBeforeNavigate) return true;
    return onBeforeNavigate(BrowserNavigation{address, kind, currentAddress()});
}

void TextBrowserWidget::enter(Entry entry) {
    if (!log_.empty()) log_.erase(log_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, log_.end());
    log_.push_back(std::move(entry));
    current_ = log_.size() - 1;
    designMode_ = false;
    show();
}

void TextBrowserWidget::show() {
    const Entry& e = log_[current_];
    if (e.html.empty()) view_->setPlainText(QString::fromStdString(e.address));
    else view_->setHtml(QString::fromStdString(e.html));
    reportState();
    if (onTitle) onTitle(e.title);
    if (onDocumentComplete) onDocumentComplete(e.address);
}

void TextBrowserWidget::reportState() {
    const BrowserCommandState now = commandState();
    if (now == lastState_) return;
    lastState_ = now;
    if (onCommandState) onCommandState(now);
}

void TextBrowserWidget::followLink(const std::string& href) {
    // Resolve as a page would: against the shown page's own address.
    const QUrl target = QUrl(QString::fromStdString(currentAddress())).resolved(QUrl(QString::fromStdString(href)));
    const std::string t = target.toString(QUrl::FullyEncoded).toStdString();
    if (auto marker = internalMarker(currentAddress(), t)) {
        if (onInternalMarker) onInternalMarker(*marker);
        return;
    }
    if (!begin(t, NavigationKind::Link)) return;
    enter({t, t, {}});
}

void TextBrowserWidget::navigate(const NavigateRequest& request) {
    lastRequest_ = request;
    if (!begin(request.address, NavigationKind::Program)) return;
    enter({request.address, request.address, {}});
}

void TextBrowserWidget::completeWith(const std::string& address, const std::string& title) {
    if (!begin(address, NavigationKind::Link)) return;
    enter({address, title, {}});
}

void TextBrowserWidget::fail(const std::string& address, int status) {
    if (onNavigationError) onNavigationError(address, status);
}

void TextBrowserWidget::requestWindow(const std::string& address, bool userGesture) {
    if (onNewWindow) onNewWindow(address, userGesture);
}

void TextBrowserWidget::writePage(const std::string& html) {
    lastPage_ = html;
    const std::string address = internalPageAddress(++serial_);
    if (!begin(address, NavigationKind::Program)) return;
    // The page's own title, as an engine would read it.
    std::string title;
    const std::size_t open = html.find("<TITLE>");
    const std::size_t close = html.find("</TITLE>");
    if (open != std::string::npos && close != std::string::npos && close > open)
        title = html.substr(open + 7, close - open - 7);
    enter({address, title, html});
}

void TextBrowserWidget::blank() {
    if (!begin("about:blank", NavigationKind::Program)) return;
    enter({"about:blank", "about:blank", {}});
}

void TextBrowserWidget::command(BrowserCommand c) {
    switch (c) {
    case BrowserCommand::Copy: view_->copy(); break;
    case BrowserCommand::SelectAll: view_->selectAll(); break;
    case BrowserCommand::Back: go(-1); break;
    case BrowserCommand::Forward: go(1); break;
    case BrowserCommand::Refresh:
        if (!log_.empty()) show();
        break;
    default: break;  // no printing or network of its own
    }
}

BrowserCommandState TextBrowserWidget::commandState() const {
    return {!log_.empty() && current_ > 0, !log_.empty() && current_ + 1 < log_.size(), false};
}

int TextBrowserWidget::setZoom(int percent) {
    const int applied = std::clamp(percent, 25, 500);
    view_->zoomIn((applied - zoom_) / 10);
    zoom_ = applied;
    return applied;
}

void TextBrowserWidget::evaluate(const std::string&, std::function<void(const std::string&)> done) {
    // No scripts here: every value reads as empty, as the interface allows.
    if (done) QTimer::singleShot(0, this, [done] { done({}); });
}

void TextBrowserWidget::documentSource(std::function<void(const std::string&)> done) {
    const std::string html = log_.empty() ? std::string() : log_[current_].html;
    if (done) QTimer::singleShot(0, this, [done, html] { done(html); });
}

void TextBrowserWidget::savePage(const std::string& path, std::function<void(bool)> done) {
    QFile file(QString::fromStdString(path));
    const QByteArray html = view_->toHtml().toUtf8();
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(html) == html.size();
    if (done) QTimer::singleShot(0, this, [done, ok] { done(ok); });
}

void TextBrowserWidget::printToPdf(const std::string&, std::function<void(bool)> done) {
    // No printing here.
    if (done) QTimer::singleShot(0, this, [done] { done(false); });
}

void TextBrowserWidget::saveImage(const std::string& path, std::function<void(bool)> done) {
    const bool ok = view_->grab().save(QString::fromStdString(path), "JPG");
    if (done) QTimer::singleShot(0, this, [done, ok] { done(ok); });
}

std::vector<BrowserHistoryEntry> TextBrowserWidget::backHistory(std::size_t limit) const {
    std::vector<BrowserHistoryEntry> out;
    for (std::size_t i = current_; i > 0 && out.size() < limit && !log_.empty(); --i)
        out.push_back({log_[i - 1].title, log_[i - 1].address});
    return out;
}

std::vector<BrowserHistoryEntry> TextBrowserWidget::forwardHistory(std::size_t limit) const {
    std::vector<BrowserHistoryEntry> out;
    for (std::size_t i = current_ + 1; i < log_.size() && out.size() < limit; ++i)
        out.push_back({log_[i].title, log_[i].address});
    return out;
}

void TextBrowserWidget::go(int steps) {
    if (log_.empty() || steps == 0) return;
    const long long target = static_cast<long long>(current_) + steps;
    if (target < 0 || target >= static_cast<long long>(log_.size())) return;
    if (!begin(log_[static_cast<std::size_t>(target)].address, NavigationKind::BackForward)) return;
    current_ = static_cast<std::size_t>(target);
    show();
}

}  // namespace corvane
