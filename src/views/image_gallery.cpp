/*
 * Builds the images tab's HTML pages and reads back the links on them. imageList gathers the image
 * resources in sorted order. galleryPageHtml cuts that list into pages of kGalleryPageSize, laid
 * out as rows of kGalleryRowSize thumbnails, each with a caption row below, between two copies of
 * the pager. Each link it writes carries a marker from kMarkers, which galleryLinkAction and
 * galleryStatusText find again to turn a clicked or hovered link into an action or a text. Local
 * paths are escaped on the way out and decoded on the way back.
 */
#include "views/image_gallery.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "common/commatext.h"
#include "common/html_escape.h"
#include "common/numbers.h"
#include "common/percent_encoding.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "views/folder_view_texts.h"

namespace corvane {
namespace {

// A name of up to kNameLimit characters is shown whole; one of 19 or more keeps its first kNameCut
// characters plus "...".
constexpr std::size_t kNameCut = 16;
constexpr std::size_t kNameLimit = 18;

// A UTF-8 continuation byte has the bit pattern 10xxxxxx and every other byte starts a character,
// so skipping these counts characters rather than bytes.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The first `count` characters; never ends inside a multi-byte one.
std::string_view leadingCharacters(std::string_view text, std::size_t count) {
    // Stops at the first byte of character count + 1, so the cut falls on a character boundary:
    // for "あいう" (3 bytes each) and count 2 it returns the first 6 bytes. A text of count or fewer
    // characters comes back whole.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i])) continue;
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

std::string grouped(std::size_t n) { return groupThousands(static_cast<std::int64_t>(n)); }

// Local paths go into links escaped segment by segment, so that the decoding
// of a clicked link gives back exactly the stored path.
std::string escapedPath(std::string_view path) {
    std::string out;
    out.reserve(path.size() + path.size() / 2);
    // When no "/" is left, find gives npos and substr takes the rest, so the last segment is
    // escaped too and the loop ends; the slashes themselves stay unescaped.
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        out += percentEncodeUnreserved(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

// The address as a gallery link carries it after its marker.
std::string linkedAddress(std::string_view address) {
    return isLocalPath(address) ? escapedPath(address) : std::string(address);
}

std::string imageSource(std::string_view address) {
    return isLocalPath(address) ? "file://" + escapedPath(address) : std::string(address);
}

// A local path is shown as it is: its "%" is no escape.
std::string shownAddress(std::string_view address) {
    return isWebAddress(address) ? displayAddress(address) : std::string(address);
}

std::string dateCaption(std::string_view date) {
    return date.empty() || date.starts_with('$') ? std::string("-") : std::string(date);
}

std::string pageLink(std::size_t number, std::string_view text) {
    return "<A href=\"ppp:" + std::to_string(number) + "\">" + std::string(text) + "</A>";
}

std::string navigationLink(std::size_t number, std::string_view text) {
    return "<A class=\"noline\" href=\"ppp:" + std::to_string(number) + "\">" + std::string(text) + "</A>";
}

// Pages are numbered from 1 in links and texts; `page` counts from 0.
std::string pager(std::size_t page, std::size_t pages) {
    // Example: page 13 of 25 (the 14th page) gives first and previous links to pages 1 and 13,
    // "～10 |" linking page 10, the numbers 11 to 20 with 14 in bold, "| 21～", then next and last
    // links to 15 and 25.
    std::vector<std::string> items;
    if (page > 0) {
        items.push_back(navigationLink(1, "⏮先頭へ"));
        items.push_back(navigationLink(page, "⏪前へ"));
    }
    const std::size_t group = page / 10 * 10;
    if (page >= 10) items.push_back(pageLink(group, "～" + std::to_string(group)) + " |");
    for (std::size_t n = group + 1; n <= std::min(group + 10, pages); ++n)
        items.push_back(n == page + 1 ? "<B>" + std::to_string(n) + "</B>" : pageLink(n, std::to_string(n)));
    if (group + 11 <= pages) items.push_back("| " + pageLink(group + 11, std::to_string(group + 11) + "～"));
    if (page + 1 < pages) {
        items.push_back(navigationLink(page + 2, "次へ⏩"));
        items.push_back(navigationLink(pages, "末尾へ⏭"));
    }
    std::string t = "<DIV align=\"right\">";
    for (std::size_t i = 0; i < items.size(); ++i) t += (i ? " " : "") + items[i];
    t += "</DIV>\n";
    return t;
}

std::string thumbnailCell(const GalleryImage* image) {
    // A null image gives a blank cell, so every row keeps its full count of columns.
    if (!image) return "<TD width=\"200\">&nbsp;</TD>";
    return "<TD width=\"200\"><A href=\"" + htmlEscape("Image:" + linkedAddress(image->address)) + "\"><IMG src=\"" +
           htmlEscape(imageSource(image->address)) + "\" width=\"100\" alt=\"" +
           htmlEscape(shownAddress(image->address)) + "\"></A></TD>";
}

std::string captionCell(const GalleryImage* image) {
    if (!image) return "<TD>&nbsp;</TD>";
    const std::string linked = linkedAddress(image->address);
    return "<TD><A href=\"" + htmlEscape("Image:" + linked) + "\">" + htmlEscape(galleryImageName(image->address)) +
           "</A><BR><BR><SMALL>" + htmlEscape(dateCaption(image->date)) + "</SMALL><BR>" +
           htmlEscape(gallerySizeText(image->size)) + "<BR><A href=\"" + htmlEscape("root:" + linked) +
           "\">画像元ページへ</A><BR><BR><BR></TD>";
}

constexpr std::string_view kHead =
    "<HTML lang=\"ja\">\n"
    "<HEAD>\n"
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
    "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\n"
    "<TITLE>イメージ一覧</TITLE>\n"
    "<STYLE>\n"
    "BODY {font-family:'MS PGothic';line-height:120%;background-color:#ffffff;}\n"
    "A.noline {text-decoration:none;}\n"
    "TD {font-size: 80%;}\n"
    "HR {background-color:fuchsia;border:none;height:1px;width:100%;}\n"
    // Tall images are capped here rather than measured by a script and reloaded.
    "IMG {max-height:400px;object-fit:contain;}\n"
    "</STYLE>\n"
    "</HEAD>\n"
    "<BODY>\n"
    "<DIV align=\"left\" style=\"margin-left: 10; font-size: 80%; margin-bottom: 0%;\">\n";

constexpr std::string_view kReloadHint =
    "　　　　<SPAN>画像が歪んで表示されるときは<A href=\"ppp-ref\">再読み込み</A>してください。</SPAN></DIV>\n";

constexpr std::string_view kNote =
    "<DIV style=\"margin: 5%;\">※注意：画像は、画像元ページへの埋め込みでなく、ページからリンクされたファイルの場合があります。"
    "<BR>また、CSS (Cascading Style Sheet) からのリンクの場合もあります。</DIV>\n"
    "</BODY></HTML>\n";

enum class Marker { None, Reload, Image, Page, SourcePage };

struct FoundMarker {
    Marker marker = Marker::None;
    std::string_view rest;  // what follows the marker
};

// The gallery's markers in the order that settles a tie.
constexpr std::array<std::pair<std::string_view, Marker>, 4> kMarkers = {{
    {"ppp-ref", Marker::Reload},
    {"mage:", Marker::Image},
    {"ppp:", Marker::Page},
    {"root:", Marker::SourcePage},
}};

// Keeps the marker found at the smallest position. A missing marker gives npos and never replaces,
// and only a strictly smaller position replaces, so an equal position keeps the earlier table
// entry. Example: "Image:a/root:b" gives Image with rest "a/root:b".
FoundMarker findMarker(std::string_view link) {
    FoundMarker found;
    std::size_t first = std::string_view::npos;
    for (const auto& [text, marker] : kMarkers) {
        const std::size_t at = link.find(text);
        if (at < first) {
            first = at;
            found = {marker, link.substr(at + text.size())};
        }
    }
    return found;
}

// A web address stays as it is; anything else arrives with escapes.
std::string clickedAddress(std::string_view rest) {
    return isWebAddress(rest) ? std::string(rest) : percentDecode(rest);
}

}  // namespace

std::vector<GalleryImage> imageList(const SiteModel& model) {
    // Sorting the (key, index) pairs orders by comma text first and by resource position when keys
    // are equal.
    std::vector<std::pair<std::string, std::size_t>> keyed;
    const auto& resources = model.resources();
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const ResourceEntry& r = resources[i];
        if (r.type.find("image/") == std::string::npos) continue;
        keyed.emplace_back(joinCommaText({r.address, r.date, r.size}), i);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<GalleryImage> images;
    images.reserve(keyed.size());
    for (const auto& [key, i] : keyed) images.push_back({resources[i].address, resources[i].date, resources[i].size});
    return images;
}

std::size_t galleryPageCount(std::size_t images) {
    // Rounds up: 41 images give 2 full pages plus 1, so 3; 0 images give 0.
    return images / kGalleryPageSize + (images % kGalleryPageSize ? 1 : 0);
}

std::string galleryImageName(std::string_view address) {
    const std::string_view file = fileName(address);
    // A web file name is put into display form, a local one is used as it is. An address with no
    // file name, such as one ending in "/", falls back to the whole address as shown.
    std::string name = isWebAddress(address) ? displayAddress(file) : std::string(file);
    if (name.empty()) name = shownAddress(address);
    if (characterCount(name) <= kNameLimit) return name;
    return std::string(leadingCharacters(name, kNameCut)) + "...";
}

std::string gallerySizeText(std::string_view size) {
    // The properties' size text holds both forms: "1,536 バイト (1.5KB)".
    constexpr std::string_view kBytes = " バイト";
    const std::string hint = sizeHintText(size);
    // Takes what lies between " (" and the final ")", so "1,536 バイト (1.5KB)" gives "1.5KB"; "1,023
    // バイト" gives "1,023bytes"; anything else, such as "不明", gives "-".
    if (const std::size_t open = hint.find(" ("); open != std::string::npos)
        return hint.substr(open + 2, hint.size() - open - 3);
    if (hint.ends_with(kBytes)) return hint.substr(0, hint.size() - kBytes.size()) + "bytes";
    return "-";
}

std::string galleryPageHtml(const std::vector<GalleryImage>& images, std::size_t page) {
    const std::size_t n = images.size();
    const std::size_t pages = galleryPageCount(n);
    if (pages == 0) return {};
    // pages is at least 1 here, so pages - 1 cannot wrap.
    page = std::min(page, pages - 1);
    const std::size_t first = page * kGalleryPageSize;
    const std::size_t last = std::min(first + kGalleryPageSize, n);

    std::string t(kHead);
    t += grouped(n) + "件中" + grouped(first + 1) + "～" + grouped(last) + "件を表示";
    t += kReloadHint;
    const std::string pagerText = pager(page, pages);
    t += pagerText;
    t += "<TABLE width=\"90%\" align=\"center\">\n";
    // Rows cover a whole page, not just up to last: with 23 images, page 1 writes 5 rows of 4,
    // where the row from 20 holds images 20 to 22 and one blank cell and the other four rows are
    // blank.
    for (std::size_t row = first; row < first + kGalleryPageSize; row += kGalleryRowSize) {
        const auto at = [&](std::size_t i) { return i < last ? &images[i] : nullptr; };
        t += "<TR>";
        for (std::size_t i = row; i < row + kGalleryRowSize; ++i) t += thumbnailCell(at(i));
        t += "</TR>\n<TR valign=\"top\">";
        for (std::size_t i = row; i < row + kGalleryRowSize; ++i) t += captionCell(at(i));
        t += "</TR>\n";
    }
    t += "</TABLE>\n";
    t += pagerText;
    t += kNote;
    return t;
}

GalleryLinkAction galleryLinkAction(std::string_view link) {
    const FoundMarker found = findMarker(link);
    GalleryLinkAction action;
    switch (found.marker) {
    case Marker::None: break;
    case Marker::Reload: action.kind = GalleryLinkAction::Kind::Reload; break;
    case Marker::Image:
        action.kind = GalleryLinkAction::Kind::ShowImage;
        action.address = clickedAddress(found.rest);
        break;
    case Marker::Page: {
        std::size_t number = 0;
        const auto [end, ec] = std::from_chars(found.rest.data(), found.rest.data() + found.rest.size(), number);
        // The whole rest must be a decimal number of at least 1, as links count pages from 1;
        // "ppp:0", "ppp:" or "ppp:3x" leave the action at None.
        if (ec == std::errc() && end == found.rest.data() + found.rest.size() && number > 0) {
            action.kind = GalleryLinkAction::Kind::ShowPage;
            action.page = number - 1;
        }
        break;
    }
    case Marker::SourcePage:
        action.kind = GalleryLinkAction::Kind::ShowSourcePage;
        action.address = isWebAddress(found.rest) ? std::string(found.rest) : localPathOf(percentDecode(found.rest));
        break;
    }
    return action;
}

std::string galleryStatusText(std::string_view link) {
    const FoundMarker found = findMarker(link);
    switch (found.marker) {
    // A link without a gallery marker is an ordinary address and is shown unchanged; reload, page
    // and source-page links show nothing.
    case Marker::None: return std::string(link);
    case Marker::Image: return shownAddress(clickedAddress(found.rest));
    default: return {};
    }
}

}  // namespace corvane
