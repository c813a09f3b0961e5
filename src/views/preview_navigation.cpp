/*
 * Classifies addresses for the preview: the address it requests, what happens before each
 * top-level navigation, the status text for a hovered link, and new windows. Small helpers run
 * ASCII case-insensitive prefix and substring tests and cut out the last path segment.
 * previewNavigation checks its cases in a fixed order, so the site-data cancel and the
 * program-page markers come before the allow rules. The pop-up functions turn a blocked address
 * into the forms that the block bar keeps and shows.
 */
#include "views/preview_navigation.h"

#include "common/ascii.h"
#include "common/percent_encoding.h"
#include "platform/internal_pages.h"
#include "url/url_encoding.h"

namespace corvane {
namespace {

// Only the prefix-length head of s is lower-cased, so the prefix must be passed in lower case; a
// shorter s fails before substr runs.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && asciiLowerCopy(s.substr(0, prefix.size())) == prefix;
}

bool isWeb(std::string_view a) { return startsWithNoCase(a, "http://") || startsWithNoCase(a, "https://"); }

// A leading slash counts as local as well as any "file:" address.
bool isLocal(std::string_view a) { return a.starts_with('/') || startsWithNoCase(a, "file:"); }

// The last path segment, without query and fragment.
std::string_view lastSegment(std::string_view a) {
    // Example: "/a/b/?x#y" cuts to "/a/b/", whose last segment is empty; an address with no slash
    // is returned whole.
    a = a.substr(0, a.find_first_of("?#"));
    const std::size_t slash = a.find_last_of('/');
    return slash == std::string_view::npos ? a : a.substr(slash + 1);
}

bool containsNoCase(std::string_view s, std::string_view part) {
    return asciiLowerCopy(s).find(asciiLowerCopy(part)) != std::string::npos;
}

}  // namespace

std::string previewShowAddress(std::string_view address, std::string_view localIndex) {
    std::string a(address);
    // Example: "/site/docs/" becomes "/site/docs/" + localIndex, and an empty address becomes
    // localIndex alone; an address with a file name, or one starting with "http", is unchanged.
    if (!startsWithNoCase(a, "http") && lastSegment(a).empty()) a += localIndex;
    return a;
}

bool isBlankPage(std::string_view address) {
    return asciiLowerCopy(address) == "about:blank" || isInternalAddress(address);
}

PreviewNavigation previewNavigation(std::string_view address, const PreviewNavigationState& state) {
    using Kind = PreviewNavigation::Kind;
    // While site data loads, every navigation is cancelled before any other rule is checked.
    if (state.loadingSiteData) return {Kind::Cancel, {}};
    // The markers are matched anywhere in the address, and only on navigations from a page the
    // program wrote.
    if (state.fromProgramPage) {
        if (address.find("CORVX05X") != std::string_view::npos) return {Kind::OpenSettings, {}};
        if (address.find("CORVX06X") != std::string_view::npos) return {Kind::GoBack, {}};
    }
    // "javascript:" is matched anywhere in the address, not only as a scheme.
    if (isBlankPage(address) || startsWithNoCase(address, "about:") || isWeb(address) ||
        containsNoCase(address, "javascript:"))
        return {Kind::Allow, {}};
    // Any other scheme would be handed to the desktop by the engine.
    if (!isLocal(address)) return {Kind::Cancel, {}};
    // A dot in the last segment is read as a file name, so "/x/page.htm" loads as is while
    // "/x/dir" becomes a folder.
    if (lastSegment(address).find('.') != std::string_view::npos) return {Kind::Allow, {}};
    // A local folder: its index page instead of a listing.
    std::string folder(address);
    // The search starts at 1, so a "#" at position 0 is kept; "/x/dir#top" becomes "/x/dir/" +
    // localIndex.
    if (const std::size_t hash = folder.find('#', 1); hash != std::string::npos) folder.erase(hash);
    if (!folder.ends_with('/')) folder += '/';
    return {Kind::ShowLocalIndex, folder + state.localIndex};
}

std::string previewStatusText(std::string_view text) {
    // This exact text gives an empty status; any other text without a marker goes through
    // displayAddress.
    if (text == "完了") return {};
    if (text.find("CORVX05X") != std::string_view::npos) return "設定画面を表示します";
    if (text.find("CORVX06X") != std::string_view::npos) return "前ページに戻ります";
    return displayAddress(text);
}

bool isLinkStatus(std::string_view statusText) {
    // Only these five prefixes count as links, so a "javascript:" status or a bare path leaves the
    // link items off.
    for (std::string_view prefix : {"http://", "https://", "ftp://", "mailto:", "file://"})
        if (startsWithNoCase(statusText, prefix)) return true;
    return false;
}

PopupAction popupAction(std::string_view address, const PopupRules& rules) {
    // Blocking wins unless the user interacted since the last page; only then do the other rules
    // apply.
    if (rules.blocking && !rules.userAllowed) return PopupAction::Block;
    // With the option on, web and local addresses stay in the preview and the rest are dropped.
    // With it off, web addresses go elsewhere, local ones still stay, and the rest are dropped.
    if (rules.showInPreview) return isWeb(address) || isLocal(address) ? PopupAction::ShowInPreview : PopupAction::Drop;
    if (isWeb(address)) return PopupAction::OpenElsewhere;
    return isLocal(address) ? PopupAction::ShowInPreview : PopupAction::Drop;
}

std::string blockedPopupAddress(std::string_view address) {
    if (!isLocal(address)) return std::string(address);
    std::string_view path = address;
    for (std::string_view prefix : {"file://localhost/", "file:///", "file://"}) {
        if (startsWithNoCase(path, prefix)) {
            path.remove_prefix(prefix.size());
            // The root's separator belongs to the path.
            return "/" + percentDecode(path);
        }
    }
    // A local address without a "file:" prefix starts with "/" and is only decoded.
    return percentDecode(path);
}

// A substring test, so "about:" anywhere in the address hides the item.
bool canShowBlockedPopup(std::string_view address) { return !containsNoCase(address, "about:"); }

std::string blockedPopupInfo(std::string_view address) {
    // An empty or about: address gets the unknown-address text in front; any other address is the
    // info itself.
    if (address.empty() || containsNoCase(address, "about:")) return "URLは不明です " + std::string(address);
    return std::string(address);
}

}  // namespace corvane
