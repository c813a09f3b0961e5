// The preview tab's tool bar and pop-up bar.
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "views/page_edit.h"
#include "views/preview_captions.h"
#include "views/preview_navigation.h"
#include "views/ui/page_edit_bar.h"
#include "views/ui/preview_pane.h"
#include "url/url_encoding.h"
#include "platform/internal_pages.h"

namespace corvane {
namespace {

// Builds a QString from the view's UTF-8 bytes using its explicit size, so a string_view that is
// not null-terminated is converted only up to its length.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Builds the tool bar from left to right in the order the widgets are added: back, forward, home,
// reload, stop, zoom, print, the hidden site indicator and page button, an expanding spacer, and
// finally the resize button. The pointers it stores are the ones later read and changed by other
// PreviewPane members. The history buttons, home and print start disabled here.
void PreviewPane::createToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("PreviewToolBar"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Used once for the theme-less fallback icon of the home action and the icons of reload, stop
    // and resize, so the application style is looked up a single time.
    const auto style = QApplication::style();

    // Makes one split history button. The caller connects a plain click, while the arrow part
    // opens a menu that fillHistoryMenu refills each time it is about to show, so the list is
    // built from the history at that moment. The new menu is written through the reference
    // parameter into backMenu_ or forwardMenu_, and back tells fillHistoryMenu which direction to
    // list.
    auto historyButton = [this](const QString& text, const QString& name, QStyle::StandardPixmap icon, QMenu*& menu,
                                bool back) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(QApplication::style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        menu = new QMenu(b);
        b->setMenu(menu);
        // Capturing menu by copy takes the pointer just assigned, not the reference to the member,
        // so the lambda keeps the right menu.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, back] { fillHistoryMenu(menu, back); });
        b->setEnabled(false);
        toolBar_->addWidget(b);
        return b;
    };
    backButton_ = historyButton(QStringLiteral("戻る"), QStringLiteral("BackButton"), QStyle::SP_ArrowBack, backMenu_, true);
    connect(backButton_, &QToolButton::clicked, this, &PreviewPane::back);
    // Alt+Left and Alt+Right are separate actions on the pane, not on the buttons, so they fire
    // wherever focus is inside the pane and are not affected by the buttons being disabled. In
    // each pair the bool chooses forward when true and back when false.
    for (const auto& [key, forward] : {std::pair{Qt::ALT | Qt::Key_Left, false}, std::pair{Qt::ALT | Qt::Key_Right, true}}) {
        auto* step = new QAction(this);
        step->setShortcut(QKeySequence(key));
        step->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(step, &QAction::triggered, this, forward ? &PreviewPane::forward : &PreviewPane::back);
        addAction(step);
    }
    forwardButton_ =
        historyButton(QStringLiteral("進む"), QStringLiteral("ForwardButton"), QStyle::SP_ArrowForward, forwardMenu_, false);
    connect(forwardButton_, &QToolButton::clicked, this, &PreviewPane::forward);

    // Uses the theme's "go-home" icon when the theme has one, otherwise the style's home-folder
    // icon.
    homeAction_ = toolBar_->addAction(QIcon::fromTheme(QStringLiteral("go-home"), style->standardIcon(QStyle::SP_DirHomeIcon)),
                                      QStringLiteral("スタートアドレスに戻る"),
                                      this, &PreviewPane::home);
    homeAction_->setObjectName(QStringLiteral("HomeButton"));
    homeAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    homeAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    homeAction_->setEnabled(false);
    reloadAction_ = toolBar_->addAction(style->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("再読込"), this,
                                        [this] { browser_->command(BrowserCommand::Refresh); });
    reloadAction_->setObjectName(QStringLiteral("NewBtn"));
    // Stop is sent only once page_ holds an address; with nothing shown the action does nothing.
    stopAction_ = toolBar_->addAction(style->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("中止"), this, [this] {
        if (!page_.empty()) browser_->command(BrowserCommand::Stop);
    });
    stopAction_->setObjectName(QStringLiteral("StopButton"));
    // addAction creates buttons in the tool bar's text-beside-icon style, so these three are
    // switched to icon only. A widget that is not a QToolButton gives a null cast and is skipped.
    for (QAction* a : {homeAction_, reloadAction_, stopAction_})
        if (auto* b = qobject_cast<QToolButton*>(toolBar_->widgetForAction(a))) b->setToolButtonStyle(Qt::ToolButtonIconOnly);

    zoomButton_ = new QToolButton(toolBar_);
    zoomButton_->setObjectName(QStringLiteral("ZoomButton"));
    // The caption is taken from zoom_ when the bar is built.
    zoomButton_->setText(QString::fromStdString(zoomCaption(zoom_)));
    zoomButton_->setToolTip(QStringLiteral("ズーム率の設定"));
    // InstantPopup means any click opens the menu; the zoom button has no click action of its own.
    zoomButton_->setPopupMode(QToolButton::InstantPopup);
    zoomMenu_ = new QMenu(QStringLiteral("ズーム(&Z)"), zoomButton_);
    // Each fixed choice goes through zoomChoice, while the two step entries apply zoomStep to the
    // current zoom_ by minus or plus 10. buildContextMenu adds this same menu as a submenu.
    for (int z : kZoomChoices)
        zoomMenu_->addAction(QString::number(z) + QStringLiteral("%"), this, [this, z] { applyZoom(zoomChoice(z)); });
    zoomMenu_->addSeparator();
    zoomMenu_->addAction(QStringLiteral("－10%"), this, [this] { applyZoom(zoomStep(zoom_, -10)); });
    zoomMenu_->addAction(QStringLiteral("＋10%"), this, [this] { applyZoom(zoomStep(zoom_, 10)); });
    zoomButton_->setMenu(zoomMenu_);
    toolBar_->addWidget(zoomButton_);

    printButton_ = new QToolButton(toolBar_);
    printButton_->setObjectName(QStringLiteral("PrintBtn"));
    printButton_->setText(QStringLiteral("印刷"));
    printButton_->setToolTip(QStringLiteral("印刷"));
    printButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click on the main part prints at once (connected below), and the arrow opens page setup,
    // print and print preview.
    printButton_->setPopupMode(QToolButton::MenuButtonPopup);
    auto* printMenu = new QMenu(printButton_);
    printMenu->addAction(QStringLiteral("ページ設定(&U)..."), this, [this] { browser_->command(BrowserCommand::PageSetup); });
    QAction* print = printMenu->addAction(QStringLiteral("印刷(&P)..."), this, [this] { browser_->command(BrowserCommand::Print); });
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the print action to the pane as well makes Ctrl+P work while focus is anywhere in the
    // pane, not only while the menu is open.
    addAction(print);
    printMenu->addAction(QStringLiteral("印刷プレビュー(&V)..."), this, [this] { browser_->command(BrowserCommand::PrintPreview); });
    printButton_->setMenu(printMenu);
    // Find lives only as a pane shortcut (Ctrl+F); it is not placed in any tool bar menu.
    auto* find = new QAction(QStringLiteral("このページの検索(&K)"), this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QAction::triggered, this, [this] { browser_->command(BrowserCommand::Find); });
    addAction(find);
    connect(printButton_, &QToolButton::clicked, this, [this] { browser_->command(BrowserCommand::Print); });
    printButton_->setEnabled(false);
    toolBar_->addWidget(printButton_);

    siteIndicator_ = new QToolButton(toolBar_);
    siteIndicator_->setObjectName(QStringLiteral("SiteIndicator"));
    siteIndicator_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    siteIndicator_->setStyleSheet(QStringLiteral("QToolButton { color: #c00000; font-weight: bold; }"));
    // Emits the indicator's current text, so listeners get whatever caption it shows at the moment
    // of the click.
    connect(siteIndicator_, &QToolButton::clicked, this, [this] { emit siteIndicatorClicked(siteIndicator_->text()); });
    // A widget added to a tool bar is shown or hidden through the QAction that addWidget returns,
    // so visibility is set on siteIndicatorAction_ rather than on the button.
    siteIndicatorAction_ = toolBar_->addWidget(siteIndicator_);
    siteIndicatorAction_->setVisible(false);

    pageButton_ = new QToolButton(toolBar_);
    pageButton_->setObjectName(QStringLiteral("IEButton"));
    pageButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pageButton_->setPopupMode(QToolButton::InstantPopup);
    // The width cap keeps a long page caption from pushing the spacer and resize button off the
    // bar.
    pageButton_->setMaximumWidth(480);
    pageMenu_ = new QMenu(pageButton_);
    pageMenu_->setObjectName(QStringLiteral("MenuA"));
    pageMenu_->addAction(QStringLiteral("ソース + リンク先一覧(&S)"), this,
                         [this] { emit sourceRequested(pageAddress().section(QLatin1Char('#'), 0, 0)); });
    pageMenu_->addAction(QStringLiteral("リンク元一覧(&M)"), this, [this] { emit linkFromRequested(pageAddress()); });
    QMenu* options = pageMenu_->addMenu(QStringLiteral("オプション(&O)"));
    options->addAction(QStringLiteral("ページのアドレスをコピー(&C)"), this,
                       [this] { QApplication::clipboard()->setText(q(displayAddress(page_))); });
    options->addAction(QStringLiteral("このページをスタートアドレスに指定(&S)..."))->setEnabled(false);
    options->addAction(QStringLiteral("このページを外部ブラウザで開く(&O)"), this,
                       [this] { emit openElsewhereRequested(pageAddress()); });
    pageMenu_->addAction(QStringLiteral("プロパティ(&P)"), this, [this] { emit pagePropertiesRequested(pageAddress()); });
    pageMenu_->addSeparator();
    pageButton_->setMenu(pageMenu_);
    pageButtonAction_ = toolBar_->addWidget(pageButton_);
    // Like the site indicator, the page button is hidden through its tool bar action.
    pageButtonAction_->setVisible(false);

    // The expanding spacer takes all free width, which keeps the resize button at the right edge.
    auto* stretch = new QWidget(toolBar_);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(stretch);

    resizeButton_ = new QToolButton(toolBar_);
    resizeButton_->setObjectName(QStringLiteral("ResizeBtn"));
    resizeButton_->setIcon(style->standardIcon(QStyle::SP_TitleBarMaxButton));
    resizeButton_->setToolTip(QStringLiteral("最大化"));
    // Toggles maximised_, swaps the icon and tooltip to match the new state and emits it. The pane
    // does not resize itself here; it only reports the request.
    connect(resizeButton_, &QToolButton::clicked, this, [this] {
        maximised_ = !maximised_;
        resizeButton_->setIcon(QApplication::style()->standardIcon(maximised_ ? QStyle::SP_TitleBarNormalButton
                                                                              : QStyle::SP_TitleBarMaxButton));
        resizeButton_->setToolTip(maximised_ ? QStringLiteral("元に戻す（縮小）") : QStringLiteral("最大化"));
        emit maximiseRequested(maximised_);
    });
    toolBar_->addWidget(resizeButton_);
}

// Builds the strip shown for a blocked pop-up: a caption, a button that shows blocked_ in a
// message box, a button that opens it, and a close button. The strip starts hidden.
void PreviewPane::createPopupBar() {
    popupBar_ = new QFrame(this);
    popupBar_->setObjectName(QStringLiteral("PPBlocker"));
    popupBar_->setFrameShape(QFrame::StyledPanel);
    // Without autoFillBackground the frame would not paint the Window colour set in its palette.
    popupBar_->setAutoFillBackground(true);
    QPalette p = popupBar_->palette();
    p.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
    p.setColor(QPalette::WindowText, Qt::black);
    popupBar_->setPalette(p);
    auto* l = new QHBoxLayout(popupBar_);
    l->setContentsMargins(4, 2, 4, 2);
    // Stretch factor 1 lets the caption take the spare width, so the buttons stay packed to the
    // right.
    l->addWidget(new QLabel(q(kPopupBarCaption), popupBar_), 1);
    auto* info = new QPushButton(QStringLiteral("１．URLを表示"), popupBar_);
    connect(info, &QPushButton::clicked, this, [this] {
        // Plain text: the address is the page's, and may look like markup.
        QMessageBox box(QMessageBox::Information, q(kPopupInfoTitle), q(blockedPopupInfo(blocked_)), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    l->addWidget(info);
    showPopupButton_ = new QPushButton(QStringLiteral("２．ポップアップを表示"), popupBar_);
    connect(showPopupButton_, &QPushButton::clicked, this, [this] {
        // blocked_ is copied before the bar is hidden and show runs, so show gets the address as
        // it was at the click even if blocked_ changes during those calls.
        const std::string address = blocked_;
        popupBar_->hide();
        // An empty second argument, where link opens from the context menu pass page_.
        show(address, {});
    });
    l->addWidget(showPopupButton_);
    // Last in the row, so it stays at the right edge.
    auto* close = new QToolButton(popupBar_);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("このバーを閉じる"));
    close->setAutoRaise(true);
    // Close hides the bar directly; blocked_ is left as it is.
    connect(close, &QToolButton::clicked, popupBar_, &QWidget::hide);
    l->addWidget(close);
    popupBar_->hide();
}

}  // namespace corvane
