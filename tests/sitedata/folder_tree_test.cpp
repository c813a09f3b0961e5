/*
 * Checks how page addresses become folders and back. collectFolders lists every ancestor folder of
 * each address in folder order. treeLines indents each folder by its depth, and buildTreeFromLines
 * rebuilds parent and child links from those blanks, naming nodes from the folder list when one is
 * given. folderTotals rolls file sizes, counts and latest dates up each subtree, and
 * folderNodeIcon picks a node's icon from its place, its focus and any icon set on the node.
 */
#include "sitedata/folder_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "sitedata/folder_order.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

TEST(FolderTree, AHostRootPageAndAPageTwoFoldersDownGiveFourFolders) {
    const auto folders = collectFolders({"http://example.jp/a/b", "http://example.jp"});
    EXPECT_EQ(folders, (Lines{"http://", "http://example.jp", "http://example.jp/a", "http://example.jp/a/b"}));
    EXPECT_EQ(treeLines(folders), (Lines{"http://", " example.jp", "  a", "   b"}));
}

TEST(FolderTree, RootsAndLocalFolders) {
    const auto folders = collectFolders({"https://s.example.jp/x", "/home/サイト", "http://example.jp", "/"});
    EXPECT_EQ(folders, (Lines{"/", "/home", "/home/サイト", "http://", "http://example.jp", "https://",
                              "https://s.example.jp", "https://s.example.jp/x"}));
    // Roots are shown whole, while other folders show only their last name. A trailing "/", as in
    // "x/", does not change the line.
    const std::pair<const char*, const char*> lines[] = {
        {"/", "/"}, {"/home", " home"}, {"/home/サイト", "  サイト"}, {"https://", "https://"},
        {"https://s.example.jp/x/", "  x"}};
    for (const auto& [folder, line] : lines) EXPECT_EQ(treeLine(folder), line) << folder;
}

TEST(FolderTree, ParentsAndDepths) {
    // Roots have an empty parent and depth 0. A bare name with no separator has no parent but
    // still has depth 1.
    const struct {
        const char* folder;
        const char* parent;
        int depth;
    } cases[] = {
        {"http://", "", 0},        {"http://h", "http://", 1}, {"http://h/a", "http://h", 2},
        {"http://h/a/b", "http://h/a", 3}, {"/", "", 0},   {"/home", "/", 1},
        {"/home/site", "/home", 2}, {"site", "", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parentFolder(c.folder), c.parent) << c.folder;
        EXPECT_EQ(folderDepth(c.folder), c.depth) << c.folder;
        // A tree line's blanks are the depth the tree is built from.
        if (c.depth > 0) {
            // The number of leading blanks equals the index of the first non-blank character.
            EXPECT_EQ(treeLine(c.folder).find_first_not_of(' '), static_cast<std::size_t>(c.depth));
        }
    }
}

// Names with characters that sort before "/" in byte or locale order must
// not split a folder from its subtree: "a/b" has to stay next to "a".
TEST(FolderTree, EveryFolderIsFollowedByItsWholeSubtree) {
    const Lines files = {"http://h/a-b", "http://h/a.b/x", "http://h/a b", "http://h/a!", "http://h/a/b/c",
                         "http://h/A", "http://h/ab", "http://h/a/b-c", "http://h/a/b.c/d", "/x/a-b", "/x/a/b"};
    const auto folders = collectFolders(files);
    // Byte order would put "/x/a-b" before "/x/a/b", since '-' sorts before '/'. Here "/x/a" keeps
    // its child first, "A" precedes "a", and "a b", "a!", "a-b" and "a.b" all follow the whole "a"
    // subtree.
    EXPECT_EQ(folders, (Lines{"/", "/x", "/x/a", "/x/a/b", "/x/a-b", "http://", "http://h", "http://h/A",
                              "http://h/a", "http://h/a/b", "http://h/a/b/c", "http://h/a/b-c",
                              "http://h/a/b.c", "http://h/a/b.c/d", "http://h/a b", "http://h/a!",
                              "http://h/a-b", "http://h/a.b", "http://h/a.b/x", "http://h/ab"}));
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string prefix = folders[i].ends_with("/") ? folders[i] : folders[i] + "/";
        std::size_t end = i + 1;
        while (end < folders.size() && folders[end].starts_with(prefix)) ++end;
        for (std::size_t k = end; k < folders.size(); ++k)
            EXPECT_FALSE(folders[k].starts_with(prefix)) << folders[k] << " is cut off from " << folders[i];
    }
    // The tree built from the lines hangs each folder below its real parent.
    const auto nodes = buildTreeFromLines(treeLines(folders), &folders);
    for (const auto& node : nodes) {
        ASSERT_TRUE(node.placed) << node.data.address;
        const std::string expected(parentFolder(node.data.address));
        // Roots have a negative parent, and parentFolder gives them an empty string.
        EXPECT_EQ(node.parent < 0 ? std::string() : folders[static_cast<std::size_t>(node.parent)], expected);
    }
}

TEST(FolderTree, FolderOrderPutsTheSeparatorBeforeEveryOtherCharacter) {
    for (const char* other : {"a-b", "a.b", "a b", "a!", "a\t", "a#", "a%20"}) {
        // Even a longer child such as "a/zzz" sorts before a sibling named "a" plus some other
        // character.
        EXPECT_TRUE(folderLess("a/", other)) << other;
        EXPECT_TRUE(folderLess("a/zzz", other)) << other;
        EXPECT_FALSE(folderLess(other, "a/zzz")) << other;
    }
    // Case is ignored except to keep distinct folders apart.
    EXPECT_TRUE(folderLess("A/z", "a-b"));
    EXPECT_TRUE(folderLess("B", "c"));
    // In bytes "B" comes before "a", so this case shows that case is ignored.
    EXPECT_TRUE(folderLess("a", "B"));
    // Exactly one order holds, so "a" and "A" never compare equal.
    EXPECT_NE(folderLess("a", "A"), folderLess("A", "a"));
}

TEST(FolderTree, LinesBecomeNodesAndUnplaceableLinesAreDropped) {
    const Lines folders = {"http://", "http://a", "http://a/x", "http://a/x/y", "http://b", "http://b/z"};
    const Lines lines = {"http://", " a", "  x", "   y", " b", "  z", " c"};  // "c" lies past the list
    // Nodes keep the order of the lines, so the root's children are "a" at 1 and "b" at 4.
    const auto nodes = buildTreeFromLines(lines, &folders);
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0].children, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(nodes[3].parent, 2);
    EXPECT_EQ(nodes[5].parent, 4);
    EXPECT_EQ(nodes[5].data.address, "http://b/z");
    EXPECT_EQ(nodes[5].data.name, "z");
    // index is the node's position, and name is the line without its blanks.
    EXPECT_EQ(nodes[5].data.index, 5);

    // "q" jumps two levels below "b": no node of its parent's level follows
    // "b", so it is dropped rather than hung under "x" of another host.
    const auto jumped = buildTreeFromLines({"http://", " a", "  x", " b", "   q", "  r", "    s"});
    // Without a folder list every line gives a node, placed or not: seven lines give seven nodes.
    ASSERT_EQ(jumped.size(), 7u);
    EXPECT_FALSE(jumped[4].placed);
    EXPECT_FALSE(jumped[6].placed);
    EXPECT_EQ(jumped[5].data.name, "r");
    // "r" is one level below "b", the last open level-one node, so it hangs there. "s" then jumps
    // two levels below "r" and stays unplaced.
    EXPECT_EQ(jumped[5].parent, 3);
    EXPECT_EQ(jumped[3].children, (std::vector<std::size_t>{5}));

    // A line below a lower level closes the deeper ones: "w" belongs to "v",
    // not to the earlier "u" of the same level.
    const auto back = buildTreeFromLines({"/", " t", "  u", " v", "  w"});
    EXPECT_EQ(back[4].parent, 3);
}

// A leading "*" is optional before the day number. Anything that is not a number, including a bare
// "*" or an empty value, gives no day.
TEST(FolderTree, DateValuesOfFiles) {
    const struct {
        const char* value;
        std::optional<double> day;
    } cases[] = {{"*45000.5", 45000.5}, {"45000.5", 45000.5}, {"$1234", std::nullopt}, {"??", std::nullopt},
                 {"", std::nullopt},    {"*", std::nullopt},  {"*x", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(fileDayCount(c.value), c.day) << c.value;
}

TEST(FolderTree, TotalsCoverWholeSubtrees) {
    // 0 http:// , 1 host, 2 a, 3 a/b, 4 a/b/c, 5 a/d, 6 e
    const std::vector<int> parents = {-1, 0, 1, 2, 3, 2, 1};
    // The two packed values differ only in the month field, so late is the later day.
    const double early = toDayCount(fromDosDateTime((44u << 25) | (1u << 21) | (1u << 16)));
    const double late = toDayCount(fromDosDateTime((44u << 25) | (6u << 21) | (1u << 16)));
    const std::vector<FolderFile> files = {
        {1, "100", early}, {3, "10", std::nullopt}, {4, "1", late}, {5, "??", std::nullopt},
        {5, "", std::nullopt}, {6, "1000", std::nullopt}};
    // FolderInfo reads as size total, file count and latest packed date. Folder 2 ("a") gets 10
    // from b, 1 from c and nothing from d's two files: size 11, four files, and c's date.
    const auto info = folderTotals(7, parents, files);
    EXPECT_EQ(info[4], (FolderInfo{1, 1, toDosDateTime(fromDayCount(late))}));
    EXPECT_EQ(info[5], (FolderInfo{0, 2, 0}));  // a size of "??" counts the file only
    EXPECT_EQ(info[2], (FolderInfo{11, 4, toDosDateTime(fromDayCount(late))}));
    EXPECT_EQ(info[1], (FolderInfo{1111, 6, toDosDateTime(fromDayCount(late))}));
    EXPECT_EQ(info[0], info[1]);
    // e's only file has no day, so its date stays 0.
    EXPECT_EQ(info[6].date, 0u);
}

TEST(FolderTree, IconsOfFolderNodes) {
    const Lines folders = {"/", "/home", "http://", "http://h", "http://h/a", "https://", "https://s"};
    // Nodes follow the folder list, so node i is folders[i].
    auto nodes = buildTreeFromLines(treeLines(folders), &folders);
    // A node's own icon overrides the one chosen from its place, as case {4, true, 9} checks.
    nodes[4].data.icon = 9;
    const struct {
        std::size_t index;
        bool focused;
        int icon;
    } cases[] = {{0, false, 2}, {1, false, 0}, {1, true, 7},  {2, false, 1}, {3, true, 12},
                 {4, true, 9},  {5, false, 3}, {6, false, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(folderNodeIcon(nodes, c.index, c.focused), c.icon) << folders[c.index] << " " << c.focused;
}

}  // namespace
}  // namespace corvane
