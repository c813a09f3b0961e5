/*
 * Finds which code from charset.h raw page bytes are in and converts them to UTF-8. detectCharset
 * tries certain signs first: byte-order marks, ASCII with or without JIS escapes, UTF-16 zero-byte
 * patterns, and valid UTF-8. It then asks uchardet, keeping the answer only when a conversion
 * confirms it, and last tries strict code page 932 and EUC-JP, reporting code 6 when both fit.
 * decodeCharset picks a conversion per code, with fallbacks when the bytes do not fit.
 */
#include "common/charset.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <uchardet/uchardet.h>

#include "common/encoding.h"

namespace corvane {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

bool isPlainAscii(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool hasJisEscape(std::string_view s) {
    bool sawDoubleByte = false;
    // Stops three bytes before the end, so every ESC examined has its two following bytes. ESC ( B
    // counts only once some ESC $ sequence was seen earlier.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        if (s[i] != '\x1B') continue;
        char a = s[i + 1], b = s[i + 2];
        if (a == '$' && (b == 'B' || b == '@')) return true;
        if (a == '(' && b == 'J') return true;
        if (a == '$') sawDoubleByte = true;
        if (a == '(' && b == 'B' && sawDoubleByte) return true;
    }
    return false;
}

// Markup and Latin text in UTF-16 put a zero byte in every ASCII code unit,
// always on the same side; text in the byte encodings has no zero bytes.
std::optional<int> utf16ByZeroBytes(std::string_view s) {
    size_t units = s.size() / 2;
    // Fewer than four bytes never decide.
    if (units < 2) return std::nullopt;
    size_t zeroEven = 0, zeroOdd = 0;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        if (s[i] == 0) ++zeroEven;
        if (s[i + 1] == 0) ++zeroOdd;
    }
    auto decides = [&](size_t mine, size_t other) {
        // For 100 bytes (50 units), zeroOdd 40 and zeroEven 2 decide little-endian: 40 >= 2, 40 *
        // 4 = 160 >= 50, and 2 * 16 = 32 <= 40.
        return mine >= 2 && mine * 4 >= units && other * 16 <= mine;
    };
    if (decides(zeroOdd, zeroEven)) return charset::Utf16Le;
    if (decides(zeroEven, zeroOdd)) return charset::Utf16Be;
    return std::nullopt;
}

// A body cut by a size limit may end inside a character; that alone does
// not make the detector's guess wrong. Without a guess the check is strict,
// or short Latin text would pass for cut Japanese.
bool convertsCleanly(std::string_view s, const char* enc) {
    // Tries the whole text, then the text without its last one and two bytes, enough to drop a cut
    // double-byte character.
    for (size_t cut = 0; cut <= 2 && cut < s.size(); ++cut) {
        if (toUtf8Exact(s.substr(0, s.size() - cut), enc)) return true;
    }
    return false;
}

// Pages written on Windows use its extensions (circled digits ...).
bool validEucJp(std::string_view s, bool allowCutEnd) {
    if (allowCutEnd) return convertsCleanly(s, "EUC-JP") || convertsCleanly(s, "EUC-JP-MS");
    return toUtf8Exact(s, "EUC-JP") || toUtf8Exact(s, "EUC-JP-MS");
}

bool validUtf8CutEnd(std::string_view s) {
    // Up to three trailing bytes may be dropped, the most a cut UTF-8 character leaves.
    for (size_t cut = 0; cut <= 3 && cut < s.size(); ++cut) {
        if (isValidUtf8(s.substr(0, s.size() - cut))) return true;
    }
    return false;
}

// One detector per thread: creating one costs more than a small page.
class Detector {
public:
    Detector() : handle_(uchardet_new()) {}
    ~Detector() { uchardet_delete(handle_); }
    Detector(const Detector&) = delete;
    Detector& operator=(const Detector&) = delete;
    std::string guess(std::string_view s) {
        // Reset before each page so no state from the previous page affects this guess.
        uchardet_reset(handle_);
        // A feed error yields an empty name, which matches no branch of checkedGuess.
        if (uchardet_handle_data(handle_, s.data(), s.size()) != 0) return {};
        uchardet_data_end(handle_);
        const char* name = uchardet_get_charset(handle_);
        std::string upper = name ? name : "";
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }

private:
    uchardet_t handle_;
};

// Each thread has its own detector.
thread_local Detector detector;

// The detector's answer, kept only when the bytes agree with it.
std::optional<int> checkedGuess(std::string_view s) {
    std::string name = detector.guess(s);
    if (name == "SHIFT_JIS" || name == "CP932" || name == "WINDOWS-31J" || name == "SJIS") {
        if (convertsCleanly(s, "CP932")) return charset::ShiftJis;
    } else if (name == "EUC-JP") {
        if (validEucJp(s, true)) return charset::EucJp;
    } else if (name == "ISO-2022-JP") {
        if (convertsCleanly(s, "ISO-2022-JP-2")) return charset::Jis;
    } else if (name == "UTF-8") {
        if (validUtf8CutEnd(s)) return charset::Utf8;
    } else if (startsWith(name, "UTF-16")) {
        // The byte order comes from the zero-byte counts, not from the name uchardet gave.
        if (auto order = utf16ByZeroBytes(s)) return order;
    }
    return std::nullopt;
}

std::string utf8DroppingMark(std::string_view s) {
    if (startsWith(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
    return sanitizeUtf8(s);
}

std::string utf16DroppingMark(std::string_view s, bool littleEndian) {
    if (startsWith(s, littleEndian ? "\xFF\xFE" : "\xFE\xFF")) s.remove_prefix(2);
    return toUtf8(s, littleEndian ? "UTF-16LE" : "UTF-16BE");
}

// Strict EUC-JP first, then the Windows variant, then a conversion that does not insist on exact
// input.
std::string eucJpToUtf8(std::string_view s) {
    if (auto text = toUtf8Exact(s, "EUC-JP")) return *text;
    if (auto text = toUtf8Exact(s, "EUC-JP-MS")) return *text;
    return toUtf8(s, "EUC-JP");
}

}  // namespace

int detectCharset(std::string_view bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF")) return charset::Utf8Bom;
    if (startsWith(bytes, "\xFF\xFE")) return charset::Utf16Le;
    if (startsWith(bytes, "\xFE\xFF")) return charset::Utf16Be;

    // ASCII-only bytes can still be UTF-16 Latin text or 7-bit JIS.
    if (isPlainAscii(bytes)) {
        if (auto order = utf16ByZeroBytes(bytes)) return *order;
        return hasJisEscape(bytes) ? charset::Jis : charset::Ascii;
    }
    // Checked before UTF-8 because zero bytes are valid UTF-8 and would otherwise pass as it.
    if (auto order = utf16ByZeroBytes(bytes)) return *order;
    if (isValidUtf8(bytes)) return charset::Utf8;
    if (auto code = checkedGuess(bytes)) return *code;

    // Strict here, with no allowance for a cut end, since no guess backs these.
    bool sjis = toUtf8Exact(bytes, "CP932").has_value();
    bool euc = validEucJp(bytes, false);
    if (sjis && euc) return charset::EucOrShiftJis;
    if (sjis) return charset::ShiftJis;
    if (euc) return charset::EucJp;
    return charset::Unknown;
}

std::string decodeCharset(std::string_view bytes, int code) {
    switch (code) {
    case charset::Jis:
    case charset::Jis2:
        // The -2 variant also reads half-width katakana (ESC ( I).
        return toUtf8(bytes, "ISO-2022-JP-2");
    case charset::EucJp:
        return eucJpToUtf8(bytes);
    case charset::ShiftJis:
        return cp932ToUtf8(bytes);
    case charset::EucOrShiftJis:
        // Code 6 prefers code page 932 when it fits, allowing a cut end. Otherwise EUC-JP, and
        // code page 932 again when neither fits.
        if (convertsCleanly(bytes, "CP932")) return cp932ToUtf8(bytes);
        if (validEucJp(bytes, true)) return eucJpToUtf8(bytes);
        return cp932ToUtf8(bytes);
    case charset::Utf16Le:
        return utf16DroppingMark(bytes, true);
    case charset::Utf16Be:
        return utf16DroppingMark(bytes, false);
    case charset::Utf8Bom:
    case charset::Utf8:
        return utf8DroppingMark(bytes);
    default:
        // Covers Ascii, Unknown and any other code.
        if (isValidUtf8(bytes)) return utf8DroppingMark(bytes);
        return cp932ToUtf8(bytes);
    }
}

}  // namespace corvane
