/*
 * Number helpers for display and rounding, built on std::to_chars and std::from_chars so that no
 * result depends on the process locale. Rounding works on decimal text: fixedText gives the
 * shortest text that reads back to the value, roundHalfEven rounds those digits by hand and parses
 * them back, and roundTwoStage chains two such roundings.
 */
#include "common/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace corvane {

namespace {

// Text that from_chars cannot read leaves the result at 0.
double parseDouble(std::string_view text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Exact-round-trip text in plain notation; to_chars keeps it
// independent of the process locale.
std::string fixedText(double value) {
    char buf[400];  // the widest double in plain notation has 310 integer digits
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string groupThousands(std::int64_t value) {
    return groupThousands(std::to_string(value));
}

std::string groupThousands(std::string_view digits) {
    std::string out;
    std::size_t p = 0;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) out += digits[p++];
    std::size_t end = p;
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9') ++end;
    const std::size_t count = end - p;
    for (std::size_t i = 0; i < count; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it; a sign is
        // copied first and the tail after the digits is kept, so "-1234567.89" becomes
        // "-1,234,567.89".
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[p + i];
    }
    out.append(digits.substr(end));
    return out;
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    decimals = std::max(decimals, 0);
    const std::string text = fixedText(std::fabs(value));
    const std::size_t dot = text.find('.');
    // No point means an integral value, and too few fraction digits leave nothing to round; either
    // way `rest` below would be empty.
    if (dot == std::string::npos || text.size() - dot - 1 <= static_cast<std::size_t>(decimals))
        return value;

    // Digits kept, without the point; the rest decides the rounding.
    std::string kept = text.substr(0, dot) + text.substr(dot + 1, decimals);
    const std::string_view rest = std::string_view(text).substr(dot + 1 + decimals);
    // Example 2.675 to two places: kept is "267" and rest is "5" with nothing beyond it. 7 is odd,
    // so it rounds up to "268" and reads back as 2.68, while 2.665 stays 2.66.
    bool up = rest[0] > '5';
    if (rest[0] == '5') {
        const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string_view::npos;
        up = beyondHalf || (kept.back() - '0') % 2 == 1;
    }
    if (up) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[i - 1];
        }
    }
    if (decimals > 0) kept.insert(kept.size() - decimals, ".");
    const double magnitude = parseDouble(kept);
    return value < 0 ? -magnitude : magnitude;
}

double roundTwoStage(double value) {
    // Example 1.01495: four places give 1.0150 (9 is odd), and two places then give 1.02 (1 is
    // odd), where one step to two places would give 1.01.
    return roundHalfEven(roundHalfEven(value, 4), 2);
}

std::string shortestDecimal(double value) {
    if (value == 0) return "0";  // no "-0"
    return fixedText(value);
}

std::string shortestDecimal(double value, int maxSignificant) {
    if (value == 0) return "0";
    if (!std::isfinite(value)) return fixedText(value);
    maxSignificant = std::clamp(maxSignificant, 1, 17);

    // Scientific form with the fewest digits that reads back exactly. No
    // form shorter than the library's shortest one reads back, so the
    // search starts there.
    char sci[64];
    std::to_chars_result r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    int shortest = 0;
    for (const char* p = sci; p != r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') ++shortest;
    // When no form of at most maxSignificant digits reads back, the loop ends without a break and
    // r keeps the maxSignificant-digit form, which to_chars has rounded.
    for (int digits = std::clamp(shortest, 1, maxSignificant); digits <= maxSignificant; ++digits) {
        r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, digits - 1);
        if (parseDouble(std::string_view(sci, r.ptr - sci)) == value) break;
    }
    const std::string_view s(sci, r.ptr - sci);

    // Rewrite "-d.ddde+XX" in plain notation.
    const std::size_t e = s.find('e');
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a "+" is stepped over while a "-" is parsed with
    // the digits: "1e-01" gives -1.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    const bool negative = s[0] == '-';
    std::string digits;
    for (char c : s.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            // Example "1.2345e+03" has four integer digits and becomes "1234" + "." + "5".
            out.append(digits, 0, intDigits);
            out += '.';
            out.append(digits, intDigits);
        }
    }
    return out;
}

}  // namespace corvane
