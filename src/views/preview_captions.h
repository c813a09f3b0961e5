#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser.h"

// The preview's texts: captions and hints of the tab and its buttons, the
// history drop-downs, zoom, text size and encoding menus, frame items and
// where the page's site icon is looked for.
namespace corvane {

// A text for a caption or menu item with every "&" shown as itself.
std::string literalMnemonic(std::string_view text);

// The page's address as the preview keeps it: in display form, cut before
// "#corvx_search", then encoded again.
std::string previewPageAddress(std::string_view browserAddress);
// An address cut before "#corvx_search".
std::string_view withoutSearchMark(std::string_view address);

// The tab caption: the title with "|" as "｜", "空白ページ" for
// "about:blank", the address when there is no title.
std::string previewTabCaption(std::string_view title, std::string_view pageAddress);

// The page menu button's hint.
std::string pageMenuHint(std::string_view title, std::string_view caption, bool hasFrames);

// --- History -------------------------------------------------------------

struct HistoryItem {
    std::string title;
    std::string text;  // "&" + index + " " + title, "&" in the title kept
    std::string hint;  // the address without the search mark
    bool home = false; // the title marked a home page
    int steps = 0;     // how far the travel log moves to reach it
};

inline constexpr std::size_t kHistoryLength = 10;

// One direction of the travel log, nearest entry first, as its drop-down
// lists it: blank and program pages and the welcome page are left out,
// at most ten entries.
std::vector<HistoryItem> historyItems(const std::vector<BrowserHistoryEntry>& log);

// "戻る" / title + " に戻る", "進む" / title + " に進む".
std::string backHint(const std::vector<HistoryItem>& back);
std::string forwardHint(const std::vector<HistoryItem>& forward);

// --- Zoom, text size, encoding -----------------------------------------

inline constexpr int kMinZoom = 25;
inline constexpr int kMaxZoom = 500;
inline constexpr std::array<int, 7> kZoomChoices{50, 80, 90, 100, 130, 160, 200};

// A fixed value or a step of -10 / +10 from the current one, kept within
// 25-500 %.
int zoomChoice(int percent);
int zoomStep(int current, int step);
std::string zoomCaption(int percent);

struct TextSizeItem {
    std::string_view caption;
    int size;  // 0 (smallest) to 4 (largest)
};
inline constexpr std::array<TextSizeItem, 5> kTextSizes{{
    {"最大(&G)", 4}, {"大(&L)", 3}, {"中(&M)", 2}, {"小(&S)", 1}, {"最小(&A)", 0}}};

struct EncodingItem {
    std::string_view caption;
    std::string_view charset;
};
inline constexpr std::string_view kAutoEncoding = "_autodetect_all";
extern const std::array<EncodingItem, 18> kEncodings;

// --- Frames and the site icon ------------------------------------------

// "[" + name + "] " + address in display form.
std::string frameItemCaption(std::string_view name, std::string_view address);

inline constexpr std::string_view kFrameLabelTitleSuffix = "  クリックするとこのフレームだけを取り出せます";

// Where the tab's site icon is looked for, in order: the page's shortcut
// icon (resolved by the caller), then "favicon.ico" in the page's folder and
// each parent up to the host. Web pages only.
std::vector<std::string> siteIconCandidates(std::string_view pageAddress, std::string_view shortcutIcon);

// The script giving the href of the page's first LINK element whose rel
// is "shortcut icon" (any case), resolved by the engine; empty when none.
inline constexpr std::string_view kShortcutIconScript =
    "(function(){var l=document.getElementsByTagName('LINK');for(var i=0;i<l.length;++i){"
    "var r=(l[i].getAttribute('rel')||'').toUpperCase();if(r==='SHORTCUT ICON'&&l[i].getAttribute('href'))"
    "return l[i].href;}return '';})()";

}  // namespace corvane
