#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// What the five result lists share: colours as roles, column descriptions,
// number and date forms, and the look-ups that colour a row.
namespace corvane {

class SiteModel;

// The text colour of a cell; the window maps each to a real colour.
enum class CellColour { Normal, Red, Grey, Blue, Teal, Navy, Green };

// The stripe colour of a list's even rows (first, third, ...).
enum class RowTint {
    None,
    Rose,      // RGB(255, 221, 221): pages, external links
    Mint,      // RGB(221, 255, 221): resources, redirects
    Lavender,  // RGB(221, 221, 255): errors
};
struct Rgb {
    int r, g, b;
};
Rgb tintColour(RowTint tint);

struct ColumnInfo {
    const char* caption;
    int width;
    bool rightAligned = false;
    bool hidden = false;    // never shown
    bool metadata = false;  // shown only while metadata display is on
};

// The text of a cell that has none.
inline constexpr std::string_view kNoCellText = " - ";

// Sizes with a "," every three digits when the text is a number; anything
// else (for example "??") stays as stored.
std::string groupedSize(std::string_view size);
// The size as a number for sorting; nullopt when the text is not a number.
std::optional<std::int64_t> sizeValue(std::string_view size);
// The date number for sorting; nullopt for the markers of a missing date
// ("??", empty, "(no response)", "(data corrupted)", "(unchecked)", "$...").
std::optional<double> dateValue(std::string_view dateText, std::string_view dateNumber);

// A page or file fetched over plain HTTP from a page served over HTTPS.
bool isMixedContent(std::string_view address, std::string_view referrer);
// The address with "[default]" and everything after it removed.
std::string withoutDefaultMark(std::string_view address);
// The extension (".css") of the last path segment, without query and
// fragment; empty when the segment has none.
std::string lastSegmentExtension(std::string_view address);

// The nearest row before (findRowUp) or after (findRowDown) the focused one
// that `match` accepts; without a focused row the search starts at the end
// or at the start.
template <class Match>
std::optional<std::size_t> findRowUp(std::size_t count, std::optional<std::size_t> focusedRow, Match match) {
    std::size_t row = focusedRow && *focusedRow < count ? *focusedRow : count;
    while (row > 0) {
        --row;
        if (match(row)) return row;
    }
    return std::nullopt;
}

template <class Match>
std::optional<std::size_t> findRowDown(std::size_t count, std::optional<std::size_t> focusedRow, Match match) {
    for (std::size_t row = focusedRow && *focusedRow < count ? *focusedRow + 1 : 0; row < count; ++row)
        if (match(row)) return row;
    return std::nullopt;
}

// Status bar texts of a list: "3/120" for the focused row, else "120個のデータ".
std::string listPositionText(std::optional<std::size_t> focusedRow, std::size_t count);
// "", "1個のデータを選択", "5個のデータを選択".
std::string selectedCountText(std::size_t selected);

// The order of texts in the lists, as a byte string key: letters compare
// without case first ("a" < "A" < "b"), then lower case before upper case;
// other characters (kana, kanji, digits, signs) by code point. It is the
// same under every locale and costs one pass over the text: the C library's
// collation of a Japanese locale needs about a second for 100,000 titles.
std::string collationKey(std::string_view text);
int compareCollated(std::string_view a, std::string_view b);

// The sets the colours look up, built from a site model and kept current
// while rows arrive.
class ListLookup {
public:
    ListLookup() = default;
    explicit ListLookup(const SiteModel& model) { rebuild(model); }
    void rebuild(const SiteModel& model);
    void addRedirectTarget(std::string_view target) { redirectTargets_.emplace(target); }

    bool isRedirectTarget(std::string_view address) const {
        return redirectTargets_.count(std::string(address)) > 0;
    }
    const std::string& startAddress() const { return startAddress_; }
    void setStartAddress(std::string address) { startAddress_ = std::move(address); }
    // The icon index named "Erratum", the mark of a failed external link.
    std::optional<std::int32_t> erratumIcon() const { return erratumIcon_; }
    void setErratumIcon(std::optional<std::int32_t> icon) { erratumIcon_ = icon; }

private:
    std::unordered_set<std::string> redirectTargets_;
    std::string startAddress_;
    std::optional<std::int32_t> erratumIcon_;
};

}  // namespace corvane
