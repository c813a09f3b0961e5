#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Lines of Links3.cvx, Links4.cvx and MA.cvx.
namespace corvane {

enum class LinkKind : char {
    Navigation = '<',  // "^<": href, action, a redirect
    Embedded = '>',    // "^>": src and the like, style sheets, icons
    InPage = '^',      // "^^": a value that began with "#"
};

// Links3: source number, kind mark, target number, fragment ("#..." or empty).
struct LinkPairLine {
    std::size_t source = 0;
    LinkKind kind = LinkKind::Navigation;
    std::size_t target = 0;
    std::string fragment;

    std::string format() const;
    bool operator==(const LinkPairLine&) const = default;
};
// Numbers are read up to their marks rather than at fixed positions, so
// data with more than 0xFFFFFF links reads back too. nullopt when the line
// is not of this form (the inline form of older data, for one).
std::optional<LinkPairLine> parseLinkPairLine(std::string_view line);

// Links4: target number, "^", source number, "~!" for a redirect.
struct LinkMapLine {
    std::size_t target = 0;
    std::size_t source = 0;
    bool redirect = false;

    std::string format() const;
    bool operator==(const LinkMapLine&) const = default;
};
std::optional<LinkMapLine> parseLinkMapLine(std::string_view line);

// True when a Links3 line uses the older inline form: "===" right after a
// six-digit source number.
bool isInlineLinkPairLine(std::string_view line);

// MA: the Base64 of the source number, "===" and the mail link as found.
struct MailLink {
    std::size_t source = 0;
    std::string value;  // begins with "mailto"

    // The decoded form that the in-memory list keeps.
    std::string text() const;
    std::string encodedLine() const;
    bool operator==(const MailLink&) const = default;
};
// Reads the decoded form; nullopt when it has no "===" after a number.
std::optional<MailLink> parseMailLinkText(std::string_view text);
// Throws corvane::Error when the line is not Base64.
std::string decodeMailLine(std::string_view line);

}  // namespace corvane
