/*
 * Reads and edits an INI file by loading it again on every call, with no state kept between calls.
 * load splits the bytes into lines, decodes each one from code page 932 and classifies it with
 * parse, keeping each line's raw bytes. findSection and findEntry search that line list. Writes
 * change the list through applyUpdate or by erasing lines, then hand it to store. store re-encodes
 * only the lines made here and replaces the file through a temporary.
 */
#include "common/ini.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/encoding.h"
#include "common/ascii.h"
#include "common/error.h"
#include "common/linefile.h"

namespace corvane {
namespace {

// Trims only spaces and tabs; any other whitespace stays part of the name or value.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A line's role in the file; the text of every line is kept as it was so
// that a write changes nothing but the lines it means to.
struct Line {
    std::string text;
    // The line's bytes as read; a line made or changed here has none and is
    // written from `text`. Bytes that are no text survive a write elsewhere.
    std::optional<std::string> raw;
    enum Kind { Other, Section, Entry } kind = Other;
    std::string name;   // section name or key
    std::string value;  // entry value
};

// A section line starts with "[" and contains "]", and any text after the "]" is ignored, so "[a]
// x" names section "a". A line starting with "[" is never an entry, even when it holds "=". An
// entry needs at least one character before "=", so "=x" is Other. For example, "  key = v " gives
// name "key" and value "v".
std::vector<Line> parse(const std::vector<std::string>& raw) {
    std::vector<Line> lines;
    lines.reserve(raw.size());
    for (const auto& text : raw) {
        Line line;
        line.text = text;
        std::string_view t = trim(text);
        if (!t.empty() && t.front() == '[') {
            size_t close = t.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Section;
                line.name = std::string(trim(t.substr(1, close - 1)));
            }
        } else if (size_t eq = t.find('='); eq != std::string_view::npos && eq > 0) {
            line.kind = Line::Entry;
            line.name = std::string(trim(t.substr(0, eq)));
            line.value = std::string(trim(t.substr(eq + 1)));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// A missing or unreadable file loads as no lines, so reads yield defaults and a write creates the
// file. Only a CR right before an LF is dropped. For example, "a\n\n" gives the lines "a" and "",
// with no empty line after the final LF.
std::vector<Line> load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Split as splitCp932Lines does: no code-page-932 trail byte is CR or LF.
    std::vector<std::string> raw;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t lf = bytes.find('\n', start);
        const std::size_t end = lf == std::string::npos ? bytes.size() : lf;
        std::size_t stop = end;
        if (lf != std::string::npos && stop > start && bytes[stop - 1] == '\r') --stop;
        raw.emplace_back(bytes, start, stop - start);
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    std::vector<std::string> text;
    text.reserve(raw.size());
    for (const auto& r : raw) text.push_back(cp932ToUtf8(r));
    std::vector<Line> lines = parse(text);
    // parse pushes one Line for each input text, so index i of the parsed lines matches index i of
    // the raw bytes.
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].raw = std::move(raw[i]);
    return lines;
}

// Writes through a temporary file and a rename so that a failed write never
// leaves a half-written configuration behind.
void store(const std::filesystem::path& path, const std::vector<Line>& lines) {
    // Every line, the last one too, ends with CR LF. A file whose lines ended in LF alone
    // therefore comes back with CR LF endings.
    std::string bytes;
    for (const auto& l : lines) {
        bytes += l.raw ? *l.raw : utf8ToCp932(l.text, Unmappable::Question);
        bytes += "\r\n";
    }
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked as well, because buffered bytes may only reach the file when it closes. On
    // any failure the temporary file is removed and the original file is left as it was.
    if (!f || std::fclose(f) != 0 || !written) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        throw Error("設定ファイルに書き込めません: " + path.string());
    }
    // The errno text is taken before remove runs, because remove may change errno.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        throw Error("設定ファイルに書き込めません: " + path.string() + " (" + reason + ")");
    }
}

// Index range [begin, end) of the section's body, or nullopt when absent.
struct Range {
    // header is the index of the "[name]" line and begin is always header + 1. end is the index of
    // the next section line, or lines.size() when there is none.
    size_t header;
    size_t begin;
    size_t end;
};

// Returns the first section whose name matches without regard to ASCII case. With the lines "[A]",
// "x=1", "[a]", "y=2", a lookup of "a" gives header 0 and body [1, 2), so the second copy stays
// hidden from reads.
std::optional<Range> findSection(const std::vector<Line>& lines, std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section && equalsNoCase(lines[i].name, section)) {
            size_t j = i + 1;
            while (j < lines.size() && lines[j].kind != Line::Section) ++j;
            return Range{i, i + 1, j};
        }
    }
    return std::nullopt;
}

const Line* findEntry(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    auto range = findSection(lines, section);
    if (!range) return nullptr;
    for (size_t i = range->begin; i < range->end; ++i)
        if (lines[i].kind == Line::Entry && equalsNoCase(lines[i].name, key)) return &lines[i];
    return nullptr;
}

// Line breaks in a value would split it into lines of their own.
std::string singleLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// Line breaks become spaces, so the rebuilt "key=value" text stays on one line. No spaces are put
// around "=". A value with leading or trailing spaces or tabs is written as given, but parse reads
// it back trimmed.
Line entryLine(std::string_view key, std::string_view value) {
    Line l;
    l.kind = Line::Entry;
    l.name = singleLine(key);
    l.value = singleLine(value);
    l.text = l.name + "=" + l.value;
    return l;
}

Line sectionLine(std::string_view section) {
    Line l;
    l.kind = Line::Section;
    l.name = singleLine(section);
    l.text = "[" + l.name + "]";
    return l;
}

}  // namespace

// Takes an optional sign and then decimal digits only, so "", "-", "1.5" and "0x10" give nullopt.
// The check stops v*10+d from passing LLONG_MAX. For "9223372036854775808", the last step has v =
// 922337203685477580, which is above (LLONG_MAX-8)/10 = 922337203685477579, so the text is
// rejected.
std::optional<long long> parseIniInteger(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        if (v > (9223372036854775807LL - (text[i] - '0')) / 10) return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    auto lines = load(path_);
    const Line* e = findEntry(lines, section, key);
    return e ? e->value : std::string(def);
}

long long IniFile::readInt(std::string_view section, std::string_view key, long long def) const {
    auto lines = load(path_);
    const Line* e = findEntry(lines, section, key);
    if (!e) return def;
    return parseIniInteger(e->value).value_or(def);
}

// Goes through readInt, so "true" or "yes" yields def, while "2" and "-1" are true.
bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    return readInt(section, key, def ? 1 : 0) != 0;
}

namespace {

// A missing section is appended at the end of the file, followed by the entry. An existing key has
// its line rebuilt with the stored spelling of the key, so writing "KEY" over "key=1" gives
// "key=new". Otherwise the entry goes right after the section's last entry, ahead of any trailing
// comments or blank lines, or directly after the header in an empty section.
void applyUpdate(std::vector<Line>& lines, std::string_view section, std::string_view key, std::string_view value) {
    auto range = findSection(lines, section);
    if (!range) {
        lines.push_back(sectionLine(section));
        lines.push_back(entryLine(key, value));
        return;
    }
    size_t lastEntry = range->header;
    for (size_t i = range->begin; i < range->end; ++i) {
        if (lines[i].kind != Line::Entry) continue;
        if (equalsNoCase(lines[i].name, key)) {
            lines[i] = entryLine(lines[i].name, value);
            return;
        }
        lastEntry = i;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), entryLine(key, value));
}

}  // namespace

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    auto lines = load(path_);
    applyUpdate(lines, section, key, value);
    store(path_, lines);
}

// All updates go to one loaded copy, so a later update sees the earlier ones. Two updates of the
// same key leave the last value.
void IniFile::write(const std::vector<IniUpdate>& updates) {
    if (updates.empty()) return;
    auto lines = load(path_);
    for (const auto& u : updates) applyUpdate(lines, u.section, u.key, u.value);
    store(path_, lines);
}

void IniFile::writeInt(std::string_view section, std::string_view key, long long value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

bool IniFile::sectionExists(std::string_view section) const {
    return findSection(load(path_), section).has_value();
}

bool IniFile::keyExists(std::string_view section, std::string_view key) const {
    return findEntry(load(path_), section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> out;
    for (const auto& l : load(path_))
        if (l.kind == Line::Section) out.push_back(l.name);
    return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    for (auto& [k, v] : entries(section)) out.push_back(k);
    return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::entries(std::string_view section) const {
    auto lines = load(path_);
    std::vector<std::pair<std::string, std::string>> out;
    auto range = findSection(lines, section);
    if (!range) return out;
    for (size_t i = range->begin; i < range->end; ++i)
        if (lines[i].kind == Line::Entry) out.emplace_back(lines[i].name, lines[i].value);
    return out;
}

// Entries before the first header are dropped. Each duplicate header yields its own IniSection, in
// file order.
std::vector<IniSection> IniFile::readAll() const {
    std::vector<IniSection> out;
    for (const auto& l : load(path_)) {
        if (l.kind == Line::Section) out.push_back({l.name, {}});
        else if (l.kind == Line::Entry && !out.empty()) out.back().entries.emplace_back(l.name, l.value);
    }
    return out;
}

// Each erase removes the header line and everything up to the next section, comments included. The
// file is rewritten only when something was removed.
void IniFile::eraseSection(std::string_view section) {
    auto lines = load(path_);
    bool changed = false;
    // Every copy of the section goes: a reader would otherwise find the next one.
    while (auto range = findSection(lines, section)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                    lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        changed = true;
    }
    if (changed) store(path_, lines);
}

// Only the first matching key is deleted, and the file is stored only when a key was found.
void IniFile::deleteKey(std::string_view section, std::string_view key) {
    auto lines = load(path_);
    auto range = findSection(lines, section);
    if (!range) return;
    for (size_t i = range->begin; i < range->end; ++i) {
        if (lines[i].kind == Line::Entry && equalsNoCase(lines[i].name, key)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            store(path_, lines);
            return;
        }
    }
}

// The new block takes the place of the first copy and keeps that header's spelling, and every
// other copy is erased. When the section does not exist, the block is appended at the end.
void IniFile::replaceSection(std::string_view section,
                             const std::vector<std::pair<std::string, std::string>>& entries) {
    auto lines = load(path_);
    size_t at = lines.size();
    std::string name(section);
    if (auto range = findSection(lines, section)) {
        at = range->header;
        name = lines[range->header].name;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                    lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        while (auto again = findSection(lines, section))
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(again->header),
                        lines.begin() + static_cast<std::ptrdiff_t>(again->end));
        at = std::min(at, lines.size());
    }
    std::vector<Line> block;
    block.push_back(sectionLine(name));
    for (const auto& [k, v] : entries) block.push_back(entryLine(k, v));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
    store(path_, lines);
}

}  // namespace corvane
