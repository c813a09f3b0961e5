#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/internal_pages.h"
#include "platform/ui/browser_widget.h"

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

void TextBrowserWidget::followLink(const std::string& href) {
    // Resolve as a page would: against the shown page's own address.
    const QUrl target = QUrl(QString::fromStdString(address_)).resolved(QUrl(QString::fromStdString(href)));
    const std::string t = target.toString(QUrl::FullyEncoded).toStdString();
    if (auto marker = internalMarker(address_, t)) {
        if (onInternalMarker) onInternalMarker(*marker);
        return;
    }
    if (onBeforeNavigate && !onBeforeNavigate(t)) return;
    NavigateRequest request;
    request.address = t;
    navigate(request);
}

void TextBrowserWidget::navigate(const NavigateRequest& request) {
    address_ = request.address;
    view_->setPlainText(QString::fromStdString(request.address));
    if (onDocumentComplete) onDocumentComplete(address_);
}

void TextBrowserWidget::writePage(const std::string& html) {
    lastPage_ = html;
    address_ = internalPageAddress(++serial_);
    view_->setHtml(QString::fromStdString(html));
    if (onDocumentComplete) onDocumentComplete(address_);
}

void TextBrowserWidget::blank() {
    address_ = "about:blank";
    view_->clear();
}

void TextBrowserWidget::command(BrowserCommand c) {
    switch (c) {
    case BrowserCommand::Copy: view_->copy(); break;
    case BrowserCommand::SelectAll: view_->selectAll(); break;
    default: break;  // no history, printing or network of its own
    }
}

void TextBrowserWidget::setZoom(int percent) {
    view_->zoomIn((percent - zoom_) / 10);
    zoom_ = percent;
}

void TextBrowserWidget::evaluate(const std::string&, std::function<void(const std::string&)> done) {
    // No scripts here: every value reads as empty, as the interface allows.
    if (done) QTimer::singleShot(0, this, [done] { done({}); });
}

}  // namespace corvane
