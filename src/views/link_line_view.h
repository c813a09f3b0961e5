#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

// Reading the lines of the link data in place, in either form:
//   index form:  "00000A^<00002C#top"   "00002C^00000A~!"
//   inline form: "00000A===$H$http://..."   "00002C===http://..."
// The leading number is a run of hexadecimal digits; what follows it tells
// the form.
namespace corvane::linkline {

enum class Form { Index, Inline };
enum class Kind { InPage, Outer, Resource };

struct Rest {
    Form form = Form::Index;
    std::string_view tail;  // the text after "^" or "==="
};

inline bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

inline std::size_t hexRun(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && isHexDigit(s[n])) ++n;
    return n;
}

// Without blanks and control characters at both ends.
inline std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// The value of a run of hexadecimal digits; nullopt when empty or too long.
inline std::optional<std::size_t> hexValue(std::string_view digits) {
    if (digits.empty() || digits.size() > 15) return std::nullopt;
    std::size_t v = 0;
    for (char c : digits) {
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<std::size_t>(c - '0');
        else if (c >= 'A' && c <= 'F') v |= static_cast<std::size_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') v |= static_cast<std::size_t>(c - 'a' + 10);
        else return std::nullopt;
    }
    return v;
}

inline std::optional<Rest> restAfter(std::string_view line, std::size_t digits) {
    if (line.size() > digits && line[digits] == '^') return Rest{Form::Index, line.substr(digits + 1)};
    if (line.substr(digits, 3) == "===") return Rest{Form::Inline, line.substr(digits + 3)};
    return std::nullopt;
}

// The rest of a line that starts with exactly the number `digits` (letter
// case ignored) followed by its mark; nullopt for any other line. A longer
// number that merely ends in the same digits does not match, because the
// character after the digits must be the mark.
inline std::optional<Rest> afterNumber(std::string_view line, std::string_view digits) {
    if (line.size() <= digits.size()) return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
        if (c != digits[i]) return std::nullopt;
    }
    return restAfter(line, digits.size());
}

struct Lead {
    std::size_t number = 0;
    Rest rest;
};
// The leading number of any line and the rest after its mark.
inline std::optional<Lead> splitNumber(std::string_view line) {
    const std::size_t n = hexRun(line);
    const auto value = hexValue(line.substr(0, n));
    if (!value) return std::nullopt;
    const auto rest = restAfter(line, n);
    if (!rest) return std::nullopt;
    return Lead{*value, *rest};
}

struct MapSource {
    std::size_t number = 0;
    bool redirect = false;
};
// The tail of an index-form map line: the source number and, only right
// after it, the redirect mark "~!".
inline std::optional<MapSource> parseMapSource(std::string_view tail) {
    const std::size_t n = hexRun(tail);
    const auto value = hexValue(tail.substr(0, n));
    if (!value) return std::nullopt;
    const auto after = tail.substr(n);
    if (after.empty()) return MapSource{*value, false};
    if (after == "~!") return MapSource{*value, true};
    return std::nullopt;
}

struct PairTail {
    Kind kind = Kind::Outer;
    std::size_t target = 0;       // index form only
    std::string_view address;     // inline form only: the target address
    std::string_view fragment;    // "#..." or empty
};

inline std::optional<Kind> kindOf(char mark) {
    switch (mark) {
        case '<': case 'H': return Kind::Outer;
        case '>': case 'X': return Kind::Resource;
        case '^': case 'L': return Kind::InPage;
        default: return std::nullopt;
    }
}

// The tail of a pair line: index form "<00002C#top", inline form
// "$H$http://...".
inline std::optional<PairTail> parsePairTail(const Rest& rest) {
    PairTail p;
    std::string_view t = rest.tail;
    if (rest.form == Form::Index) {
        if (t.empty() || (t[0] != '<' && t[0] != '>' && t[0] != '^')) return std::nullopt;
        p.kind = *kindOf(t[0]);
        t.remove_prefix(1);
        const std::size_t n = hexRun(t);
        const auto value = hexValue(t.substr(0, n));
        if (!value || (n < t.size() && t[n] != '#')) return std::nullopt;
        p.target = *value;
        p.fragment = t.substr(n);
        return p;
    }
    if (t.size() < 3 || t[0] != '$' || t[2] != '$' || (t[1] != 'H' && t[1] != 'X' && t[1] != 'L')) return std::nullopt;
    p.kind = *kindOf(t[1]);
    p.address = t.substr(3);
    if (const auto hash = p.address.find('#'); hash != std::string_view::npos) p.fragment = p.address.substr(hash);
    return p;
}

}  // namespace corvane::linkline
