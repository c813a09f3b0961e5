/*
 * Turns addresses into their escaped form and back into a readable one. encodeAddress leaves
 * non-web or already clean addresses alone. Otherwise it first rewrites host labels that hold high
 * bytes to ASCII, using libidn2's IDNA mapping or plain Punycode, then percent-escapes blanks,
 * '+', control bytes and high bytes. displayAddress undoes percent escapes when it finds a valid
 * one and reads the bytes as UTF-8 or a detected charset. It then turns xn-- labels back into
 * Unicode.
 */
#include "url/url_encoding.h"

#include <idn2.h>

#include <memory>

#include "common/charset.h"
#include "common/encoding.h"
#include "url/punycode.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The host name inside a web address: after "://" and any user part, up to
// the port or the path. Empty range when there is none.
struct Range {
    size_t begin = 0, end = 0;
};

Range hostRange(std::string_view a) {
    if (!isWebAddress(a)) return {};
    size_t begin = a.find("://") + 3;
    size_t end = kAddressHostEnd.findIn(a, begin);
    if (end == std::string_view::npos) end = a.size();
    // Only the last '@' before the host's end counts, so a user part that itself holds '@' is
    // skipped whole.
    size_t at = a.substr(begin, end - begin).rfind('@');
    if (at != std::string_view::npos) begin += at + 1;
    // The empty range at the bracket leaves an IPv6 literal unchanged by both host rewrites.
    if (begin < end && a[begin] == '[') return {begin, begin};  // an IPv6 literal has no labels
    size_t colon = a.substr(begin, end - begin).find(':');
    if (colon != std::string_view::npos) end = begin + colon;
    return {begin, end};
}

bool hasHighByte(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// A label as a resolver will look it up: the usual IDNA mapping (case,
// width, normalisation) where the label allows it, plain Punycode otherwise.
std::string asciiLabel(std::string_view label) {
    std::string input(label);
    char* mapped = nullptr;
    const int flags = IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL | IDN2_USE_STD3_ASCII_RULES;
    // libidn2 allocates the result, and the unique_ptr releases it through idn2_free on every path
    // out of this block.
    if (idn2_to_ascii_8z(input.c_str(), &mapped, flags) == IDN2_OK) {
        std::unique_ptr<char, decltype(&idn2_free)> owner(mapped, &idn2_free);
        std::string_view result(mapped);
        // A mapping may never change where the host ends.
        if (!result.empty() && result.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") ==
                                   std::string_view::npos)
            return std::string(result);
    }
    // Reached when libidn2 refuses the label or returns characters outside lower-case letters,
    // digits, '-' and '.'. The UTF-8 is then Punycode-encoded as it stands, with no case mapping.
    if (auto code = punycodeEncode(label)) return "xn--" + *code;
    return input;  // not UTF-8: its bytes get escaped below
}

std::string withAsciiHost(std::string_view a, Range host) {
    std::string out(a.substr(0, host.begin));
    std::string_view labels = a.substr(host.begin, host.end - host.begin);
    while (true) {
        size_t dot = labels.find('.');
        std::string_view label = labels.substr(0, dot);
        // Only labels with high bytes are converted; ASCII labels, including existing xn-- ones,
        // are copied as they stand.
        if (hasHighByte(label)) out += asciiLabel(label);
        else out += label;
        if (dot == std::string_view::npos) break;
        out += '.';
        labels.remove_prefix(dot + 1);
    }
    out += a.substr(host.end);
    return out;
}

bool needsEscaping(std::string_view a) {
    for (char ch : a) {
        auto c = static_cast<unsigned char>(ch);
        // A '+' needs work because encoding rewrites it to %20.
        if (c >= 0x80 || isControl(c) || c == ' ' || c == '+') return true;
    }
    return false;
}

bool startsWithXn(std::string_view label) {
    // The size above four requires something after "xn--"; the prefix itself matches in any case.
    return label.size() > 4 && (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N') &&
           label[2] == '-' && label[3] == '-';
}

void appendUnicodeLabel(std::string& out, std::string_view label) {
    if (startsWithXn(label)) {
        // "xn--a-" would pass for the plain label "a": a different host.
        if (auto decoded = punycodeDecode(label.substr(4)); decoded && hasHighByte(*decoded)) {
            out += *decoded;
            return;
        }
    }
    out += label;
}

std::string withUnicodeHost(std::string_view a) {
    Range host = hostRange(a);
    std::string_view labels = a.substr(host.begin, host.end - host.begin);
    // With no xn-- prefix in any case mix anywhere in the host, the address is returned unchanged
    // without being rebuilt.
    if (labels.find("xn--") == std::string_view::npos && labels.find("XN--") == std::string_view::npos &&
        labels.find("xN--") == std::string_view::npos && labels.find("Xn--") == std::string_view::npos)
        return std::string(a);
    std::string out(a.substr(0, host.begin));
    while (true) {
        size_t dot = labels.find('.');
        std::string_view label = labels.substr(0, dot);
        appendUnicodeLabel(out, label);
        if (dot == std::string_view::npos) break;
        out += '.';
        labels.remove_prefix(dot + 1);
    }
    out += a.substr(host.end);
    return out;
}

// "%XX" as bytes and "+" as a blank; escapes of control bytes stay, since a
// line break or NUL in a shown or stored name would cut it.
std::string percentDecoded(std::string_view a) {
    std::string out;
    out.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < a.size() && hexValue(a[i + 1]) >= 0 && hexValue(a[i + 2]) >= 0) {
            auto byte = static_cast<unsigned char>(hexValue(a[i + 1]) * 16 + hexValue(a[i + 2]));
            if (isControl(byte)) {
                out.append(a.substr(i, 3));
            } else {
                out += static_cast<char>(byte);
            }
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string encodeAddress(std::string_view address) {
    if (!isWebAddress(address) || !needsEscaping(address)) return std::string(address);

    std::string hosted;
    Range host = hostRange(address);
    // Host rewriting comes before escaping, so host high bytes become xn-- labels rather than %XX
    // escapes. Only a label that is not UTF-8 is left for escaping.
    if (hasHighByte(address.substr(host.begin, host.end - host.begin))) {
        hosted = withAsciiHost(address, host);
        // address now views hosted, which must outlive the escaping loop below.
        address = hosted;
    }

    std::string out;
    out.reserve(address.size() + address.size() / 2);
    for (char ch : address) {
        auto c = static_cast<unsigned char>(ch);
        // A blank and '+' encode alike: "a+b c" becomes "a%20b%20c".
        if (c == ' ' || c == '+') {
            out += "%20";
        } else if (c >= 0x80 || isControl(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string displayAddress(std::string_view address) {
    std::string text(address);
    size_t percent = address.find('%');
    // Decoding runs only when the first '%' is followed by two hex digits. If that '%' is bare,
    // the address is shown undecoded, '+' included, even when later escapes are valid.
    if (percent != std::string_view::npos && percent + 2 < address.size() &&
        hexValue(address[percent + 1]) >= 0 && hexValue(address[percent + 2]) >= 0) {
        std::string bytes = percentDecoded(address);
        // Decoded bytes that are not valid UTF-8 are read in the charset that detectCharset
        // reports for them.
        text = isValidUtf8(bytes) ? std::move(bytes) : decodeCharset(bytes, detectCharset(bytes));
    }
    // Host labels are converted back whether or not any percent escape was decoded.
    return withUnicodeHost(text);
}

}  // namespace corvane
