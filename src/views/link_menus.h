#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/prompter.h"
#include "sitedata/site_model.h"
#include "views/link_relations.h"

// The menus of linking pages: the file list's submenu and the drop-down of
// the file bar's link-from button.
namespace corvane {

enum class LinkMenuStyle {
    Submenu,   // file list: at most 35 items, redirect origins marked
    DropDown,  // file bar button: at most 36 items, no redirect marking
};

std::size_t linkMenuLimit(LinkMenuStyle style);

// "(&0) " to "(&9) " for the first ten items, then "(&A) " on; empty past
// "(&Z) ".
std::string linkMenuAccelerator(std::size_t index);

enum class LinkMenuCommand {
    Open,            // show the page in the preview
    SearchInSource,  // open the page's source, finding the menu's address
    CopyAddress,     // put `copyText` on the clipboard
    ShowRedirect,    // select the redirect row of the page
};

struct LinkMenuSubItem {
    std::string caption;
    LinkMenuCommand command;

    bool operator==(const LinkMenuSubItem&) const = default;
};

struct LinkMenuItem {
    std::string caption;      // accelerator + address in display form
    std::string accelerator;  // "(&0) " ...
    std::string shown;        // the address in display form
    std::string address;   // the linking page, encoded form
    std::string copyText;  // display form; encoded for a redirect origin
    bool checked = false;  // a redirect origin in the submenu
    std::vector<LinkMenuSubItem> subItems;
};

std::vector<LinkMenuItem> linkMenuItems(const std::vector<LinkingPage>& pages, LinkMenuStyle style);

// A menu opened for an address: its items, or the box to show instead.
struct LinkMenuOutcome {
    std::vector<LinkMenuItem> items;
    std::optional<PromptRequest> message;
    bool openLinkFromWindow = false;  // after the message: the start page's case
    std::string address;              // the looked-up address, encoded
};

// Runs the lookup with the menu's limit. The start address, which no page
// links to, answers with a box and then the link-from window; other
// missing addresses and missing data with the error box; an empty answer
// with no items.
LinkMenuOutcome linkFromMenu(const SiteModel& model, std::string_view address, LinkMenuStyle style);

// The text the "ソース内検索(&S)" command finds: the menu's address
// without "[default]".
std::string linkMenuFindText(std::string_view address);

inline constexpr std::string_view kLinkFromMenuCaption = "リンク元一覧(&F)";
inline constexpr std::string_view kOpenLinkFromWindowCaption = "リンク元一覧を開く(&Z)";
inline constexpr std::string_view kLinkToMenuCaption = "リンク先一覧(&L)";
inline constexpr std::string_view kSourceAndLinkToMenuCaption = "ソース + リンク先一覧(&L)";
inline constexpr std::string_view kMenuOpenCaption = "開く(&O)";
inline constexpr std::string_view kMenuSearchCaption = "ソース内検索(&S)";
inline constexpr std::string_view kMenuCopyCaption = "アドレスをコピー(&C)";
inline constexpr std::string_view kMenuRedirectCaption = "リダイレクト元を見る(&R)";

}  // namespace corvane
