/*
 * Tests folder-tree building: collectFolders expands addresses into every ancestor folder, and
 * treeLine turns each folder into one indented line. buildTreeFromLines parses such lines back
 * into nodes linked by parent and child indexes. folderTotals sums file sizes, counts and newest
 * dates over whole subtrees.
 */
#include "crawl/folder_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datetime.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

TEST(FolderTree, AHostRootPageAndAPageTwoFoldersDownGiveFourFolders) {
    const auto folders = collectFolders({"http://example.jp/a/b", "http://example.jp"});
    // A scheme counts as a root folder of its own, and the list comes out sorted with each
    // ancestor before its descendants.
    EXPECT_EQ(folders, (Lines{"http://", "http://example.jp", "http://example.jp/a", "http://example.jp/a/b"}));
    Lines lines;
    for (const auto& f : folders) lines.push_back(treeLine(f));
    // Indentation is one space per level below the root, followed by the last segment only.
    EXPECT_EQ(lines, (Lines{"http://", " example.jp", "  a", "   b"}));
}

TEST(FolderTree, RootsAndLocalFolders) {
    // Local paths root at "/", and each scheme root sorts as its own entry.
    const auto folders = collectFolders({"https://s.example.jp/x", "/home/サイト", "http://example.jp", "/"});
    EXPECT_EQ(folders, (Lines{"/", "/home", "/home/サイト", "http://", "http://example.jp", "https://",
                              "https://s.example.jp", "https://s.example.jp/x"}));
    const std::pair<const char*, const char*> lines[] = {
        {"/", "/"}, {"/home", " home"}, {"/home/サイト", "  サイト"}, {"https://", "https://"},
        {"https://s.example.jp/x/", "  x"}};
    for (const auto& [folder, line] : lines) EXPECT_EQ(treeLine(folder), line) << folder;
}

TEST(FolderTree, LinesBecomeNodesAndUnplaceableLinesAreDropped) {
    const Lines folders = {"http://", "http://a", "http://a/x", "http://a/x/y", "http://b", "http://b/z"};
    // Seven lines but only six folders, so the seventh line has no address to take and is dropped.
    const Lines lines = {"http://", " a", "  x", "   y", " b", "  z", " c"};  // "c" lies past the list
    const auto nodes = buildTreeFromLines(lines, &folders);
    ASSERT_EQ(nodes.size(), 6u);
    // Children are node indexes; a and b both hang directly under the root.
    EXPECT_EQ(nodes[0].children, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(nodes[3].parent, 2);
    EXPECT_EQ(nodes[5].parent, 4);
    EXPECT_EQ(nodes[5].address, "http://b/z");
    EXPECT_EQ(nodes[5].name, "z");

    // "q" jumps two levels below "b": no node of its parent's level follows
    // "b", so it is dropped rather than hung under "x" of another host.
    const auto jumped = buildTreeFromLines({"http://", " a", "  x", " b", "   q", "  r"});
    // q is dropped, so r takes index 4 and hangs under b at index 3.
    ASSERT_EQ(jumped.size(), 5u);
    EXPECT_EQ(jumped[4].name, "r");
    EXPECT_EQ(jumped[4].parent, 3);
}

TEST(FolderTree, TotalsCoverWholeSubtrees) {
    // 0 http:// , 1 host, 2 a, 3 a/b, 4 a/b/c, 5 a/d, 6 e
    const std::vector<int> parents = {-1, 0, 1, 2, 3, 2, 1};
    // Both values go through the DOS date-time packing and differ only in the month field, with
    // the larger month in late, so late is the newer day count.
    const double early = toDayCount(fromDosDateTime((44u << 25) | (1u << 21) | (1u << 16)));
    const double late = toDayCount(fromDosDateTime((44u << 25) | (6u << 21) | (1u << 16)));
    const std::vector<FolderFile> files = {
        {1, "100", early}, {3, "10", std::nullopt}, {4, "1", late}, {5, "??", std::nullopt},
        {5, "", std::nullopt}, {6, "1000", std::nullopt}};
    const auto info = folderTotals(7, parents, files);
    // Folder 4 holds a single 1-byte file dated late.
    EXPECT_EQ(info[4], (FolderInfo{1, 1, toDosDateTime(fromDayCount(late))}));
    EXPECT_EQ(info[5], (FolderInfo{0, 2, 0}));  // a size of "??" counts the file only
    // Folder a sums its own subtree: 10 + 1 + 0 = 11 bytes, from 4 files (one in 3, one in 4, two
    // in 5), and the newest date is late.
    EXPECT_EQ(info[2], (FolderInfo{11, 4, toDosDateTime(fromDayCount(late))}));
    // The host adds its own 100 bytes and e's 1000: 100 + 11 + 1000 = 1111 bytes from 6 files,
    // with the newest date late.
    EXPECT_EQ(info[1], (FolderInfo{1111, 6, toDosDateTime(fromDayCount(late))}));
    EXPECT_EQ(info[0], info[1]);
    // e's only file has no date, so e's date stays 0.
    EXPECT_EQ(info[6].date, 0u);
}

}  // namespace
}  // namespace corvane
