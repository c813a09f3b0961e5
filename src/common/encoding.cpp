#include "common/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <strings.h>
#include <vector>

#include "common/error.h"

namespace corvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at `i`, or 0 when it is not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t n = s.size() - i;
    auto cont = [&](size_t k) { return (byte(i + k) & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF) return n >= 2 && cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (n < 3 || !cont(1) || !cont(2)) return 0;
        unsigned char b1 = byte(i + 1);
        if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
        if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (n < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        unsigned char b1 = byte(i + 1);
        if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
        if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

// Length of the run of ASCII at the start of `s`, passed over eight bytes
// at a time: pages and records are mostly ASCII.
size_t asciiPrefixLength(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

// Length of the longest well-formed start of `s`.
size_t validUtf8Prefix(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        i += asciiPrefixLength(s.substr(i));
        if (i >= s.size()) break;
        size_t len = utf8SequenceLength(s, i);
        if (len == 0) return i;
        i += len;
    }
    return i;
}

char32_t decodeUtf8At(std::string_view s, size_t i, size_t len) {
    auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (len) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

bool isUtf8Name(const char* name) {
    return strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0;
}

bool isWide(const char* name) {
    return strncasecmp(name, "UTF-16", 6) == 0 || strncasecmp(name, "UTF-32", 6) == 0 ||
           strncasecmp(name, "UCS", 3) == 0;
}

// ASCII text (without the escape byte that ISO-2022 needs) is the same in
// every byte-oriented encoding here, so most markup skips iconv altogether.
bool passesUnchanged(std::string_view s, const char* encoding) {
    // Eight bytes at a time: a high bit, or a zero byte once the escape is
    // taken away from each byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    constexpr std::uint64_t kEscapes = 0x1B * kOnes;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        const std::uint64_t escapes = word ^ kEscapes;
        if ((word & kHighs) || ((escapes - kOnes) & ~escapes & kHighs)) return false;
    }
    for (; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80 || b == 0x1B) return false;
    }
    return !isWide(encoding);
}

// Opening a converter costs far more than converting one page, so each
// thread keeps the ones it has used.
class ConverterCache {
public:
    ~ConverterCache() {
        for (auto& e : entries_) iconv_close(e.cd);
    }
    iconv_t get(const char* from, const char* to) {
        for (auto& e : entries_) {
            if (e.from == from && e.to == to) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        }
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw Error(std::string("文字コードを変換できません: ") + from + " → " + to);
        entries_.push_back({from, to, cd});
        return cd;
    }

private:
    struct Entry {
        std::string from, to;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

thread_local ConverterCache converters;

// Output grows by doubling, so a conversion stays linear in its input.
struct Output {
    std::string buf;
    size_t used = 0;
    char* pos() { return buf.data() + used; }
    size_t room() const { return buf.size() - used; }
    void grow() { buf.resize(buf.size() * 2 + 16); }
    void append(std::string_view s) {
        while (room() < s.size()) grow();
        std::memcpy(pos(), s.data(), s.size());
        used += s.size();
    }
    std::string take() {
        buf.resize(used);
        return std::move(buf);
    }
};

// Runs iconv over `in`, then resets the shift state. On a byte the
// converter refuses, `onError(offset)` decides how many bytes to skip and
// may append to `out`; returning 0 stops the conversion (reported as false).
template <class OnError>
bool runIconv(iconv_t cd, std::string_view in, Output& out, OnError onError) {
    char* inp = const_cast<char*>(in.data());
    size_t inleft = in.size();
    bool flushing = inleft == 0;
    for (;;) {
        char* outp = out.pos();
        size_t outleft = out.room();
        size_t r = flushing ? iconv(cd, nullptr, nullptr, &outp, &outleft)
                            : iconv(cd, &inp, &inleft, &outp, &outleft);
        int err = errno;
        out.used = static_cast<size_t>(outp - out.buf.data());
        if (r != static_cast<size_t>(-1)) {
            if (flushing) return true;
            flushing = true;
            continue;
        }
        if (err == E2BIG) {
            out.grow();
            continue;
        }
        size_t skip = onError(static_cast<size_t>(inp - in.data()));
        if (skip == 0) return false;
        skip = std::min(skip, inleft);
        inp += skip;
        inleft -= skip;
        if (inleft == 0) flushing = true;
    }
}

std::optional<std::string> decode(std::string_view bytes, const char* from, bool exact) {
    if (passesUnchanged(bytes, from)) return std::string(bytes);
    if (isUtf8Name(from)) {
        if (exact && !isValidUtf8(bytes)) return std::nullopt;
        return sanitizeUtf8(bytes);
    }
    iconv_t cd = converters.get(from, "UTF-8");
    // Skipping a whole code unit keeps the rest of UTF-16 text aligned.
    size_t unit = isWide(from) ? (strncasecmp(from, "UTF-16", 6) == 0 ? 2 : 4) : 1;
    Output out;
    out.buf.resize(bytes.size() * 2 + 16);
    bool ok = runIconv(cd, bytes, out, [&](size_t) -> size_t {
        if (exact) return 0;
        out.append(kReplacement);
        return unit;
    });
    if (!ok) return std::nullopt;
    return out.take();
}

}  // namespace

bool isValidUtf8(std::string_view bytes) { return validUtf8Prefix(bytes) == bytes.size(); }

std::string sanitizeUtf8(std::string_view bytes) {
    size_t valid = validUtf8Prefix(bytes);
    if (valid == bytes.size()) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    while (valid < bytes.size()) {
        out.append(bytes.data(), valid);
        out += kReplacement;
        bytes.remove_prefix(valid + 1);
        valid = validUtf8Prefix(bytes);
    }
    out.append(bytes.data(), valid);
    return out;
}

std::string toUtf8(std::string_view bytes, const char* fromEncoding) {
    return *decode(bytes, fromEncoding, false);
}

std::optional<std::string> toUtf8Exact(std::string_view bytes, const char* fromEncoding) {
    return decode(bytes, fromEncoding, true);
}

std::string fromUtf8(std::string_view utf8, const char* toEncoding, Unmappable mode) {
    if (passesUnchanged(utf8, toEncoding)) return std::string(utf8);
    // After sanitising, every refusal from iconv is a well-formed character
    // that the target cannot hold.
    std::string clean;
    if (!isValidUtf8(utf8)) {
        clean = sanitizeUtf8(utf8);
        utf8 = clean;
    }
    if (isUtf8Name(toEncoding)) return std::string(utf8);
    iconv_t cd = converters.get("UTF-8", toEncoding);
    Output out;
    out.buf.resize(utf8.size() * 2 + 16);
    runIconv(cd, utf8, out, [&](size_t at) -> size_t {
        size_t len = utf8SequenceLength(utf8, at);
        if (len == 0) len = 1;
        std::string repl = mode == Unmappable::NumericRef
                               ? "&#" + std::to_string(static_cast<uint32_t>(decodeUtf8At(utf8, at, len))) + ";"
                               : std::string("?");
        // Through the same converter, so a stateful target (ISO-2022-JP)
        // shifts back to ASCII first.
        char* inp = repl.data();
        size_t inleft = repl.size();
        while (inleft > 0) {
            char* outp = out.pos();
            size_t outleft = out.room();
            size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
            int err = errno;
            out.used = static_cast<size_t>(outp - out.buf.data());
            if (r != static_cast<size_t>(-1)) break;
            if (err == E2BIG) out.grow();
            else break;  // ASCII refused: nothing sensible left to write
        }
        return len;
    });
    return out.take();
}

std::string utf8ToCp932(std::string_view utf8, Unmappable mode) {
    return fromUtf8(utf8, "CP932", mode);
}

void appendCp932(std::string& out, std::string_view utf8, Unmappable mode) {
    if (asciiPrefixLength(utf8) == utf8.size()) out.append(utf8);
    else out += utf8ToCp932(utf8, mode);
}

std::string cp932ToUtf8(std::string_view cp932) {
    return toUtf8(cp932, "CP932");
}

}  // namespace corvane
