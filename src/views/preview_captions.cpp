/*
 * Produces the preview's texts: tab captions, hints, history drop-down items, zoom values and the
 * places to look for a site icon. Addresses lose everything from the search mark on. Every text
 * that goes into a caption or menu item has each "&" doubled by literalMnemonic, so no mnemonic is
 * made from it. historyItems filters and numbers a travel log, and siteIconCandidates walks a
 * page's folders up to the host's root.
 */
#include "views/preview_captions.h"

#include <algorithm>

#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "views/preview_navigation.h"

namespace corvane {
namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // Searching resumes after the inserted text, so replacing "&" with "&&" does not loop over the
    // new ampersands.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

constexpr std::string_view kSearchMark = "#corvx_search";
constexpr std::string_view kWelcomeTitle = "Welcome to Corvane";
// A suffix in a history title that marks the entry as a home page; it and everything after it is
// removed from the title.
constexpr std::string_view kHomeMark = " $$$$Home";

}  // namespace

const std::array<EncodingItem, 18> kEncodings{{
    {"自動選択", kAutoEncoding},
    {"日本語（シフト JIS）", "shift_jis"},
    {"日本語（EUC）", "euc-jp"},
    {"日本語（JIS）", "iso-2022-jp"},
    {"Unicode（UTF-8）", "utf-8"},
    {"西ヨーロッパ言語(ISO)", "iso-8859-1"},
    {"中央ヨーロッパ言語 (ISO)", "ISO-8859-2"},
    {"キリル言語 (ISO)", "iso-8859-5"},
    {"バルト言語 (ISO)", "ISO-8859-4"},
    {"韓国語 (ISO)", "iso-2022-kr"},
    {"韓国語 (EUC)", "EUC-KR"},
    {"繁体字中国語 (Big5)", "big5"},
    {"簡体字中国語 (GB2312)", "gb2312"},
    {"アラビア語 (ISO)", "ISO-8859-6"},
    {"ギリシャ語 (ISO)", "ISO-8859-7"},
    {"トルコ語 (ISO)", "ISO-8859-9"},
    {"タイ語 (Windows)", "windows-874"},
    {"ベトナム語 (Windows)", "Windows-1258"},
}};

std::string literalMnemonic(std::string_view text) {
    std::string s(text);
    replaceAll(s, "&", "&&");
    return s;
}

// With no mark, find returns npos and the whole address is kept.
std::string_view withoutSearchMark(std::string_view address) { return address.substr(0, address.find(kSearchMark)); }

std::string previewPageAddress(std::string_view browserAddress) {
    const std::string display = displayAddress(browserAddress);
    return encodeAddress(withoutSearchMark(display));
}

std::string previewTabCaption(std::string_view title, std::string_view pageAddress) {
    if (title == "about:blank") return "空白ページ";
    if (title.empty()) return literalMnemonic(pageAddress);
    std::string caption(title);
    // "|" becomes the full-width "｜" in the caption.
    replaceAll(caption, "|", "｜");
    return literalMnemonic(caption);
}

std::string pageMenuHint(std::string_view title, std::string_view caption, bool hasFrames) {
    std::string hint;
    if (!title.empty()) hint = "“" + std::string(title) + "”\n";
    hint += std::string(caption) + "\n";
    hint += hasFrames ? "（このページは複数のフレームで構成されています。詳細はここをクリック）"
                      : "（クリックするとサブメニューが表示されます）";
    return hint;
}

std::vector<HistoryItem> historyItems(const std::vector<BrowserHistoryEntry>& log) {
    std::vector<HistoryItem> items;
    // i counts log entries read, including skipped ones, while items stops at kHistoryLength.
    for (std::size_t i = 0; i < log.size() && items.size() < kHistoryLength; ++i) {
        const BrowserHistoryEntry& e = log[i];
        if (isBlankPage(e.address) || e.title == kWelcomeTitle) continue;
        HistoryItem item;
        item.title = e.title;
        // The search starts at 1, so a mark at the very start is not cut and the title never
        // becomes empty this way.
        if (const std::size_t home = item.title.find(kHomeMark, 1); home != std::string::npos) {
            item.title.erase(home);
            item.home = true;
        }
        // The number is the item's place among those kept, such as "&3 Title", which makes its
        // digit the mnemonic.
        item.text = "&" + std::to_string(items.size() + 1) + " " + literalMnemonic(item.title);
        item.hint = std::string(withoutSearchMark(e.address));
        // steps is the position in the log, so skipped entries still count as steps to travel.
        item.steps = static_cast<int>(i + 1);
        items.push_back(std::move(item));
    }
    return items;
}

std::string backHint(const std::vector<HistoryItem>& back) {
    return back.empty() ? "戻る" : back.front().title + " に戻る";
}

std::string forwardHint(const std::vector<HistoryItem>& forward) {
    return forward.empty() ? "進む" : forward.front().title + " に進む";
}

int zoomChoice(int percent) { return std::clamp(percent, kMinZoom, kMaxZoom); }

int zoomStep(int current, int step) { return zoomChoice(current + step); }

std::string zoomCaption(int percent) { return std::to_string(percent) + "%"; }

std::string frameItemCaption(std::string_view name, std::string_view address) {
    return "[" + std::string(name) + "] " + displayAddress(address);
}

std::vector<std::string> siteIconCandidates(std::string_view pageAddress, std::string_view shortcutIcon) {
    std::vector<std::string> candidates;
    if (!isWebAddress(pageAddress)) return candidates;
    if (!shortcutIcon.empty()) candidates.emplace_back(shortcutIcon);
    const std::string root = siteRootOf(pageAddress);
    if (root.empty()) return candidates;
    // The query and fragment are cut off before the folders are found.
    std::string_view path = pageAddress.substr(0, pageAddress.find_first_of("?#"));
    // From the page's folder up to the host's root.
    for (std::size_t slash = path.find_last_of('/'); slash != std::string_view::npos && slash + 1 >= root.size();
         slash = slash == 0 ? std::string_view::npos : path.find_last_of('/', slash - 1)) {
        candidates.push_back(std::string(path.substr(0, slash + 1)) + "favicon.ico");
        if (slash + 1 == root.size()) break;
    }
    return candidates;
}

}  // namespace corvane
