/*
 * Builds the link-relation menus: a link-from submenu or drop-down whose entries are rebuilt each
 * time it opens, and a link-to action. fillLinkFromMenu removes the actions past the first keep,
 * runs the handler's prepare step, asks linkFromMenu for the items and adds one submenu per
 * linking page, with Open, SearchInSource, ShowRedirect or CopyAddress actions wired to the
 * handler. When the outcome carries a message, rebuildOnOpen defers it with a zero timer, closes
 * the open popups and passes it to showLinkMenuOutcome. showLinkMenuOutcome shows the message
 * through the handler or a message box and may then open the link-from window.
 */
#include "views/ui/link_relation_menus.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>

namespace corvane {
namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Information, and any value not listed, falls through to the Information icon.
QMessageBox::Icon boxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Error: return QMessageBox::Critical;
        case PromptIcon::Warning: return QMessageBox::Warning;
        case PromptIcon::Question: return QMessageBox::Question;
        case PromptIcon::Information: break;
    }
    return QMessageBox::Information;
}

void addSubItems(QMenu* sub, const LinkMenuItem& item, const std::string& findText, const LinkMenuHandler& handler) {
    for (const auto& s : item.subItems) {
        QAction* a = sub->addAction(q(s.caption));
        // Copied for each action so that each lambda owns its page string.
        const std::string page = item.address;
        switch (s.command) {
            case LinkMenuCommand::Open:
                // An action whose handler callback is empty stays in the menu but disabled.
                a->setEnabled(static_cast<bool>(handler.open));
                if (handler.open) QObject::connect(a, &QAction::triggered, sub, [f = handler.open, page] { f(page); });
                break;
            case LinkMenuCommand::SearchInSource:
                a->setEnabled(static_cast<bool>(handler.searchInSource));
                if (handler.searchInSource)
                    QObject::connect(a, &QAction::triggered, sub,
                                     [f = handler.searchInSource, page, findText] { f(page, findText); });
                break;
            case LinkMenuCommand::ShowRedirect:
                a->setEnabled(static_cast<bool>(handler.showRedirect));
                if (handler.showRedirect)
                    QObject::connect(a, &QAction::triggered, sub, [f = handler.showRedirect, page] { f(page); });
                break;
            case LinkMenuCommand::CopyAddress:
                // The copy text is converted once, when the menu is built.
                QObject::connect(a, &QAction::triggered, sub, [text = q(item.copyText)] {
                    QGuiApplication::clipboard()->setText(text);
                });
                break;
        }
    }
}

// Rebuilds `menu` each time it opens; a box is shown after the menus
// have closed, so that it does not fight the open popup for the input.
void rebuildOnOpen(QMenu* menu, int keep, const SiteModel& model, std::function<std::string()> address,
                   LinkMenuStyle style, LinkMenuHandler handler) {
    // The shared_ptr lets the aboutToShow lambda and the deferred timer lambda use one handler
    // copy that lives as long as either.
    auto shared = std::make_shared<LinkMenuHandler>(std::move(handler));
    // model is captured by reference, so it has to outlive the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, keep, &model, address, style, shared] {
        const LinkMenuOutcome outcome = fillLinkFromMenu(menu, keep, model, address(), style, *shared);
        if (!outcome.message) return;
        // The zero-delay timer runs after the current event; with menu as context it is dropped if
        // the menu is deleted first.
        QTimer::singleShot(0, menu, [outcome, shared] {
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            showLinkMenuOutcome(QApplication::activeWindow(), outcome, *shared);
        });
    });
}

}  // namespace

// Doubles each ampersand so it is shown literally instead of marking an accelerator: "a&b" becomes
// "a&&b".
QString menuText(const std::string& text) { return q(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

LinkMenuOutcome fillLinkFromMenu(QMenu* menu, int keep, const SiteModel& model, const std::string& address,
                                 LinkMenuStyle style, const LinkMenuHandler& handler) {
    const auto actions = menu->actions();
    // Actions before keep stay; submenus are deleted later, since the menu may be on screen, and
    // plain actions only when the menu owns them.
    for (int i = keep; i < actions.size(); ++i) {
        QAction* a = actions[i];
        menu->removeAction(a);
        if (QMenu* sub = a->menu()) sub->deleteLater();
        else if (a->parent() == menu) a->deleteLater();
    }
    if (handler.prepare) {
        if (const auto failure = handler.prepare();
            failure && (*failure == LinkLookupFailure::CopyFailed || *failure == LinkLookupFailure::NoLinkData)) {
            LinkMenuOutcome out;
            out.address = linkDataAddress(address, false);
            out.message = PromptRequest{std::string(kLinkErrorText), std::string(kLinkErrorCaption),
                                        PromptIcon::Error, PromptButtons::Ok};
            return out;
        }
    }
    LinkMenuOutcome outcome = linkFromMenu(model, address, style);
    const std::string findText = linkMenuFindText(address);
    for (const auto& item : outcome.items) {
        // The accelerator prefix is used as given; only the shown text is escaped.
        QMenu* sub = menu->addMenu(q(item.accelerator) + menuText(item.shown));
        if (item.checked) {
            sub->menuAction()->setCheckable(true);
            sub->menuAction()->setChecked(true);
        }
        addSubItems(sub, item, findText, handler);
    }
    return outcome;
}

void showLinkMenuOutcome(QWidget* parent, const LinkMenuOutcome& outcome, const LinkMenuHandler& handler) {
    if (!outcome.message) return;
    if (handler.message) {
        handler.message(*outcome.message);
    } else {
        QMessageBox box(boxIcon(outcome.message->icon), q(outcome.message->caption), q(outcome.message->text),
                        QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    // After the message, the link-from window opens for the outcome's address when the outcome
    // asks for it and the handler has the callback.
    if (outcome.openLinkFromWindow && handler.openLinkFromWindow) handler.openLinkFromWindow(outcome.address);
}

void makeLinkFromSubmenu(QMenu* submenu, const SiteModel& model, const std::string& address, LinkMenuHandler handler) {
    QAction* window = submenu->addAction(q(kOpenLinkFromWindowCaption));
    window->setEnabled(static_cast<bool>(handler.openLinkFromWindow));
    if (handler.openLinkFromWindow)
        QObject::connect(window, &QAction::triggered, submenu,
                         [f = handler.openLinkFromWindow, address] { f(address); });
    submenu->addSeparator();
    // keep = 2 preserves the window action and the separator added above across rebuilds.
    rebuildOnOpen(submenu, 2, model, [address] { return address; }, LinkMenuStyle::Submenu, std::move(handler));
}

LinkRelationActions addLinkRelationMenus(QMenu* menu, const SiteModel& model, const std::string& address,
                                         LinkMenuHandler handler) {
    LinkRelationActions actions;
    QMenu* from = menu->addMenu(q(kLinkFromMenuCaption));
    actions.linkFrom = from->menuAction();

    actions.linkTo = menu->addAction(q(kLinkToMenuCaption));
    actions.linkTo->setEnabled(static_cast<bool>(handler.openLinkTo));
    if (handler.openLinkTo)
        QObject::connect(actions.linkTo, &QAction::triggered, menu,
                         [f = handler.openLinkTo, page = linkMenuFindText(address)] { f(page); });
    makeLinkFromSubmenu(from, model, address, std::move(handler));
    return actions;
}

void attachLinkFromDropDown(QMenu* dropDown, const SiteModel& model, std::function<std::string()> currentAddress,
                            LinkMenuHandler handler) {
    // keep = 0, so the whole drop-down is rebuilt from currentAddress on each open.
    rebuildOnOpen(dropDown, 0, model, std::move(currentAddress), LinkMenuStyle::DropDown, std::move(handler));
}

}  // namespace corvane
