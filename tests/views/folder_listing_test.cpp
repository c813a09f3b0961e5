/*
 * Builds a FolderListing from a small site that test::loadViewsSite loads into a temporary home,
 * then checks the folder tree, the item group of each folder and the lookup by address. build
 * turns the model's folders into tree nodes in pre-order, each node with the index of its parent.
 * Each group lists a folder's files before one item per child folder. Further tests cover removing
 * items from a group, which leaves the model untouched, the check propagation of FolderChecks, a
 * local-path root, and an empty model.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/temp_home.h"
#include "views/folder_listing.h"
#include "views/folder_view_texts.h"
#include "views/views_site.h"

namespace corvane {
namespace {

using test::kViewsHost;

// Each test gets a fresh home, model and listing. If the site does not load, SetUp stops the test
// before build.
class ViewsSite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadViewsSite(home.path(), model).loaded());
        listing.build(model);
    }
    // The captions of one folder's group, in list order.
    std::vector<std::string> captions(std::size_t folder) const {
        std::vector<std::string> out;
        for (const auto& ref : listing.group(folder)) out.push_back(listing.item(ref).caption);
        return out;
    }

    test::TempHome home;
    SiteModel model;
    FolderListing listing;
};

TEST_F(ViewsSite, TreeNodesKeepPreOrderWithTheirParentsTextsAndIcons) {
    // Five nodes, one per folder, so node i shows folder i.
    ASSERT_EQ(listing.nodes().size(), 5u);
    EXPECT_EQ(listing.folderCount(), 5u);
    struct Row {
        int parent;
        std::string text;
        int icon;
        int focusedIcon;
        std::string address;
    };
    // The root has parent -1, and only host node 1 is a start folder. The folders below the host
    // use icon 0 when not focused and 7 when focused.
    const Row rows[] = {
        {-1, "http://", 1, 1, "http://"},
        {0, "127.0.0.1:8631", 12, 12, kViewsHost},
        {1, "img", 0, 7, kViewsHost + "/img"},
        {1, "sub", 0, 7, kViewsHost + "/sub"},
        {3, "deep", 0, 7, kViewsHost + "/sub/deep"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listing.nodes()[i].folderIndex, i);
        EXPECT_EQ(listing.nodes()[i].parent, rows[i].parent);
        EXPECT_EQ(listing.data(i).address, rows[i].address);
        EXPECT_EQ(treeNodeText(listing, i), rows[i].text);
        EXPECT_EQ(treeNodeIcon(listing, i, false), rows[i].icon);
        EXPECT_EQ(treeNodeIcon(listing, i, true), rows[i].focusedIcon);
        EXPECT_EQ(isStartFolder(listing.data(i).address, model.identity.startAddress), i == 1);
    }
    // The hint is the node number counted from 1 over the total, the text in brackets, a CRLF,
    // then the address.
    EXPECT_EQ(treeNodeHint(4, listing.folderCount(), treeNodeText(listing, 4), listing.data(4).address),
              "5/5 【deep】\r\n" + kViewsHost + "/sub/deep");
    EXPECT_EQ(upFolderHint(listing, 4), "１つ上のフォルダ「sub」へ\n(Ctrl + ↑)");
    // The root has no parent, so the up hint is empty.
    EXPECT_EQ(upFolderHint(listing, 0), "");
}

TEST_F(ViewsSite, GroupsHoldTheFilesThenOneItemPerChildFolder) {
    // Host node 1 lists its three files before the folders img and sub. Node 3 opens with a
    // default-document row.
    EXPECT_EQ(captions(0), (std::vector<std::string>{"127.0.0.1:8631"}));
    EXPECT_EQ(captions(1), (std::vector<std::string>{"index.html", "a.html", "style.css", "img", "sub"}));
    EXPECT_EQ(captions(3), (std::vector<std::string>{"[default]", "b.html", "deep"}));
    EXPECT_EQ(captions(4), (std::vector<std::string>{"c.html", "notes.txt"}));
    EXPECT_EQ(listing.subFolderCount(1), 2u);
    EXPECT_EQ(listing.fileCount(1), 3u);
    EXPECT_EQ(listing.fileCount(0), 0u);

    // The host item in the root group has icon 12 and the server type text, while a folder item
    // has icon 0 and the folder text.
    const FileListItem server = listing.item(0, 0);
    EXPECT_EQ(server.icon, 12);
    EXPECT_EQ(server.subItem(2), "ｻｰﾊﾞ");
    const FileListItem deep = listing.item(3, 2);
    EXPECT_EQ(deep.icon, 0);
    EXPECT_EQ(deep.subItem(2), "ﾌｫﾙﾀﾞ");
    // For a folder, sub-item 4 counts its files. For a file, it holds the file's own text.
    // Sub-item 5 is always the full address.
    EXPECT_EQ(deep.subItem(4), "含まれるファイル数 2");
    EXPECT_EQ(deep.subItem(5), kViewsHost + "/sub/deep");
    const FileListItem c = listing.item(4, 0);
    EXPECT_EQ(c.subItem(4), "深い階層");
    EXPECT_EQ(c.subItem(5), kViewsHost + "/sub/deep/c.html");
    EXPECT_TRUE(isFileItemIcon(c.icon));
    // The sub-folder's total is the sum of its files.
    EXPECT_EQ(std::stoll(deep.subItem(1)),
              std::stoll(listing.item(4, 0).subItem(1)) + std::stoll(listing.item(4, 1).subItem(1)));
}

TEST_F(ViewsSite, AddressesAreFoundInTheirFolderGroup) {
    struct Case {
        std::string address;
        std::optional<FileLocation> expected;
    };
    // Lookup returns the group and the position within it. A default document is found both by its
    // marker and by the bare folder address ending in a slash.
    const Case cases[] = {
        {kViewsHost + "/index.html", FileLocation{1, 0}},
        {kViewsHost + "/style.css", FileLocation{1, 2}},
        {kViewsHost + "/sub/b.html", FileLocation{3, 1}},
        // A page row of a default document, with or without its marker.
        {kViewsHost + "/sub/[default]", FileLocation{3, 0}},
        {kViewsHost + "/sub/", FileLocation{3, 0}},
        {kViewsHost + "/sub/deep/notes.txt", FileLocation{4, 1}},
        // A folder is no file; unknown files and folders are not found.
        {kViewsHost + "/sub", std::nullopt},
        {kViewsHost + "/sub/missing.html", std::nullopt},
        {kViewsHost + "/nowhere/x.html", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(listing.locate(c.address), c.expected) << c.address;
}

TEST_F(ViewsSite, RemovedItemsLeaveTheViewOnly) {
    // The positions are unsorted and one is out of range, and each of the valid ones is still
    // removed.
    listing.removeItems(3, {2, 0, 7});  // the folder "deep", "[default]", a position past the end
    EXPECT_EQ(captions(3), (std::vector<std::string>{"b.html"}));
    EXPECT_EQ(listing.subFolderCount(3), 0u);
    EXPECT_EQ(listing.fileCount(3), 1u);
    // b.html moves up to position 0, and the folder address no longer finds the removed default
    // row.
    EXPECT_EQ(listing.locate(kViewsHost + "/sub/b.html"), (FileLocation{3, 0}));
    EXPECT_EQ(listing.locate(kViewsHost + "/sub/"), std::nullopt);
    // Removal touches only the listing; the model still knows the page.
    EXPECT_TRUE(model.pageIndexOf(kViewsHost + "/sub/[default]").has_value());
}

TEST_F(ViewsSite, ChecksCoverTheSubtreeAndMarkTheAncestorsOnly) {
    FolderChecks checks;
    // reset sizes the checks to the node count before any set.
    checks.reset(listing.nodes().size());
    // Checking "deep" marks sub, the host and the root, not img.
    checks.set(listing, 4, true);
    EXPECT_EQ(checks.checkedNodes(), (std::vector<std::size_t>{0, 1, 3, 4}));
    // Unchecking sub clears its subtree and leaves its ancestors.
    const auto changed = checks.set(listing, 3, false);
    EXPECT_EQ(checks.checkedNodes(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(changed.size(), 2u);
    // Checking the host checks everything below it.
    checks.set(listing, 1, true);
    EXPECT_EQ(checks.checkedNodes(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // A node index past the tree changes nothing and returns an empty list.
    EXPECT_TRUE(checks.set(listing, 9, true).empty());
}

// A root at "/" gets icon 2, and the folders below it use 0 and 7 as web folders do. Lookup
// matches only items with file icons, so the resource with icon 5 is never found.
TEST(FolderListing, LocalRootsShowADriveAndGenericFilesAreFound) {
    SiteModel model;
    model.folders = {{"/", "/", 0, 0}, {"home", "/home", 0, 1}, {"a", "/home/a", 0, 2}};
    model.folderPaths.assign({"/", "/home", "/home/a"});
    PageEntry page;
    page.address = "/home/a/x.html";
    page.icon = 6;
    model.addPage(page);
    ResourceEntry odd;
    odd.address = "/home/a/odd";
    odd.icon = 5;  // neither a file icon nor a folder item: never a file match
    model.addResource(odd);
    FolderListing listing;
    listing.build(model);
    EXPECT_EQ(treeNodeIcon(listing, 0, false), 2);
    EXPECT_EQ(treeNodeIcon(listing, 1, false), 0);
    EXPECT_EQ(treeNodeIcon(listing, 1, true), 7);
    EXPECT_EQ(listing.nodes()[2].parent, 1);
    EXPECT_EQ(listing.locate("/home/a/x.html"), (FileLocation{2, 0}));
    EXPECT_EQ(listing.locate("/home/a/odd"), std::nullopt);
    EXPECT_EQ(listing.item(0, 0).icon, 0);  // not a server below a local root
}

// An empty listing returns empty or missing results for every query, even for a group index that
// does not exist.
TEST(FolderListing, EmptyModelHasNoItems) {
    SiteModel model;
    FolderListing listing;
    listing.build(model);
    EXPECT_TRUE(listing.empty());
    EXPECT_FALSE(listing.hasItems());
    EXPECT_EQ(listing.folderCount(), 0u);
    EXPECT_TRUE(listing.group(3).empty());
    EXPECT_EQ(listing.locate("http://h/a.html"), std::nullopt);
}

}  // namespace
}  // namespace corvane
