#include "crawl/start_address_correction.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/ascii.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

bool startsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Every byte up to and including space is stripped from both ends, which covers tabs, line breaks
// and other control bytes.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = asciiLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Escapes of control bytes stay, so no line break or NUL reaches a path.
std::string decodeEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape is decoded only when two hex digits follow and the byte is printable.
        // Otherwise the '%' is copied and scanning resumes at the next character. So "a%20b" gives
        // "a b", while "%0A" stays as it is.
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                int byte = hi * 16 + lo;
                if (byte >= 0x20 && byte != 0x7F) {
                    out += static_cast<char>(byte);
                    i += 2;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return out;
}

bool isWeb(std::string_view s) { return startsNoCase(s, "http://") || startsNoCase(s, "https://"); }

// Schemes compare without case; later steps expect the lower-case form.
std::string lowerScheme(std::string s) {
    size_t n = startsNoCase(s, "https://") ? 8 : startsNoCase(s, "http://") ? 7 : 0;
    for (size_t i = 0; i < n; ++i) s[i] = asciiLower(s[i]);
    return s;
}

// The existence test is consulted only for texts that isLocalPath accepts.
bool existingLocal(const std::string& s, const LocalFileTest& exists) { return isLocalPath(s) && exists(s); }

}  // namespace

bool localFileExists(const std::string& path) {
    std::error_code ec;
    // The error-code overload makes an inaccessible path count as missing instead of throwing.
    return std::filesystem::exists(path, ec);
}

std::string fileNotFoundText(std::string_view address) {
    return "ファイル " + std::string(address) + " が見つかりません。";
}

StartAddressCheck checkStartAddress(std::string_view boxText, const LocalFileTest& exists) {
    // A bare scheme must be the whole text, compared without case. One that is followed by a host
    // falls through to the later rules.
    static constexpr std::array<std::string_view, 4> kBareSchemes = {"http://", "http:///", "https://", "https:///"};
    static constexpr std::array<std::string_view, 6> kRefused = {"ftp://",    "news://",   "gopher://",
                                                                 "mailto://", "telnet://", "wais://"};
    StartAddressCheck result;
    std::string text(trimmed(boxText));
    result.address = text;
    result.uncorrected = text;
    if (text.empty()) {
        result.verdict = StartAddressVerdict::Empty;
        return result;
    }
    for (auto bare : kBareSchemes)
        if (equalsNoCase(text, bare)) {
            result.verdict = StartAddressVerdict::Ignore;
            return result;
        }
    for (auto scheme : kRefused)
        if (startsNoCase(text, scheme)) {
            result.verdict = StartAddressVerdict::RefuseProtocol;
            return result;
        }
    // Text that starts with "http" keeps its escapes. Other text is decoded, and the decoded form
    // becomes what the box keeps if a correction is refused.
    if (!startsNoCase(text, "http")) text = decodeEscapes(text);
    result.uncorrected = text;

    // A scheme typed twice: the first goes.
    for (auto [doubled, cut] : std::array<std::pair<std::string_view, size_t>, 4>{
             {{"http://http://", 7}, {"http://https://", 7}, {"https://https://", 8}, {"https://http://", 8}}}) {
        if (startsNoCase(text, doubled)) {
            result.verdict = StartAddressVerdict::Correct;
            result.address = lowerScheme(text.substr(cut));
            result.endsCommand = true;
            return result;
        }
    }

    // An existing local path wins over the web test. Any http or https text is accepted without
    // further checks.
    if (existingLocal(text, exists) || isWeb(text)) {
        result.verdict = StartAddressVerdict::Accept;
        result.address = lowerScheme(text);
        return result;
    }
    static constexpr std::array<std::string_view, 4> kHttpTypos = {"ttp://", "http:/", "http//", "htp://"};
    static constexpr std::array<std::string_view, 4> kHttpsTypos = {"ttps://", "https:/", "https//", "htps://"};
    for (auto typo : kHttpsTypos)
        if (startsNoCase(text, typo)) {
            result.verdict = StartAddressVerdict::Correct;
            result.address = "https://" + text.substr(typo.size());
            return result;
        }
    for (auto typo : kHttpTypos)
        if (startsNoCase(text, typo)) {
            result.verdict = StartAddressVerdict::Correct;
            result.address = "http://" + text.substr(typo.size());
            return result;
        }
    if (startsNoCase(text, "file://")) {
        // The POSIX path keeps its leading "/".
        std::string path = localPathOf("file://" + text.substr(7));
        if (!path.starts_with('/')) path.insert(path.begin(), '/');
        result.address = path;
        result.uncorrected = path;
        // The converted path replaces both the address and the uncorrected text, whichever verdict
        // is given.
        result.verdict = existingLocal(path, exists) ? StartAddressVerdict::Accept : StartAddressVerdict::NotFound;
        return result;
    }
    // A POSIX path that names nothing is a missing file, not a host name.
    if (isLocalPath(text)) {
        result.verdict = StartAddressVerdict::NotFound;
        return result;
    }
    result.verdict = StartAddressVerdict::Correct;
    result.address = "http://" + text;
    return result;
}

}  // namespace corvane
