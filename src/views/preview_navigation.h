#pragma once
#include <string>
#include <string_view>

// The preview's rules for what it loads: the address it shows, the
// navigations it lets through or turns into commands, the pointer's status
// text and new windows.
namespace corvane {

// The address the preview requests: a local address without a file name
// gets the local index name.
std::string previewShowAddress(std::string_view address, std::string_view localIndex);

// A program page or about:blank: the preview treats both as blank.
bool isBlankPage(std::string_view address);

struct PreviewNavigation {
    enum class Kind { Allow, Cancel, OpenSettings, GoBack, ShowLocalIndex };
    Kind kind = Kind::Allow;
    std::string address;  // for ShowLocalIndex: the address to show instead
};

struct PreviewNavigationState {
    bool loadingSiteData = false;
    // The navigation starts on a page the program wrote: only then do its
    // markers act.
    bool fromProgramPage = false;
    std::string localIndex;
};

// Before a navigation of the preview's top document.
PreviewNavigation previewNavigation(std::string_view address, const PreviewNavigationState& state);

// What the preview's status shows for the link under the pointer.
std::string previewStatusText(std::string_view text);

// Whether the status text names a link (the context menu's link items).
bool isLinkStatus(std::string_view statusText);

// --- New windows ---------------------------------------------------------

struct PopupRules {
    bool blocking = true;       // the pop-up blocking option
    bool userAllowed = false;   // the user clicked or pressed a key since the last page
    bool showInPreview = false; // the check_new_window option
};

enum class PopupAction { ShowInPreview, OpenElsewhere, Block, Drop };

// A new window is never opened: it is shown in the preview, handed to the
// desktop (web addresses only), blocked behind the bar, or dropped.
PopupAction popupAction(std::string_view address, const PopupRules& rules);

// The blocked address as the bar keeps it: a local address decoded and
// without its "file://" prefix.
std::string blockedPopupAddress(std::string_view address);
// "２．ポップアップを表示" is offered unless the address is an about: one.
bool canShowBlockedPopup(std::string_view address);
// The text of "１．URLを表示".
std::string blockedPopupInfo(std::string_view address);

inline constexpr std::string_view kPopupBarCaption = "  ポップアップがブロックされました。";
inline constexpr std::string_view kPopupInfoTitle = "ポップアップのURL情報";

}  // namespace corvane
