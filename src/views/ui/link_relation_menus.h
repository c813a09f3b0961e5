#pragma once
#include <QMenu>
#include <functional>
#include <optional>
#include <string>

#include "common/prompter.h"
#include "sitedata/site_model.h"
#include "views/link_menus.h"
#include "views/link_relations.h"

// Menus of linking pages for the lists and the file bar. The commands act
// through the handler; a command whose function is left empty is shown
// disabled, so a caller offers only what it can do. Copying is done here.
namespace corvane {

struct LinkMenuHandler {
    // Shows the page in the preview (address in encoded form).
    std::function<void(const std::string& page)> open;
    // Opens the page's source and finds `findText` in it.
    std::function<void(const std::string& page, const std::string& findText)> searchInSource;
    // Selects the redirect row whose requested address is `page`.
    std::function<void(const std::string& page)> showRedirect;
    // Opens the link-from window for `address`.
    std::function<void(const std::string& address)> openLinkFromWindow;
    // Opens the link-to lists of `address` (without "[default]").
    std::function<void(const std::string& address)> openLinkTo;
    // Runs before each lookup and makes the map text available (see
    // prepareLinkMapText); nullopt when it is ready. Without it the model's
    // map text is used as it is.
    std::function<std::optional<LinkLookupFailure>()> prepare;
    // Shows a box; without it a message box over the menu's window.
    std::function<void(const PromptRequest&)> message;
};

struct LinkRelationActions {
    QAction* linkFrom = nullptr;  // the submenu "リンク元一覧(&F)"
    QAction* linkTo = nullptr;    // "リンク先一覧(&L)"
};

// Adds "リンク元一覧(&F)", a submenu rebuilt each time it opens (its first
// items "リンク元一覧を開く(&Z)" and a separator, then up to 35 linking
// pages), and "リンク先一覧(&L)" for `address`. The caller enables them as
// its selection allows. `model` must outlive `menu`.
LinkRelationActions addLinkRelationMenus(QMenu* menu, const SiteModel& model, const std::string& address,
                                         LinkMenuHandler handler);

// Makes `submenu` the "リンク元一覧(&F)" submenu of `address`: its first
// items "リンク元一覧を開く(&Z)" and a separator, then, rebuilt each time it
// opens, up to 35 linking pages. `model` must outlive `submenu`.
void makeLinkFromSubmenu(QMenu* submenu, const SiteModel& model, const std::string& address, LinkMenuHandler handler);

// Makes `dropDown` the file bar's link-from drop-down: rebuilt each time it
// opens for the address `currentAddress` gives, up to 36 linking pages.
void attachLinkFromDropDown(QMenu* dropDown, const SiteModel& model, std::function<std::string()> currentAddress,
                            LinkMenuHandler handler);

// Removes the actions after the first `keep`, runs the lookup and adds one
// submenu per linking page. The outcome tells whether a box is due; the
// menus above show it once the menu has closed.
LinkMenuOutcome fillLinkFromMenu(QMenu* menu, int keep, const SiteModel& model, const std::string& address,
                                 LinkMenuStyle style, const LinkMenuHandler& handler);

// Shows the outcome's box, and for the start page then opens the link-from
// window. Nothing when the outcome has no box.
void showLinkMenuOutcome(QWidget* parent, const LinkMenuOutcome& outcome, const LinkMenuHandler& handler);

// "&" doubled, so that an address cannot add a mnemonic to a caption.
QString menuText(const std::string& text);

}  // namespace corvane
