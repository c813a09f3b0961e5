/*
 * Helpers shared by the list views: tint colours, parsing of size and date texts for display and
 * sorting, address text helpers, status-bar texts, a case-folding collation, and ListLookup's
 * cache of model data that rebuild refreshes. All functions apart from rebuild only read their
 * arguments.
 */
#include "views/list_common.h"

#include <charconv>
#include <limits>

#include "common/numbers.h"
#include "sitedata/site_model.h"

namespace corvane {

Rgb tintColour(RowTint tint) {
    switch (tint) {
    case RowTint::Rose: return {255, 221, 221};
    case RowTint::Mint: return {221, 255, 221};
    case RowTint::Lavender: return {221, 221, 255};
    // None, and any value not listed, falls through to white.
    case RowTint::None: break;
    }
    return {255, 255, 255};
}

namespace {

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string groupedSize(std::string_view size) {
    // A non-numeric size, an empty one included, is shown unchanged.
    if (!allDigits(size)) return std::string(size);
    return groupThousands(size);
}

std::optional<std::int64_t> sizeValue(std::string_view size) {
    if (!allDigits(size)) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(size.data(), size.data() + size.size(), v);
    // A digit run too long for int64 fails in from_chars and gives nullopt instead of a wrapped
    // value.
    if (ec != std::errc() || p != size.data() + size.size()) return std::nullopt;
    return v;
}

std::optional<double> dateValue(std::string_view text, std::string_view number) {
    // Placeholder texts, and texts that start with '$', carry no date.
    if (text.empty() || text == "??" || text == "(no response)" || text == "(data corrupted)" ||
        text == "(unchecked)" || text.front() == '$')
        return std::nullopt;
    // Rows made during a crawl keep the data file's "*" before the day count.
    if (number.starts_with('*')) number.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // An empty number, or one with trailing characters, is not a date.
    if (number.empty() || ec != std::errc() || p != number.data() + number.size()) return std::nullopt;
    return v;
}

bool isMixedContent(std::string_view address, std::string_view referrer) {
    // Only an http address referred to from an https page counts.
    return address.starts_with("http://") && referrer.starts_with("https://");
}

std::string withoutDefaultMark(std::string_view address) {
    // When the mark is absent, find gives npos and substr keeps the whole address.
    return std::string(address.substr(0, address.find("[default]")));
}

std::string lastSegmentExtension(std::string_view address) {
    // "a/b.tar.gz?x" becomes "b.tar.gz" and gives ".gz"; a last segment without a dot gives an
    // empty string, even if a directory name has one.
    address = address.substr(0, address.find_first_of("?#"));
    if (auto slash = address.rfind('/'); slash != std::string_view::npos) address.remove_prefix(slash + 1);
    auto dot = address.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(address.substr(dot));
}

std::string listPositionText(std::optional<std::size_t> focusedRow, std::size_t count) {
    // A focused row at or past count falls back to the total count.
    if (focusedRow && *focusedRow < count) return std::to_string(*focusedRow + 1) + "/" + std::to_string(count);
    return std::to_string(count) + "個のデータ";
}

std::string selectedCountText(std::size_t selected) {
    return selected == 0 ? std::string() : std::to_string(selected) + "個のデータを選択";
}

std::string collationKey(std::string_view text) {
    // Letters first without their case, so "a" < "A" < "b"; then the cases,
    // lower before upper; everything else by code point (UTF-8 byte order).
    std::string key;
    key.reserve(text.size() * 2 + 1);
    std::string cases;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            key += static_cast<char>(c - 'A' + 'a');
            cases += '\x02';
        } else {
            if (c >= 'a' && c <= 'z') cases += '\x01';
            key += c;
        }
    }
    // "a" keys as "a\0\x01", "A" as "a\0\x02" and "b" as "b\0\x01", so a < A < b. The '\0' keeps
    // the folded text ahead of the case bytes in the comparison.
    key += '\0';
    key += cases;
    return key;
}

int compareCollated(std::string_view a, std::string_view b) {
    const int r = collationKey(a).compare(collationKey(b));
    // Reduces the result of compare to exactly -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void ListLookup::rebuild(const SiteModel& model) {
    // Cleared first so targets from an earlier model do not remain.
    redirectTargets_.clear();
    for (const std::string& t : model.redirectTargets()) redirectTargets_.insert(t);
    startAddress_ = model.identity.startAddress;
    // Reset first, so a model without an "Erratum" icon leaves none set.
    erratumIcon_.reset();
    if (auto i = model.iconNames.indexOf("Erratum")) erratumIcon_ = static_cast<std::int32_t>(*i);
}

}  // namespace corvane
