/*
 * Formats and parses the line forms of the folder files: folder totals as "size,count,date",
 * folder log lines with a bracketed index, and child index lists. All numbers go through one
 * strict decimal reader, so a line with any stray character is rejected whole rather than read in
 * part. settleFolderLog turns a log that may name a folder many times into one entry per index,
 * the last one written.
 */
#include "sitedata/folder_lines.h"

#include <charconv>
#include <cstdio>
#include <map>

namespace corvane {
namespace {

// Empty text, a blank, a trailing character or a value too large for T all give nullopt. For the
// unsigned types used here a leading "-" is rejected too, which is why "-1" in a Nodes line is
// matched as text before any number is parsed.
template <typename T>
std::optional<T> parseDecimal(std::string_view text) {
    T v{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

}  // namespace

std::string FolderInfo::format() const {
    return std::to_string(size) + "," + std::to_string(count) + "," + std::to_string(date);
}

std::optional<FolderInfo> parseFolderInfo(std::string_view text) {
    const auto c1 = text.find(',');
    if (c1 == std::string_view::npos) return std::nullopt;
    const auto c2 = text.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    // Each part must be whole: "1024,3,0" gives {1024, 3, 0}, "1024,3" has no second comma, and
    // "1,2,3,4" fails because the date part "3,4" is not a number. A date above the uint32 range
    // fails the entry.
    auto size = parseDecimal<std::uint64_t>(text.substr(0, c1));
    auto count = parseDecimal<std::uint64_t>(text.substr(c1 + 1, c2 - c1 - 1));
    auto date = parseDecimal<std::uint32_t>(text.substr(c2 + 1));
    if (!size || !count || !date) return std::nullopt;
    return FolderInfo{*size, *count, *date};
}

std::string folderLogLine(std::size_t index, std::string_view entry) {
    char buf[32];
    // Indexes below eight digits are zero-padded and longer ones are printed in full: index 31 and
    // "0,0,0" give "[00000031]0,0,0". The buffer holds any 64-bit index.
    std::snprintf(buf, sizeof buf, "[%08zu]", index);
    return buf + std::string(entry);
}

std::optional<FolderLogLine> parseFolderLogLine(std::string_view line) {
    const auto close = line.find(']');
    // The entry is everything after the first "]". "[]" fails because the empty index does not
    // parse.
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) return std::nullopt;
    auto index = parseDecimal<std::size_t>(line.substr(1, close - 1));
    if (!index) return std::nullopt;
    return FolderLogLine{*index, std::string(line.substr(close + 1))};
}

// A later line for the same index overwrites the earlier one in the map.
std::vector<std::pair<std::size_t, std::string>> settleFolderLog(const std::vector<std::string>& lines) {
    // Keys are compared as numbers, so an index past eight digits still sorts right.
    std::map<std::size_t, std::string> last;
    for (const auto& line : lines)
        if (auto parsed = parseFolderLogLine(line)) last[parsed->index] = std::move(parsed->entry);
    return {last.begin(), last.end()};
}

std::string nodesLine(const std::vector<std::size_t>& children) {
    if (children.empty()) return "-1";
    std::string line;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i) line += ',';
        line += std::to_string(children[i]);
    }
    return line;
}

std::optional<std::vector<std::size_t>> parseNodesLine(std::string_view line) {
    std::vector<std::size_t> children;
    // "-1" gives an empty list. An empty line or a trailing comma ("2,") leaves an empty number to
    // parse, so the line is rejected.
    if (line == "-1") return children;
    while (true) {
        const auto comma = line.find(',');
        auto n = parseDecimal<std::size_t>(line.substr(0, comma));
        if (!n) return std::nullopt;
        children.push_back(*n);
        if (comma == std::string_view::npos) return children;
        line.remove_prefix(comma + 1);
    }
}

}  // namespace corvane
