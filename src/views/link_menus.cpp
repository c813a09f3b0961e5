/*
 * Builds the menus of linking pages. linkFromMenu runs findLinkingPages with the style's item cap,
 * then either turns the pages into menu items through linkMenuItems or picks the prompt to show
 * from the failure. Each item gets an accelerator from its position, a caption in display form,
 * and sub-commands that depend on whether it is a marked redirect origin. linkMenuFindText strips
 * "[default]" from the address that the source search looks for.
 */
#include "views/link_menus.h"

#include <algorithm>

#include "url/url_encoding.h"

namespace corvane {

// 36 is the number of accelerators "(&0)" to "(&Z)", so with either cap every item receives one.
std::size_t linkMenuLimit(LinkMenuStyle style) { return style == LinkMenuStyle::Submenu ? 35 : 36; }

std::string linkMenuAccelerator(std::size_t index) {
    char c;
    // Index 12 gives 'A' + 2 = 'C', so "(&C) "; index 36 and above get no accelerator at all.
    if (index < 10) c = static_cast<char>('0' + index);
    else if (index < 36) c = static_cast<char>('A' + (index - 10));
    else return {};
    std::string text = "(&";
    text += c;
    text += ") ";
    return text;
}

std::vector<LinkMenuItem> linkMenuItems(const std::vector<LinkingPage>& pages, LinkMenuStyle style) {
    std::vector<LinkMenuItem> items;
    const std::size_t n = std::min(pages.size(), linkMenuLimit(style));
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& page = pages[i];
        LinkMenuItem item;
        const std::string shown = displayAddress(page.address);
        item.accelerator = linkMenuAccelerator(i);
        item.shown = shown;
        item.caption = item.accelerator + shown;
        item.address = page.address;
        // Only the submenu marks redirect origins. A marked item copies the encoded address and
        // offers show-redirect and copy instead of open, search and copy.
        const bool marked = style == LinkMenuStyle::Submenu && page.redirect;
        item.checked = marked;
        item.copyText = marked ? page.address : shown;
        if (marked) {
            item.subItems = {{std::string(kMenuRedirectCaption), LinkMenuCommand::ShowRedirect},
                             {std::string(kMenuCopyCaption), LinkMenuCommand::CopyAddress}};
        } else {
            item.subItems = {{std::string(kMenuOpenCaption), LinkMenuCommand::Open},
                             {std::string(kMenuSearchCaption), LinkMenuCommand::SearchInSource},
                             {std::string(kMenuCopyCaption), LinkMenuCommand::CopyAddress}};
        }
        items.push_back(std::move(item));
    }
    return items;
}

LinkMenuOutcome linkFromMenu(const SiteModel& model, std::string_view address, LinkMenuStyle style) {
    LinkMenuOutcome out;
    LinkFromOptions options;
    options.limit = linkMenuLimit(style);
    // The limit ends the scan early, so result.pages never holds more than the menu can show.
    const LinkFromResult result = findLinkingPages(model, address, options);
    out.address = result.address;
    // Built once because NotInTargets, CopyFailed and NoLinkData can all show it.
    const PromptRequest errorBox{std::string(kLinkErrorText), std::string(kLinkErrorCaption), PromptIcon::Error,
                                 PromptButtons::Ok};
    if (!result.failure) {
        out.items = linkMenuItems(result.pages, style);
        return out;
    }
    switch (*result.failure) {
        case LinkLookupFailure::NotInTargets:
            // The start address is normalised the same way as result.address (no fragment cut,
            // "[default]" removed, encoded) so the two compare equal. An empty start address is
            // skipped.
            if (!model.identity.startAddress.empty() &&
                linkDataAddress(model.identity.startAddress, false) == result.address) {
                out.message = PromptRequest{std::string(kNoLinkingPageText), {}, PromptIcon::Information,
                                            PromptButtons::Ok};
                out.openLinkFromWindow = true;
            } else {
                out.message = errorBox;
            }
            break;
        case LinkLookupFailure::CopyFailed:
        case LinkLookupFailure::NoLinkData:
            out.message = errorBox;
            break;
        // These failures give neither items nor a message, so the caller gets an empty menu.
        case LinkLookupFailure::MapEmpty:
        case LinkLookupFailure::ScanError:
        case LinkLookupFailure::NoOccurrence:
            break;
    }
    return out;
}

std::string linkMenuFindText(std::string_view address) {
    if (const auto mark = address.find("[default]"); mark != std::string_view::npos) address = address.substr(0, mark);
    return std::string(address);
}

}  // namespace corvane
