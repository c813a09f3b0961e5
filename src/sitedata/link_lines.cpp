/*
 * Formats and parses the lines of the three link files. Pair lines hold a source, a kind mark, a
 * target and a fragment. Map lines hold a target, a source and an optional redirect mark. A mail
 * line's decoded text is a source number, "===" and the link. Parsing reads hexadecimal runs up to
 * their separators and returns nullopt for any other shape.
 */
#include "sitedata/link_lines.h"

#include "common/base64.h"
#include "sitedata/field_forms.h"

namespace corvane {
namespace {

constexpr std::string_view kInlineMark = "===";

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Length of the run of hexadecimal digits at the start of `s`.
std::size_t hexRun(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && isHexDigit(s[n])) ++n;
    return n;
}

}  // namespace

std::string LinkPairLine::format() const {
    std::string line;
    appendLinkNumber(line, source);
    line += '^';
    // The enum's value is the mark character itself, so source 1, Embedded, target 2 prints as
    // 000001^>000002.
    line += static_cast<char>(kind);
    appendLinkNumber(line, target);
    line += fragment;
    return line;
}

std::optional<LinkPairLine> parseLinkPairLine(std::string_view line) {
    LinkPairLine p;
    const std::size_t s = hexRun(line);
    // Checking the size against s + 2 makes sure the kind mark at s + 1 exists.
    if (s == 0 || line.size() < s + 2 || line[s] != '^') return std::nullopt;
    const char kind = line[s + 1];
    if (kind != '<' && kind != '>' && kind != '^') return std::nullopt;
    p.kind = static_cast<LinkKind>(kind);
    // A number too long for the index type names no entry: the line is not ours.
    const auto source = parseLinkNumber(line.substr(0, s));
    line.remove_prefix(s + 2);
    const std::size_t t = hexRun(line);
    // The target run must end the line or be followed by '#', which begins the fragment and is
    // kept in it.
    if (t == 0 || (t < line.size() && line[t] != '#')) return std::nullopt;
    const auto target = parseLinkNumber(line.substr(0, t));
    if (!source || !target) return std::nullopt;
    p.source = *source;
    p.target = *target;
    p.fragment = line.substr(t);
    return p;
}

std::string LinkMapLine::format() const {
    std::string line;
    appendLinkNumber(line, target);
    line += '^';
    appendLinkNumber(line, source);
    if (redirect) line += kRedirectMark;
    return line;
}

std::optional<LinkMapLine> parseLinkMapLine(std::string_view line) {
    LinkMapLine m;
    const std::size_t t = hexRun(line);
    if (t == 0 || t >= line.size() || line[t] != '^') return std::nullopt;
    const auto target = parseLinkNumber(line.substr(0, t));
    line.remove_prefix(t + 1);
    const std::size_t s = hexRun(line);
    if (s == 0) return std::nullopt;
    const auto source = parseLinkNumber(line.substr(0, s));
    if (!target || !source) return std::nullopt;
    m.target = *target;
    m.source = *source;
    line.remove_prefix(s);
    // Anything after the source other than the exact redirect mark rejects the line.
    if (line == kRedirectMark) m.redirect = true;
    else if (!line.empty()) return std::nullopt;
    return m;
}

bool isInlineLinkPairLine(std::string_view line) {
    // '=' is not a hex digit, so only a source of exactly six digits matches.
    return line.size() >= 9 && hexRun(line) >= 6 && line.substr(6, 3) == kInlineMark;
}

std::string MailLink::text() const {
    return formatLinkNumber(source) + std::string(kInlineMark) + value;
}

std::string MailLink::encodedLine() const { return base64EncodeText(text()); }

std::optional<MailLink> parseMailLinkText(std::string_view text) {
    // The first "===" ends the number, so a later one stays inside the value.
    const auto at = text.find(kInlineMark);
    if (at == std::string_view::npos) return std::nullopt;
    auto number = parseLinkNumber(text.substr(0, at));
    if (!number) return std::nullopt;
    return MailLink{*number, std::string(text.substr(at + kInlineMark.size()))};
}

std::string decodeMailLine(std::string_view line) { return base64DecodeText(line); }

}  // namespace corvane
