// The preview's context menu, by what the pointer is over.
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

// Builds a QString from the view's UTF-8 bytes using its explicit size, so a non-terminated
// string_view converts correctly.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Returns a new menu parented to the pane, chosen by what the pointer is over. Link items, or an
// internal-marker item, come first, then image items; if a link or image is under the pointer,
// only those are returned. Otherwise it adds the move and view submenus when pageMenuShown, then
// edit items, selection, page commands and properties.
QMenu* PreviewPane::buildContextMenu(const BrowserContext& c) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TBPopupMenu1"));
    // A link counts only when isLinkStatus accepts linkAddress, while an image needs only a
    // non-empty imageAddress.
    const bool overLink = isLinkStatus(c.linkAddress);
    const bool overImage = !c.imageAddress.empty();
    if (overLink) {
        // The link is encoded once and captured by value, so every action uses the address as it
        // was when the menu was built.
        const std::string link = encodeAddress(c.linkAddress);
        menu->addAction(QStringLiteral("リンクを開く(&L)"), this, [this, link] { show(link, page_); });
        QAction* elsewhere = menu->addAction(QStringLiteral("リンクを外部ブラウザで開く(&B)"), this,
                                             [this, link] { emit openElsewhereRequested(q(link)); });
        // The prefix test runs on the encoded string and is case-sensitive as written, so a link
        // such as "mailto:x" leaves the external-browser item disabled.
        elsewhere->setEnabled(link.starts_with("http://") || link.starts_with("https://"));
        menu->addAction(QStringLiteral("リンクの &URL をコピー"), this,
                        [link] { QApplication::clipboard()->setText(q(displayAddress(link))); });
        menu->addAction(QStringLiteral("リンクをスタートアドレスに設定(&S)"))->setEnabled(false);
    } else if (c.linkAddress.find("CORVX0") != std::string::npos) {
        if (auto marker = internalMarker(browser_->currentAddress(), c.linkAddress)) {
            const QString m = q(*marker);
            menu->addAction(QStringLiteral("このデータを開く(&O)"), this, [this, m] { emit markerReceived(m); });
        }
    }
    // Image items can follow link items in the same menu when the image sits inside a link.
    if (overImage) {
        const std::string image = c.imageAddress;
        menu->addAction(QStringLiteral("画像のみを表示(&I)"), this, [this, image] { show(image, page_); });
        menu->addAction(QStringLiteral("画像のアドレスをコピー(&C)"), this,
                        [image] { QApplication::clipboard()->setText(q(displayAddress(image))); });
        menu->addAction(QStringLiteral("名前をつけて画像を保存(&S)"), this, [this, image] { emit saveImageRequested(q(image)); });
    }
    // For a link or image the menu stops here, with no navigation, edit or page commands.
    if (overLink || overImage) return menu;

    if (pageMenuShown()) {
        QMenu* move = menu->addMenu(QStringLiteral("移動(&M)"));
        // Back, forward and home copy the enabled state of the tool bar controls at build time,
        // while the two-step moves are always enabled.
        move->addAction(QStringLiteral("前に戻る(&B)"), this, &PreviewPane::back)->setEnabled(backButton_->isEnabled());
        move->addAction(QStringLiteral("次に進む(&F)"), this, &PreviewPane::forward)->setEnabled(forwardButton_->isEnabled());
        move->addAction(QStringLiteral("２つ前に戻る(&W)"), this, [this] { browser_->go(-2); });
        move->addAction(QStringLiteral("２つ先に進む(&Y)"), this, [this] { browser_->go(2); });
        move->addAction(QStringLiteral("スタートアドレスに戻る(&H)"), this, &PreviewPane::home)->setEnabled(homeAction_->isEnabled());
        QMenu* view = menu->addMenu(QStringLiteral("表示(&V)"));
        view->addAction(QStringLiteral("ソースの表示(&S)"), this, [this] { emit sourceRequested(pageAddress()); });
        // Only the link-to list drops the fragment; the source view and the link-from list here
        // get the full pageAddress().
        view->addAction(QStringLiteral("リンク先一覧(&L)"), this,
                        [this] { emit linkToRequested(pageAddress().section(QLatin1Char('#'), 0, 0)); });
        view->addAction(QStringLiteral("リンク元一覧(&M)"), this, [this] { emit linkFromRequested(pageAddress()); });
        QMenu* sizes = view->addMenu(QStringLiteral("文字のサイズ(&X)"));
        // The size items are checkable but not in an exclusive group, and each check reflects
        // browser_->textSize() only at build time.
        for (const TextSizeItem& t : kTextSizes) {
            QAction* a = sizes->addAction(q(t.caption), this, [this, size = t.size] { setTextSize(size); });
            a->setCheckable(true);
            a->setChecked(browser_->textSize() == t.size);
        }
        // Reuses the tool bar's zoomMenu_; QMenu::addMenu with an existing menu does not take
        // ownership, so the tool bar's zoom button still owns it.
        view->addMenu(zoomMenu_);
        QMenu* encodings = view->addMenu(QStringLiteral("エンコード(&E)"));
        for (const EncodingItem& e : kEncodings)
            encodings->addAction(q(e.caption), this, [this, charset = std::string(e.charset)] { setEncoding(charset); });
        // Both captions flip on the current styleSheetsOff_ and imagesCleared_ flags, so each item
        // names the action it will perform.
        view->addAction(styleSheetsOff_ ? QStringLiteral("スタイルシート有効化") : QStringLiteral("スタイルシート無効化(&H)"),
                        this, &PreviewPane::toggleStyleSheets);
        view->addAction(imagesCleared_ ? QStringLiteral("画像復元（再読込）") : QStringLiteral("画像消去(&M)"), this,
                        &PreviewPane::toggleImages);
        view->addAction(QStringLiteral("最新の情報に更新(&R)"), this, [this] { browser_->command(BrowserCommand::Refresh); });
        QAction* edit = menu->addAction(q(editBar_->active() ? pageedit::kLeaveCaption : pageedit::kEnterCaption), this,
                                        &PreviewPane::toggleEditMode);
        edit->setCheckable(true);
        edit->setChecked(editBar_->active());
        menu->addSeparator();
    }
    // In an editable place, cut, copy and delete need selected text and paste needs canPaste,
    // while undo and redo are always enabled. Outside one, copy appears only when text is
    // selected.
    if (c.editable) {
        menu->addAction(QStringLiteral("切り取り(&T)"), this, [this] { browser_->command(BrowserCommand::Cut); })
            ->setEnabled(!c.selectedText.empty());
        menu->addAction(QStringLiteral("コピー(&C)"), this, [this] { browser_->command(BrowserCommand::Copy); })
            ->setEnabled(!c.selectedText.empty());
        menu->addAction(QStringLiteral("貼り付け(&P)"), this, [this] { browser_->command(BrowserCommand::Paste); })
            ->setEnabled(c.canPaste);
        menu->addAction(QStringLiteral("削除(&D)"), this, [this] { browser_->command(BrowserCommand::Delete); })
            ->setEnabled(!c.selectedText.empty());
        menu->addAction(QStringLiteral("元に戻す"), this, [this] { browser_->command(BrowserCommand::Undo); });
        menu->addAction(QStringLiteral("繰り返し"), this, [this] { browser_->command(BrowserCommand::Redo); });
        menu->addSeparator();
    } else if (!c.selectedText.empty()) {
        menu->addAction(QStringLiteral("コピー(&C)"), this, [this] { browser_->command(BrowserCommand::Copy); });
    }
    menu->addAction(QStringLiteral("すべて選択(&A)"), this, [this] { browser_->command(BrowserCommand::SelectAll); });
    if (!c.selectedText.empty())
        menu->addAction(QStringLiteral("選択の解除(&U)"), this, [this] { browser_->command(BrowserCommand::Unselect); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("このページの検索(&K)"), this, [this] { browser_->command(BrowserCommand::Find); });
    menu->addAction(QStringLiteral("名前を付けてページを保存(&S)..."), this, [this] { browser_->command(BrowserCommand::SaveAs); });
    menu->addAction(QStringLiteral("印刷(&N)"), this, [this] { browser_->command(BrowserCommand::Print); });
    menu->addAction(QStringLiteral("Jpeg イメージとして保存(&J)..."), this,
                    [this] { browser_->command(BrowserCommand::SaveImage); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("ページプロパティ(&P)"), this, [this] { emit pageReportRequested(); });
    // Only a local file has properties to show; the engine has no dialog of its own.
    const auto local = editSavePath(browser_->currentAddress());
    QAction* properties = menu->addAction(QStringLiteral("プロパティ(&G)"));
    // Disabled when editSavePath gives no path. The handler is connected only when there is a
    // path, and the path is captured as a QString.
    properties->setEnabled(local.has_value());
    if (local) connect(properties, &QAction::triggered, this, [this, path = q(local->string())] {
        emit localPropertiesRequested(path);
    });
    return menu;
}

}  // namespace corvane
