/*
 * Shows HTML in a frameless pop-up near the pointer that never takes activation. Clicking a link
 * hides the pop-up and emits the link as sourceRequested, and a custom menu offers copy, select
 * all and close. While it is visible, an application-wide event filter hides it on a press, wheel
 * or context menu outside its own widgets, or when the application or its parent's window is
 * deactivated.
 */
#include "views/ui/metadata_popup.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace corvane {

MetadataPopup::MetadataPopup(QWidget* parent)
    // Never takes the activation: the list keeps the pointer's pop-ups coming.
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MetadataPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    // Links are commands of this program, never followed or fetched.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        hide();
        emit sourceRequested(url.toString());
    });
    connect(browser_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"), browser_, &QTextBrowser::copy);
        // Copy is enabled only if text is selected when the menu opens.
        copy->setEnabled(browser_->textCursor().hasSelection());
        menu.addAction(QStringLiteral("すべて選択(&A)"), browser_, &QTextBrowser::selectAll);
        menu.addAction(QStringLiteral("閉じる(&X)"), this, &QWidget::hide);
        menu.exec(browser_->viewport()->mapToGlobal(pos));
    });
}

// A pop-up that never takes the activation would outlive a click elsewhere:
// while shown, it watches the whole program for one.
void MetadataPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void MetadataPopup::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool MetadataPopup::ownWidget(QObject* object) const {
    // Its own menu is a window of its own, so parents are followed past windows.
    for (auto* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

bool MetadataPopup::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        if (!ownWidget(watched)) hide();
        break;
    case QEvent::ApplicationDeactivate:
        hide();
        break;
    case QEvent::WindowDeactivate:
        // Only the deactivation of the parent's own top-level window counts.
        if (parentWidget() && watched == parentWidget()->window()) hide();
        break;
    default: break;
    }
    // Nothing is consumed, so the click that hides the pop-up still reaches its target.
    return false;
}

QString MetadataPopup::html() const { return browser_->toHtml(); }

void MetadataPopup::showAt(const QString& html, const QPoint& pointer, bool overFocusedCell) {
    browser_->setHtml(html);
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = std::min(686, area.width());
    // The document is laid out at the final width first, so its height can be measured before the
    // window is sized.
    browser_->document()->setTextWidth(width - 8);
    const int tip = static_cast<int>(browser_->document()->size().height());
    // Content under 56 pixels high gives 75, otherwise 35 is added (100 gives 135), and either is
    // capped at the screen area's height.
    const int height = std::min(tip < 56 ? 75 : tip + 35, area.height());
    // Over the focused row, the pop-up's bottom-right corner sits 20 pixels above and left of the
    // pointer; otherwise its top-left corner sits 20 pixels below and right.
    QPoint at = overFocusedCell ? pointer - QPoint(20 + width, 20 + height) : pointer + QPoint(20, 20);
    // QRect::right() is left + width - 1, hence the +1: an area 0 to 1919 wide with width 686
    // allows x up to 1234.
    at.setX(std::clamp(at.x(), area.left(), area.right() - width + 1));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() - height + 1));
    setGeometry(QRect(at, QSize(width, height)));
    show();
}

}  // namespace corvane
