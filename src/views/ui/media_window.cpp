/*
 * Puts a given browser widget in a top-level, always-on-top window. It loads a media page for an
 * address into that browser, titles the window with the address and brings the window forward.
 */
#include "views/ui/media_window.h"

#include <QVBoxLayout>

#include "views/media_page.h"

namespace corvane {

MediaWindow::MediaWindow(BrowserWidget* browser, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), browser_(browser) {
    setObjectName(QStringLiteral("TViewWindow"));
    setWindowTitle(QString::fromUtf8(kMediaWindowTitle.data(), static_cast<qsizetype>(kMediaWindowTitle.size())));
    resize(444, 311);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Reparenting moves the browser into this window, where the margin-free layout fills the
    // window with it.
    browser_->setParent(this);
    browser_->setObjectName(QStringLiteral("SmallViewer"));
    layout->addWidget(browser_);
}

void MediaWindow::showMovie(const std::string& address) {
    browser_->writePage(mediaPageHtml(address));
    setWindowTitle(QString::fromStdString(address));
    // show() alone leaves a minimized window minimized, so it is restored first.
    if (isMinimized()) showNormal();
    show();
    raise();
}

}  // namespace corvane
