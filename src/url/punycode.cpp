/*
 * Converts one host label between UTF-8 and Punycode with the RFC 3492 parameters. Encoding turns
 * the UTF-8 into code points and copies the ASCII ones first, followed by a '-'. It then writes
 * each remaining code point, in ascending order, as a variable-length delta in base-36 digits.
 * Decoding reverses this, inserting each decoded code point at the position its delta names. Both
 * directions adapt the bias after every code point and refuse any step whose arithmetic would pass
 * 32 bits.
 */
#include "url/punycode.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "common/utf8.h"

namespace corvane {
namespace {

constexpr uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
constexpr uint32_t kInitialBias = 72, kInitialN = 128;
constexpr uint32_t kMaxInt = std::numeric_limits<uint32_t>::max();
// Both directions are quadratic in the label length; real labels are at
// most 63 bytes, so anything far longer is refused rather than ground through.
constexpr size_t kMaxLabel = 256;

// Scales delta down by kDamp after the first code point and by two after later ones, then adds its
// share per point. It counts how many divisions by 35 bring the result to at most 455 (35 × 26 /
// 2), and returns the bias for the next digit thresholds.
uint32_t adapt(uint32_t delta, uint32_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

char digitChar(uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

// Both cases give the same digit; any other character gives kBase, which the decoder treats as
// invalid.
uint32_t digitValue(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a');
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 26);
    return kBase;
}

// Clamps k minus bias into [1, 26]: with bias 72, k=36 gives 1, k=90 gives 18 and k=108 gives 26.
uint32_t threshold(uint32_t k, uint32_t bias) {
    if (k <= bias) return kTMin;
    if (k >= bias + kTMax) return kTMax;
    return k - bias;
}

bool decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t len;
        // Lead bytes 0x80–0xC1 and 0xF5–0xFF are refused, so stray continuation bytes and two-byte
        // overlongs never get this far.
        if (b < 0x80) { cp = b; len = 1; }
        else if (b >= 0xC2 && b <= 0xDF) { cp = b & 0x1Fu; len = 2; }
        else if (b >= 0xE0 && b <= 0xEF) { cp = b & 0x0Fu; len = 3; }
        else if (b >= 0xF0 && b <= 0xF4) { cp = b & 0x07u; len = 4; }
        else return false;
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong three- and four-byte forms, code points above U+10FFFF and surrogates are
        // refused, so the encoder only ever sees scalar values.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

// A decoded label ends up in a host name that is shown and stored; control
// characters and non-characters would break those lines.
bool showable(uint32_t cp) {
    return cp >= 0x20 && cp != 0x7F && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

std::optional<std::string> punycodeEncode(std::string_view utf8Label) {
    std::vector<uint32_t> input;
    input.reserve(utf8Label.size());
    if (!decodeUtf8(utf8Label, input) || input.size() > kMaxLabel) return std::nullopt;

    std::string out;
    for (uint32_t c : input) {
        if (c < 0x80) out += static_cast<char>(c);
    }
    const auto basic = static_cast<uint32_t>(out.size());
    uint32_t handled = basic;
    // The '-' separates the copied ASCII from the deltas; a label with no ASCII starts directly
    // with deltas.
    if (basic > 0) out += '-';

    uint32_t n = kInitialN, delta = 0, bias = kInitialBias;
    const auto length = static_cast<uint32_t>(input.size());
    while (handled < length) {
        // m is the smallest code point not yet written; the loop runs only while one remains, so
        // one is always found.
        uint32_t m = kMaxInt;
        for (uint32_t c : input) {
            if (c >= n && c < m) m = c;
        }
        // delta must grow by (m − n) for each of the handled + 1 insertion positions; the label is
        // refused if that product would overflow.
        if (m - n > (kMaxInt - delta) / (handled + 1)) return std::nullopt;
        delta += (m - n) * (handled + 1);
        n = m;
        for (uint32_t c : input) {
            if (c < n && ++delta == 0) return std::nullopt;
            if (c != n) continue;
            uint32_t q = delta;
            for (uint32_t k = kBase;; k += kBase) {
                uint32_t t = threshold(k, bias);
                if (q < t) break;
                out += digitChar(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += digitChar(q);
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

std::optional<std::string> punycodeDecode(std::string_view text) {
    if (text.size() > kMaxLabel) return std::nullopt;
    std::vector<uint32_t> output;
    // Only the last '-' separates basic code points from deltas; any earlier hyphen is a literal
    // character of the label.
    size_t delimiter = text.rfind('-');
    size_t in = 0;
    if (delimiter != std::string_view::npos) {
        for (size_t j = 0; j < delimiter; ++j) {
            auto c = static_cast<unsigned char>(text[j]);
            if (c >= 0x80) return std::nullopt;
            output.push_back(c);
        }
        in = delimiter + 1;
    }

    uint32_t n = kInitialN, i = 0, bias = kInitialBias;
    while (in < text.size()) {
        uint32_t oldi = i, w = 1;
        for (uint32_t k = kBase;; k += kBase) {
            if (in >= text.size()) return std::nullopt;
            uint32_t digit = digitValue(text[in++]);
            if (digit >= kBase) return std::nullopt;
            if (digit > (kMaxInt - i) / w) return std::nullopt;
            i += digit * w;
            uint32_t t = threshold(k, bias);
            if (digit < t) break;
            if (w > kMaxInt / (kBase - t)) return std::nullopt;
            w *= kBase - t;
        }
        // points is the length after insertion, so i splits into how far n advances (i / points)
        // and the insertion index (i % points).
        auto points = static_cast<uint32_t>(output.size() + 1);
        bias = adapt(i - oldi, points, oldi == 0);
        if (i / points > kMaxInt - n) return std::nullopt;
        n += i / points;
        i %= points;
        if (!showable(n)) return std::nullopt;
        output.insert(output.begin() + i, n);
        ++i;
    }
    // An empty text, or one that is only "-", decodes to no code points and is refused.
    if (output.empty()) return std::nullopt;

    std::string out;
    out.reserve(output.size() * 3);
    for (uint32_t cp : output) {
        // This catches the basic characters copied before the '-', which were only checked to be
        // below 0x80, such as control bytes.
        if (!showable(cp)) return std::nullopt;
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace corvane
