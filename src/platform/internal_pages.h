#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "common/html_escape.h"

// Pages the program writes itself (start page, previews, reports) are shown
// under an address of their own scheme. A marker link ("CORVX01X",
// "CORVX03X" + name + "zzz" ...) is a command only when both the page that
// shows it and the resolved target are such addresses; the same text in a
// crawled page resolves against the crawled address and stays a link.
namespace corvane {

inline constexpr std::string_view kInternalScheme = "corvane";
// The host of program pages; markers resolve against it.
inline constexpr std::string_view kInternalPagePrefix = "corvane://page/";

// Link schemes that program pages use for commands ("Image:" + address,
// "ppp:" + page ...). The engine knows them, so that a click on one is
// offered to the page's owner and never handed to the desktop; nothing is
// ever loaded from them.
inline constexpr std::string_view kCommandSchemes[] = {"image", "ppp", "root"};

// The address under which program page number `serial` is shown.
std::string internalPageAddress(unsigned serial);
bool isInternalAddress(std::string_view address);

// The marker of a navigation from `currentPage` to `target` (percent
// escapes decoded), or nullopt when it is an ordinary navigation.
std::optional<std::string> internalMarker(std::string_view currentPage, std::string_view target);

// Percent-escapes every byte outside the unreserved set, for a name inside a marker.
std::string markerEscape(std::string_view text);

}  // namespace corvane
