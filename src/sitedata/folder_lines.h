#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lines of Folders.cvx, Fdrs.cvx and Nodes.cvx.
namespace corvane {

// A folder information entry: "size,count,date" ("0,0,0" when empty).
struct FolderInfo {
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    std::uint32_t date = 0;  // DOS date-time, 0 for none

    std::string format() const;
    bool operator==(const FolderInfo&) const = default;
};
// nullopt unless the text is three decimal numbers joined by commas.
std::optional<FolderInfo> parseFolderInfo(std::string_view text);

inline constexpr std::string_view kEmptyFolderInfo = "0,0,0";

// Fdrs: "[", the folder index in eight digits, "]", the entry.
std::string folderLogLine(std::size_t index, std::string_view entry);
struct FolderLogLine {
    std::size_t index = 0;
    std::string entry;
};
std::optional<FolderLogLine> parseFolderLogLine(std::string_view line);

// The folder information that a folder log leaves: for each index the last
// line written, in index order. Indexes that no line names are left out.
std::vector<std::pair<std::size_t, std::string>> settleFolderLog(const std::vector<std::string>& lines);

// Nodes: the child folder indexes joined by commas, or "-1" when none.
std::string nodesLine(const std::vector<std::size_t>& children);
// nullopt when the line is neither "-1" nor a comma list of indexes.
std::optional<std::vector<std::size_t>> parseNodesLine(std::string_view line);

}  // namespace corvane
