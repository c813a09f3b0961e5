/*
 * Hosts a BrowserWidget inside the images tab and turns its navigation, status and context-menu
 * callbacks into gallery actions. setImages stores the list and shows page 0, and showPage clamps
 * the page number and writes the generated HTML. Each navigation that is neither a program load
 * nor a reload goes to linkClicked, which maps the address to a gallery action and either repaints
 * a page or emits a signal for the preview or the source page.
 */
#include "views/ui/image_gallery_pane.h"

#include <QMenu>
#include <QVBoxLayout>

namespace corvane {

ImageGalleryPane::ImageGalleryPane(BrowserWidget* browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("images"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_->setParent(this);
    browser_->setObjectName(QStringLiteral("IMGPage"));
    layout->addWidget(browser_);
    // Program loads and reloads return true and proceed; any other navigation returns
    // linkClicked's answer, which is false for each recognised action, so the browser does not
    // follow those links itself.
    browser_->onBeforeNavigate = [this](const BrowserNavigation& n) {
        // The program's own page loads; its links are commands.
        if (n.kind == NavigationKind::Program || n.kind == NavigationKind::Reload) return true;
        return linkClicked(n.address);
    };
    browser_->onStatusText = [this](const std::string& text) {
        // Only a visible pane emits status text; a hidden tab emits nothing.
        if (isVisible()) emit statusTextChanged(QString::fromStdString(galleryStatusText(text)));
    };
    browser_->onContextMenu = [this](const BrowserContext& c) {
        auto* menu = new QMenu(this);
        // The menu deletes itself once closed, so a new menu made on each right-click does not
        // accumulate.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("画像を再読み込み(&R)"), this, [this] { showPage(page_); });
        menu->addAction(QStringLiteral("コピー(&C)"), this, [this] { browser_->command(BrowserCommand::Copy); })
            ->setEnabled(!c.selectedText.empty());
        menu->addAction(QStringLiteral("すべて選択(&A)"), this, [this] { browser_->command(BrowserCommand::SelectAll); });
        menu->popup(browser_->mapToGlobal(QPoint(c.x, c.y)));
    };
}

void ImageGalleryPane::setImages(std::vector<GalleryImage> images) {
    images_ = std::move(images);
    page_ = 0;
    if (!images_.empty()) showPage(0);
}

void ImageGalleryPane::showPage(std::size_t page) {
    if (images_.empty()) return;
    // If galleryPageCount returns 3, a request for page 7 shows page 2 and stores 2 in page_.
    page_ = std::min(page, galleryPageCount(images_.size()) - 1);
    browser_->writePage(galleryPageHtml(images_, page_));
}

bool ImageGalleryPane::linkClicked(const std::string& address) {
    const GalleryLinkAction a = galleryLinkAction(address);
    switch (a.kind) {
    case GalleryLinkAction::Kind::None: return true;
    case GalleryLinkAction::Kind::Reload: showPage(page_); break;
    case GalleryLinkAction::Kind::ShowPage: showPage(a.page); break;
    case GalleryLinkAction::Kind::ShowImage: emit imageRequested(QString::fromStdString(a.address)); break;
    case GalleryLinkAction::Kind::ShowSourcePage: emit sourcePageRequested(QString::fromStdString(a.address)); break;
    }
    // False makes onBeforeNavigate cancel the navigation; only the None case returns true and lets
    // it proceed.
    return false;
}

}  // namespace corvane
