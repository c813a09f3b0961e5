/*
 * Decides whether a saved-data name can be used and builds the Save as prefill from a page title.
 * nameRefusal runs its checks in a fixed order and returns the first message. The last two checks
 * are the code page 932 round trip and a clash with the configuration file's own sections.
 * prefillName replaces the characters those checks refuse rather than rejecting the title.
 */
#include "sitedata/saved_data_names.h"

#include <array>

#include "config/settings.h"
#include "common/ascii.h"
#include "common/encoding.h"

namespace corvane {
namespace {

// Sections of CORVX.ini that hold the program's own values.
constexpr std::array<std::string_view, 15> kDataSections = {
    "URI",      "Agent Names", "keywords", "network ID",     "network password",
    "post data", "saved data", "sitemaps", "associated_exe", "ping",
    "message01", "message02",  "data",     "Any Site",       "site_data"};

// Compares without regard to case against both the fixed sections and the section of every setting
// key.
bool isProgramSection(std::string_view name) {
    for (auto s : kDataSections)
        if (equalsNoCase(s, name)) return true;
    for (const auto& k : settingKeys())
        if (equalsNoCase(k.section, name)) return true;
    return false;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// C1 controls (U+0080..U+009F) arrive as C2 80..C2 9F in UTF-8.
bool hasControl(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (isControl(c)) return true;
        // Example: "\xC2\x85" is U+0085 and counts as a control; "\xC2\xA9" does not.
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return true;
    }
    return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    // The full-width blank is trimmed as well: titles often end in one.
    constexpr std::string_view kWide = "\xE3\x80\x80";
    for (;;) {
        if (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
        else if (s.starts_with(kWide)) s.remove_prefix(kWide.size());
        else if (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
        else if (s.ends_with(kWide)) s.remove_suffix(kWide.size());
        else return s;
    }
}

}  // namespace

bool isReservedName(std::string_view name) {
    return equalsNoCase(name, "TMP_") || equalsNoCase(name, "_TEMPORARYDATA") || equalsNoCase(name, "HTML");
}

bool hasRenameForbiddenCharacter(std::string_view name) {
    return name.find_first_of("/:\\?*<>\"|") != std::string_view::npos;
}

std::string nameRefusal(std::string_view name) {
    if (name.empty()) return "名前が空です。";
    // Validity is checked first, so the later byte checks only ever see well-formed UTF-8.
    if (!isValidUtf8(name)) return "名前の文字コードが不正です。";
    if (hasControl(name)) return "名前に制御文字は使えません。";
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "名前に「/」「\\」は使えません（フォルダ名になるため）。";
    if (name == "." || name == "..") return "名前に「.」「..」は使えません（フォルダ名になるため）。";
    if (name.find_first_of("[]=") != std::string_view::npos)
        return "名前に「[」「]」「=」は使えません（設定ファイルの項目名になるため）。";
    // Any blank at either end makes the trimmed view shorter than the name.
    if (trimBlanks(name).size() != name.size()) return "名前の前後に空白は使えません。";
    // A character that code page 932 cannot hold does not survive the round trip, so the text
    // comes back different and the name is refused.
    if (cp932ToUtf8(utf8ToCp932(name)) != name) return "名前にシフトJISで表せない文字が含まれています。";
    if (isProgramSection(name)) return "「" + std::string(name) + "」は設定ファイルで使われている名前です。";
    return {};
}

std::string prefillName(std::string_view title) {
    std::string out;
    const std::string_view t = trimBlanks(title);
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        // A C1 control is two bytes in UTF-8 and becomes a single "_"; the second byte is skipped.
        if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) < 0xA0) {
            out += '_';
            ++i;
        } else if (std::string_view("\\/:,;*?\"<>|[]=").find(t[i]) != std::string_view::npos || isControl(c)) {
            out += '_';
        } else {
            out += t[i];
        }
    }
    // The result is emptied so the dialog starts with no name rather than one it would refuse.
    if (out == "." || out == "..") out.clear();
    return out;
}

}  // namespace corvane
