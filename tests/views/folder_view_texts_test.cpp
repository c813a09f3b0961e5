/*
 * Tests the text and state helpers behind the folder view. These are the folder caption, the
 * detail columns and hints of list items, size hints, the sorting of a group by column, and the
 * status line for a selection. They also include the enabled buttons of the file bar and the file
 * menu, open requests and the tree menu. Most tests build items with fileItem and folderItem, so
 * each helper gets exact sub-item strings. The sorting, opening and tree-menu tests use
 * SortedGroup, which builds a real FolderListing from a hand-made SiteModel.
 */
#include <gtest/gtest.h>

#include "views/folder_listing.h"
#include "views/folder_view_texts.h"

namespace corvane {
namespace {

// Sub-items are stored as size, type, date, title, address, date value and referrer. Readers count
// them from 1 (subItem(1) is the size, subItem(5) the address), and 0 is the caption for
// fileListText.
FileListItem fileItem(std::string caption, std::string size, std::string type, std::string date,
                      std::string title, std::string address, int icon = 13, std::string dateValue = {},
                      std::string referrer = {}) {
    FileListItem item;
    item.icon = icon;
    item.caption = std::move(caption);
    item.sub = {std::move(size),    std::move(type),      std::move(date),    std::move(title),
                std::move(address), std::move(dateValue), std::move(referrer)};
    return item;
}

// The type is the server text for icon 12 and the folder text otherwise. The title slot holds a
// file count instead of a page title.
FileListItem folderItem(std::string caption, std::string size, std::string date = "??", int icon = 0) {
    return fileItem(std::move(caption), std::move(size), icon == 12 ? "ｻｰﾊﾞ" : "ﾌｫﾙﾀﾞ", std::move(date),
                    "含まれるファイル数 1", "http://h/" + std::string("d"), icon);
}

// A plain byte comparison returning -1, 0 or 1. It is passed to sortedGroup so the expected orders
// do not depend on a locale.
int byteCompare(const std::string& a, const std::string& b) { return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1); }

TEST(FolderCaption, EveryModeWithAndWithoutFolders) {
    struct Case {
        FolderCaptionMode mode;
        std::size_t folders, files;
        std::string expected;
    };
    // Counts get thousands separators, so 1234 becomes 1,234. With no folders the folder part is
    // dropped, and None gives an empty caption.
    const Case cases[] = {
        {FolderCaptionMode::Japanese, 2, 1234, "【サブ】  - 2個のフォルダ、1,234個のファイル -"},
        {FolderCaptionMode::Japanese, 0, 0, "【サブ】  - 0個のファイル -"},
        {FolderCaptionMode::English, 1, 3, "[ サブ ]  - 1 folders  3 files -"},
        {FolderCaptionMode::English, 0, 1000, "[ サブ ]  - 1,000 files -"},
        {FolderCaptionMode::None, 3, 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(folderCaption(c.mode, "サブ", c.folders, c.files), c.expected);
}

TEST(FileListTexts, DetailsColumnsHideMarkersAndNameMissingValues) {
    // Markers from "#%" onwards are cut from the caption and the type. A date starting with "$"
    // shows as unknown.
    const FileListItem page = fileItem("a.html#%x", "1234", "text/html#%10", "$9f3a", "T", "http://h/a.html");
    EXPECT_EQ(fileListText(page, 0), "a.html");
    EXPECT_EQ(fileListText(page, 1), "1234");
    EXPECT_EQ(fileListText(page, 2), "text/html");
    EXPECT_EQ(fileListText(page, 3), "不明");
    EXPECT_EQ(fileListText(page, 4), "T");
    struct Case {
        std::string stored, type, date;
    };
    const Case cases[] = {
        {"??", "不明", "不明"},
        {"", "", "不明"},
        {"ﾌｫﾙﾀﾞ", "フォルダ", "ﾌｫﾙﾀﾞ"},
        {"$abc", "$abc", "不明"},
        {"2026/01/02 03:04:05", "2026/01/02 03:04:05", "2026/01/02 03:04:05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typeText(c.stored), c.type) << c.stored;
        EXPECT_EQ(dateText(c.stored), c.date) << c.stored;
    }
}

TEST(FileListTexts, DefaultDocumentsAreColouredAndTheStartItemIsBold) {
    // Only the exact marker is red. A caption that starts with the marker and goes on is grey, and
    // a marker later in the caption is normal.
    EXPECT_EQ(captionColour("[default]"), CaptionColour::Red);
    EXPECT_EQ(captionColour("[default].html"), CaptionColour::Grey);
    EXPECT_EQ(captionColour("index.html"), CaptionColour::Normal);
    EXPECT_EQ(captionColour("x[default]"), CaptionColour::Normal);
    const FileListItem top = fileItem("[default]", "1", "text/html", "", "", "http://h/[default]");
    // The item matches the start address once the marker is dropped from its own address. The
    // empty start address here does not match.
    EXPECT_TRUE(isStartItem(top, "http://h/"));
    EXPECT_FALSE(isStartItem(top, "http://h/index.html"));
    EXPECT_FALSE(isStartItem(top, ""));
}

TEST(FileListTexts, SizeHints) {
    const std::pair<std::string, std::string> cases[] = {
        {"??", "不明"},
        {"", "不明"},
        {"12a", "不明"},
        {"0", "0 バイト"},
        {"1023", "1,023 バイト"},
        {"1024", "1,024 バイト (1KB)"},
        {"1536", "1,536 バイト (1.5KB)"},
        {"1048575", "1,048,575 バイト (1024KB)"},
        {"1048576", "1,048,576 バイト (1MB)"},
        {"5767168", "5,767,168 バイト (5.5MB)"},
    };
    for (const auto& [size, expected] : cases) EXPECT_EQ(sizeHintText(size), expected) << size;
}

TEST(FileListTexts, ItemHintsEscapeNothingAndSkipAnEmptyTitle) {
    const FileListItem page = fileItem("a.html", "2048", "text/html#%10", "2026/01/02 03:04:05",
                                       "A &amp; <b>", "http://h/%E3%81%82/[default]");
    // The hint decodes HTML entities and percent-escapes, drops the default marker from the
    // address and the "#%" marker from the type. The size gets the same unit rule, so 2048 shows
    // as 2KB.
    EXPECT_EQ(fileItemHint(page), "【a.html】\r\nA & <b>\r\nファイルの種類：text/html\r\n"
                                  "更新日時：2026/01/02 03:04:05\r\nサイズ：2,048 バイト (2KB)\r\nhttp://h/あ/");
    const FileListItem sameTitle = fileItem("a.html", "??", "??", "??", "a.html", "http://h/a.html");
    EXPECT_EQ(fileItemHint(sameTitle),
              "【a.html】\r\nファイルの種類：??\r\n更新日時：不明\r\nサイズ：不明\r\nhttp://h/a.html");
    const FileListItem image = fileItem("b.png", "10", "image/png", "$d1", "", "http://h/b.png");
    EXPECT_EQ(fileItemHint(image),
              "【b.png】\r\nファイルの種類：image/png\r\n更新日時：不明\r\nサイズ：10 バイト\r\nhttp://h/b.png");
    const FileListItem folder = folderItem("d", "0");
    // For a folder, the last line is its file count rather than an address.
    EXPECT_EQ(fileItemHint(folder),
              "【d】\r\nファイルの種類：フォルダ\r\n更新日時：不明\r\nサイズ：0 バイト\r\n含まれるファイル数 1");
}

// A folder "http://h" with three pages, a style sheet and two sub-folders.
class SortedGroup : public ::testing::Test {
protected:
    void SetUp() override {
        // The four folders in pre-order: the root, host h, then its two children d1 and d2 at
        // nodes 2 and 3.
        model.folders = {{"http://", "http://", 0, 0}, {"h", "http://h", 0, 1}, {"d1", "http://h/d1", 0, 2},
                         {"d2", "http://h/d2", 0, 3}};
        model.folderPaths.assign({"http://", "http://h", "http://h/d1", "http://h/d2"});
        // d1: 20 bytes, dated; d2: empty.
        model.folderInfos = {"0,0,0", "0,0,0", "20,1,1569588924", "0,0,0"};
        // Each page gets type text/html and icon 13. The three pages differ in size, date and
        // title so each column orders them differently.
        auto page = [&](std::string name, std::string size, std::string date, std::string value, std::string title) {
            PageEntry p;
            p.address = "http://h/" + name;
            p.size = std::move(size);
            p.type = "text/html";
            p.date = std::move(date);
            p.dateValue = std::move(value);
            p.title = std::move(title);
            p.icon = 13;
            model.addPage(std::move(p));
        };
        page("big.html", "5000000", "2026/01/02 00:00:00", "*46024", "b");
        page("q.html", "??", "??", "", "c");
        page("small.html", "10", "2025/01/01 00:00:00", "*45658", "a");
        ResourceEntry css;
        css.address = "http://h/z.css";
        css.size = "30";
        css.type = "text/css";
        css.date = "$abc";
        css.dateValue = "$abc";
        css.icon = 14;
        model.addResource(css);
        listing.build(model);
    }
    // sortedGroup returns positions within group 1, the host h, in display order. Each is mapped
    // back to its caption.
    std::vector<std::string> order(int column, bool reversed) {
        std::vector<std::string> out;
        for (std::size_t i : sortedGroup(listing, 1, column, reversed, byteCompare))
            out.push_back(listing.item(1, i).caption);
        return out;
    }

    SiteModel model;
    FolderListing listing;
};

TEST_F(SortedGroup, EachColumnInItsOrderAndExactlyReversed) {
    using V = std::vector<std::string>;
    const std::pair<int, V> cases[] = {
        // Folders first, then captions.
        {0, {"d1", "d2", "big.html", "q.html", "small.html", "z.css"}},
        // Files by size (a missing size counts 0), folders after every file,
        // however large the file.
        {1, {"q.html", "small.html", "z.css", "big.html", "d2", "d1"}},
        // Folders first, then type, equal types by caption.
        {2, {"d1", "d2", "z.css", "big.html", "q.html", "small.html"}},
        // Folders first, then the latest date first; missing dates count 0.
        {3, {"d1", "d2", "big.html", "small.html", "q.html", "z.css"}},
        // Folders first, then the supplement (the title; none for the style sheet).
        {4, {"d1", "d2", "z.css", "small.html", "big.html", "q.html"}},
    };
    for (const auto& [column, expected] : cases) {
        EXPECT_EQ(order(column, false), expected) << column;
        // Reversing flips the whole list, folders included, rather than sorting only the files
        // backwards under the folders.
        EXPECT_EQ(order(column, true), V(expected.rbegin(), expected.rend())) << column;
    }
}

TEST(Selection, StatusLines) {
    EXPECT_EQ(singleSelectionStatus(folderItem("d", "5")), " フォルダ d");
    EXPECT_EQ(singleSelectionStatus(folderItem("host", "5", "??", 12)), " ホスト host");
    EXPECT_EQ(singleSelectionStatus(fileItem("a.html", "123456", "text/html", "", "", "http://h/a.html")),
              " ファイル a.html (123,456バイト)");
    EXPECT_EQ(singleSelectionStatus(fileItem("a.html", "??", "text/html", "", "", "http://h/a.html")),
              " ファイル a.html (??バイト)");
    EXPECT_EQ(multiSelectionStatus(3), " 3 個のファイルを選択");
}

TEST(Selection, FileBarButtons) {
    using B = FileBarButton;
    const FileListItem page = fileItem("a.html", "1", "text/html", "", "", "http://h/a.html", 13);
    const FileListItem css = fileItem("s.css", "1", "text/css", "", "", "http://h/s.css", 14);
    const FileListItem generic = fileItem("x", "1", "??", "", "", "http://h/x", 6);
    const FileListItem local = fileItem("l.html", "1", "text/html", "", "", "/home/l.html", 13);
    const FileListItem folder = folderItem("d", "1");
    struct Case {
        std::vector<FileListItem> selected;
        bool crawl;
        std::vector<B> on;
        int image;
    };
    // One page enables seven buttons, and during a crawl Download and both link lists turn off. A
    // style sheet has no Source or LinkTargets, and a local page has no Download. Several items
    // enable only Download, which then shows image 14 and the bulk hint.
    const Case cases[] = {
        {{}, false, {}, 13},
        {{page}, false, {B::Open, B::NewOpen, B::Download, B::Source, B::LinkTargets, B::LinkSources, B::Properties}, 13},
        {{page}, true, {B::Open, B::NewOpen, B::Source, B::Properties}, 13},
        {{css}, false, {B::Open, B::NewOpen, B::Download, B::LinkSources, B::Properties}, 13},
        {{generic}, false, {B::Open, B::Properties}, 13},
        {{local}, false, {B::Open, B::NewOpen, B::Source, B::LinkTargets, B::LinkSources, B::Properties}, 13},
        {{folder}, false, {B::Open, B::Properties}, 13},
        {{page, css}, false, {B::Download}, 14},
        {{page, css}, true, {}, 14},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const FileBarState s = fileBarState(c.selected, c.crawl);
        // Every one of the kFileBarButtons positions is checked, so a button that is wrongly
        // enabled fails as surely as one that is missing.
        for (int b = 0; b < kFileBarButtons; ++b) {
            const bool expected = std::find(c.on.begin(), c.on.end(), static_cast<B>(b)) != c.on.end();
            EXPECT_EQ(s.enabled[b], expected) << "case " << i << " button " << b;
        }
        // With nothing selected, the download image and hint are not checked.
        if (!c.selected.empty()) {
            EXPECT_EQ(s.downloadImage, c.image) << "case " << i;
            EXPECT_EQ(s.downloadHint, c.image == 13 ? "名前を付けて保存" : "まとめてダウンロード") << "case " << i;
        }
    }
}

TEST_F(SortedGroup, OpeningItems) {
    using K = OpenRequest::Kind;
    struct Case {
        FileListItem item;
        OpenRequest expected;
    };
    // The style sheet and the Flash file get their own kinds. A page opens as a preview with the
    // default marker dropped and its referrer passed, and any suffix after a space is cut from its
    // address. A folder or server opens the tree node found by its address (d2 is node 3, h is
    // node 1), and a folder missing from the tree gives None.
    const Case cases[] = {
        {fileItem("S.CSS", "1", "text/css", "", "", "http://h/S.CSS", 14), {K::StyleSheet, "http://h/S.CSS", "", 0}},
        {fileItem("m.swf", "1", "application/x-shockwave-flash", "", "", "http://h/m.swf", 15),
         {K::Flash, "http://h/m.swf", "", 0}},
        {fileItem("[default]", "1", "text/html", "", "", "http://h/[default]", 13, "", "http://h/r.html"),
         {K::Preview, "http://h/", "http://h/r.html", 0}},
        {fileItem("x.html", "1", "text/html", "", "", "http://h/x.html (red.1)", 13), {K::Preview, "http://h/x.html", "", 0}},
        {folderItem("gone", "0"), {K::None, "", "", 0}},  // a folder no longer in the tree
        {fileItem("d2", "0", "ﾌｫﾙﾀﾞ", "", "", "http://h/d2", 0), {K::Folder, "", "", 3}},
        {fileItem("h", "0", "ｻｰﾊﾞ", "", "", "http://h", 12), {K::Folder, "", "", 1}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(openRequest(listing, cases[i].item), cases[i].expected) << "case " << i;
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(Menus, FileListMenuOverItems) {
    using M = FileMenuItem;
    const FileListItem page = fileItem("a.html", "1", "text/html", "", "", "http://h/a.html", 13);
    const FileListItem xml = fileItem("s.xml", "1", "application/xml", "", "", "http://h/s.xml", 15);
    const FileListItem png = fileItem("p.png", "1", "image/png", "", "", "http://h/p.png", 14);
    const FileListItem folder = folderItem("d", "1");
    struct Case {
        std::vector<FileListItem> selected;
        bool web, crawl;
        std::vector<M> on;
    };
    // Any single item enables Properties, Open and Copy address, which is all a folder gets.
    // Without the web flag there is no Download, and an image gets only LinkSources of the link
    // items. During a crawl a page loses Download, LinkSources and LinkTargets. Several items
    // enable only Download and New window.
    const Case cases[] = {
        {{}, true, false, {}},
        {{page}, true, false,
         {M::Properties, M::Open, M::CopyAddress, M::Download, M::LinkSources, M::SourceAndLinks, M::LinkTargets,
          M::OpenWith, M::NewWindow}},
        {{page}, true, true, {M::Properties, M::Open, M::CopyAddress, M::SourceAndLinks, M::OpenWith, M::NewWindow}},
        {{xml}, false, false,
         {M::Properties, M::Open, M::CopyAddress, M::LinkSources, M::SourceAndLinks, M::LinkTargets, M::OpenWith,
          M::NewWindow}},
        {{png}, true, false, {M::Properties, M::Open, M::CopyAddress, M::Download, M::LinkSources, M::OpenWith, M::NewWindow}},
        {{folder}, true, false, {M::Properties, M::Open, M::CopyAddress}},
        {{page, png}, true, false, {M::Download, M::NewWindow}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The second argument is null in every row, so only the selection and the two flags drive
        // the state.
        const FileMenuState s = fileMenuState(c.selected, nullptr, c.web, c.crawl);
        for (int k = 0; k < kFileMenuItems; ++k)
            EXPECT_EQ(s.enabled[k], std::find(c.on.begin(), c.on.end(), static_cast<M>(k)) != c.on.end())
                << "case " << i << " item " << k;
        // The caption depends only on whether more than one item is selected, so the empty row
        // expects the single-item text.
        EXPECT_EQ(s.downloadCaption, c.selected.size() > 1 ? "まとめてダウンロード(&D)" : "名前を付けて保存(&V)");
    }
    // Dragging offers the addresses without the default marker.
    const FileListItem top = fileItem("[default]", "1", "text/html", "", "", "http://h/[default]", 13);
    EXPECT_EQ(draggedAddresses({top, png}), (std::vector<std::string>{"http://h/", "http://h/p.png"}));
}

TEST_F(SortedGroup, TreeMenu) {
    struct Case {
        std::optional<std::size_t> node;
        bool expanded, crawl;
        TreeMenuState expected;
    };
    // With no node the caption is the expand text and every flag is off, and an expanded node
    // switches the caption. The root has only the third flag off, and host node 1 has all four on.
    // Node 2 during a crawl has only the third flag on.
    const Case cases[] = {
        {std::nullopt, false, false, {"展開(&A)", false, false, false, false}},
        {0, true, false, {"折りたたみ(&A)", true, true, false, true}},
        {1, false, false, {"展開(&A)", true, true, true, true}},
        {2, false, true, {"展開(&A)", false, false, true, false}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(treeMenuState(listing, cases[i].node, cases[i].expanded, cases[i].crawl), cases[i].expected)
            << "case " << i;
}

}  // namespace
}  // namespace corvane
