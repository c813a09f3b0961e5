#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The small value forms that the lines of the site data files are made of.
namespace corvane {

// Link numbers: upper-case hexadecimal, at least six digits ("00001F").
std::string formatLinkNumber(std::size_t n);
// The same form, appended to `out`.
void appendLinkNumber(std::string& out, std::size_t n);
// Hexadecimal digits of either case, at least one; nullopt otherwise.
std::optional<std::size_t> parseLinkNumber(std::string_view text);

// Icon index: a decimal integer; nullopt for anything else.
std::optional<int> parseIconIndex(std::string_view text);

// Date fields: "*" + day count, "$" + digest, "??".
inline constexpr std::string_view kUnknownField = "??";

struct DateField {
    enum class Kind {
        Empty,    // resources listed without a request
        Day,      // "*" and a day count
        Digest,   // "$" and a checksum or SHA-1
        Unknown,  // "??"
        Other,    // anything else: an older plain date text
    };
    Kind kind = Kind::Empty;
    double day = 0;    // Day only
    std::string text;  // Digest: the digest; Other: the whole field
};

std::string dayDateField(double dayCount);
std::string digestDateField(std::string_view digest);
// "*" with a value that is not a number counts as Other, so no caller
// mistakes it for day 0.
DateField parseDateField(std::string_view field);

// Text before and after a marker inside one line; the whole text and an
// empty second part when the marker is absent.
std::pair<std::string, std::string> splitAtFirst(std::string_view line, std::string_view marker);
std::pair<std::string, std::string> splitAtLast(std::string_view line, std::string_view marker);

inline constexpr std::string_view kReferrerMark = "$$$";
inline constexpr std::string_view kExtraMark = "$#$";
inline constexpr std::string_view kDescriptionMark = "dscr:";
inline constexpr std::string_view kCharsetMark = "#%";
inline constexpr std::string_view kDeletedMark = "[dele]";
inline constexpr std::string_view kOutsideMark = "$!";
inline constexpr std::string_view kRedirectMark = "~!";

// A line of a record may not hold a line break, or every later record of
// the file would shift; each CR and LF becomes a blank.
std::string singleLine(std::string_view text);

}  // namespace corvane
