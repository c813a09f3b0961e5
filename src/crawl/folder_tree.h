#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/folder_lines.h"

// The folder structure rebuilt from the folders of the crawled files.
namespace corvane {

// "http://" or "https://" (the scheme up to "//") for a web folder, "/"
// for a local one; empty when the text has neither.
std::string folderRoot(std::string_view folder);

// Every folder with all its ancestors up to its root, each once, in folder
// order (each folder followed by its whole subtree): the folder list.
std::vector<std::string> collectFolders(const std::vector<std::string>& fileFolders);

// Depth times one blank and the last segment; a root is its own text.
std::string treeLine(std::string_view folder);

// A folder node built from the tree lines; parent -1 for a root.
struct FolderNode {
    std::string name;
    std::string address;  // empty when no folder list was given
    std::size_t index = 0;
    int depth = 0;
    int parent = -1;
    std::vector<std::size_t> children;  // positions in the node list
};

// Places each line below the nearest earlier line one level up; a line
// whose level cannot be placed is dropped. With a folder list, line i takes
// entry i as its address and lines past its end are dropped.
std::vector<FolderNode> buildTreeFromLines(const std::vector<std::string>& lines,
                                           const std::vector<std::string>* folders = nullptr);

// What one file adds to its folder.
struct FolderFile {
    std::size_t folder = 0;         // folder index
    std::string size;               // counted only when a whole number
    std::optional<double> dayCount; // the file's date, when known
};

// Totals per folder over its whole subtree: files of each folder first,
// then every folder rolled into its parent from the last index to the
// first. `parents` gives each folder's parent index, -1 for a root.
std::vector<FolderInfo> folderTotals(std::size_t folderCount, const std::vector<int>& parents,
                                     const std::vector<FolderFile>& files);

}  // namespace corvane
