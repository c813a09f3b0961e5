/*
 * Tests how FolderStructure turns page and resource entries into a sorted folder list, indented
 * tree lines, per-folder totals and display groups. A fresh build runs buildFolders on the
 * distinct folders of all files, then buildDirectoryInformation on the entries themselves. Loaded
 * data takes the other route, buildFromLines followed by recomputeFolderInformation or
 * setFolderInfoLines. Inserted files are checked against a fresh build of all files. The tests
 * also cover the log and work files a SiteDataWriter leaves for the finaliser, progress reporting,
 * the model copy, and the bytes of the written list files.
 */
#include "sitedata/folder_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "url/url_parts.h"
#include "sitedata/data_files.h"
#include "sitedata/record_file.h"
#include "sitedata/site_data_writer.h"
#include "sitedata/site_model.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

// A day count that survives the two-second steps of a DOS date.
double day(unsigned year, unsigned month, unsigned dayOfMonth) {
    // Passing a noon DOS date through fromDosDateTime gives a day count that is already on the DOS
    // grid. Year sits in the bits from 25 up as an offset from 1980, month from 21, day of month
    // from 16 and hour from 11.
    return toDayCount(fromDosDateTime(((year - 1980) << 25) | (month << 21) | (dayOfMonth << 16) | (12u << 11)));
}
// The packed 32-bit form is what info lines carry as their third field, so expected totals are
// built with it.
std::uint32_t dos(double dayCount) { return toDosDateTime(fromDayCount(dayCount)); }

// The fixed type, icon 13 and the "t " title prefix let tests check that fileEntry copies these
// fields unchanged.
PageEntry page(std::string address, std::string size, std::string dateValue) {
    PageEntry p;
    p.title = "t " + address;
    p.address = std::move(address);
    p.size = std::move(size);
    p.dateValue = std::move(dateValue);
    p.type = "text/html#%0";
    p.icon = 13;
    return p;
}

// Resources take icon 14, so they can be told apart from pages.
ResourceEntry resource(std::string address, std::string name, std::string size, std::string dateValue) {
    ResourceEntry r;
    r.name = std::move(name);
    r.address = std::move(address);
    r.size = std::move(size);
    r.dateValue = std::move(dateValue);
    r.icon = 14;
    return r;
}

// Gives the sorted, duplicate-free folders of all files, which is the input buildFolders expects.
std::vector<std::string> fileFoldersOf(const std::vector<PageEntry>& pages, const std::vector<ResourceEntry>& resources) {
    std::vector<std::string> folders;
    for (const auto& p : pages) folders.push_back(folderOf(p.address));
    for (const auto& r : resources) folders.push_back(folderOf(r.address));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

// Builds the folders first and the directory information second, with no progress sink, and writes
// the log and work files only when a writer is given.
FolderStructure crawled(const std::vector<PageEntry>& pages, const std::vector<ResourceEntry>& resources,
                        SiteDataWriter* writer = nullptr) {
    FolderStructure s;
    s.buildFolders(fileFoldersOf(pages, resources), nullptr, writer);
    s.buildDirectoryInformation(pages, resources, nullptr, writer);
    return s;
}

// June is the newest of the three dates, so every folder above x.html reports June as its latest
// date.
const double kJan = day(2024, 1, 1), kJun = day(2024, 6, 1), kOld = day(2023, 1, 1);

// Host, a, a/b, a/b/c and a/d; a holds only a resource without a name.
struct Site {
    // Sizes are 100, 10, unknown and 5. The page in c has a digest instead of a date, and the page
    // in d has no date at all.
    std::vector<PageEntry> pages = {
        page("http://example.jp/[default]", "100", "*" + formatDayCount(kJan)),
        page("http://example.jp/a/b/x.html", "10", "*" + formatDayCount(kJun)),
        page("http://example.jp/a/b/c/y.html", "??", "$1234"),
        page("http://example.jp/a/d/z.html", "5", ""),
    };
    std::vector<ResourceEntry> resources = {
        resource("http://example.jp/a/b/pic.gif", "pic.gif", "1000", formatDayCount(kOld)),
        resource("http://example.jp/a/", "[default].gif", "??", "??"),
    };
};

TEST(FolderStructure, TotalsRollUpThroughNestedFolders) {
    const Site site;
    test::TempDir dir;
    SiteDataWriter writer(SiteDataFolder(dir.path()), RunFiles{});
    const auto s = crawled(site.pages, site.resources, &writer);
    writer.close();

    EXPECT_EQ(s.folders(), (Lines{"http://", "http://example.jp", "http://example.jp/a", "http://example.jp/a/b",
                                  "http://example.jp/a/b/c", "http://example.jp/a/d"}));
    // Each tree line is indented by one space per level below the root.
    EXPECT_EQ(s.lines(), (Lines{"http://", " example.jp", "  a", "   b", "    c", "   d"}));
    const auto june = std::to_string(dos(kJun));
    // The root's total is 100 + 10 + 5 + 1000 = 1115 over six files, counting both unknown sizes
    // as files. Folder b holds 10 + 1000 = 1010 across three files, because y.html in c rolls up
    // into it. Folders c and d have no day date, so their date field is 0.
    EXPECT_EQ(s.infoLines(), (Lines{"1115,6," + june, "1115,6," + june, "1015,5," + june, "1010,3," + june,
                                    "0,1,0",  // a size of "??" counts the file, not its size
                                    "5,1,0"}));

    // The log leaves exactly the totals for the finaliser.
    std::vector<std::pair<std::size_t, std::string>> expected;
    for (std::size_t i = 0; i < s.size(); ++i) expected.emplace_back(i, s.infoLines()[i]);
    // Settling the written log must give each folder index exactly its final info line.
    EXPECT_EQ(settleFolderLog(readWholeLines(dir.path() / datafile::kFolderLog)), expected);
    // Pth.cvx: per folder with files its root, itself and its ancestors.
    const auto work = readWholeLines(dir.path() / datafile::kFolderWork);
    // The host folder's entry comes first, and the next folder's entry starts again with the root.
    EXPECT_EQ(std::vector<std::string>(work.begin(), work.begin() + 3),
              (Lines{"http://", "http://example.jp", "http://"}));
    std::vector<std::string> distinct = work;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // After duplicates are removed, the work file names each folder exactly once.
    EXPECT_EQ(distinct.size(), s.size());
}

// There is one group per folder, captioned with its path and hidden, and its sub-folder count
// matches the node's children.
TEST(FolderStructure, GroupsHoldFileItemsAndSubFolderItems) {
    const Site site;
    const auto s = crawled(site.pages, site.resources);
    const auto& groups = s.groups();
    ASSERT_EQ(groups.size(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(groups[i].caption, s.folders()[i]);
        EXPECT_TRUE(groups[i].hidden);
        EXPECT_EQ(groups[i].childFolders(), s.nodes()[i].children.size());
    }

    // Pages first, then resources, each in row order.
    EXPECT_EQ(groups[1].files, (std::vector<FolderFileRef>{{false, 0}}));
    // Folder a holds only the nameless resource, at resource row 1.
    EXPECT_EQ(groups[2].files, (std::vector<FolderFileRef>{{true, 1}}));
    EXPECT_EQ(groups[3].files, (std::vector<FolderFileRef>{{false, 1}, {true, 0}}));
    EXPECT_TRUE(groups[5].files.size() == 1 && groups[4].files.size() == 1);
    // A caption is the last path segment. An address ending in '/' has no segment, so the record's
    // name is used.
    EXPECT_EQ(fileEntry(site.pages[0]).caption, "[default]");
    EXPECT_EQ(fileEntry(site.resources[1]).caption, "[default].gif");  // no file name: the record's name
    const FolderFileEntry x = fileEntry(site.pages[1]);
    EXPECT_EQ(x.caption, "x.html");
    EXPECT_EQ(x.icon, 13);
    EXPECT_EQ(x.title, "t http://example.jp/a/b/x.html");
    EXPECT_EQ(x.dateValue, "*" + formatDayCount(kJun));
    EXPECT_EQ(fileEntry(site.resources[0]).caption, "pic.gif");

    // Sub-folder items follow the children of the node: b before d.
    ASSERT_EQ(groups[2].subFolders.size(), 2u);
    // The seven sub-items are: size total, kind text, formatted date, file count text, path, day
    // count, and an empty last item.
    const auto& b = groups[2].subFolders[0];
    EXPECT_EQ(b.caption, "b");
    EXPECT_EQ(b.icon, 0);
    EXPECT_EQ(b.sub, (std::array<std::string, 7>{"1010", "ﾌｫﾙﾀﾞ", formatDateTime(fromDayCount(kJun)),
                                                  "含まれるファイル数 3", "http://example.jp/a/b",
                                                  formatDayCount(kJun), ""}));
    const auto& d = groups[2].subFolders[1];
    EXPECT_EQ(d.caption, "d");
    EXPECT_EQ(d.subItem(3), "??");
    EXPECT_EQ(d.subItem(4), "含まれるファイル数 1");
    EXPECT_EQ(d.subItem(6), "");

    // The host below the web root is shown as a server.
    ASSERT_EQ(groups[0].subFolders.size(), 1u);
    EXPECT_EQ(groups[0].subFolders[0].caption, "example.jp");
    EXPECT_EQ(groups[0].subFolders[0].subItem(2), "ｻｰﾊﾞ");
    EXPECT_EQ(groups[0].subFolders[0].icon, 12);
}

TEST(FolderStructure, DisplayFormsOfNames) {
    // A punycode host and percent-escaped segments are shown decoded in captions. The page's
    // folder list is root, host and one folder.
    const std::vector<PageEntry> pages = {page("http://xn--eckwd4c7c.jp/%E3%81%82/%E3%81%84.html", "1", "")};
    const auto s = crawled(pages, {});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s.groups()[0].subFolders[0].caption, "ドメイン.jp");
    EXPECT_EQ(s.groups()[1].subFolders[0].caption, "あ");
    EXPECT_EQ(s.groups()[2].files, (std::vector<FolderFileRef>{{false, 0}}));
    EXPECT_EQ(fileEntry(pages[0]).caption, "い.html");
}

TEST(FolderStructure, LocalRootHoldsItsFilesAndFolders) {
    // Local paths give a "/" root named "/" with icon 2. The root holds top.html directly, and its
    // total is 7 + 3 = 10 over two files.
    const std::vector<PageEntry> pages = {page("/home/site/index.html", "7", ""), page("/top.html", "3", "")};
    const auto s = crawled(pages, {});
    EXPECT_EQ(s.folders(), (Lines{"/", "/home", "/home/site"}));
    EXPECT_EQ(s.lines(), (Lines{"/", " home", "  site"}));
    EXPECT_EQ(s.nodes()[0].data.name, "/");
    EXPECT_EQ(folderNodeIcon(s.nodes(), 0, false), 2);
    EXPECT_EQ(s.infoLines(), (Lines{"10,2,0", "7,1,0", "7,1,0"}));
    EXPECT_EQ(s.groups()[0].files, (std::vector<FolderFileRef>{{false, 1}}));
    EXPECT_EQ(fileEntry(pages[1]).caption, "top.html");
    EXPECT_EQ(s.groups()[0].subFolders[0].subItem(2), "ﾌｫﾙﾀﾞ");
    EXPECT_EQ(s.groups()[0].subFolders[0].icon, 0);
}

TEST(FolderStructure, LoadedDataRecomputesTotalsAndShowsUnknownCounts) {
    const Site site;
    const auto built = crawled(site.pages, site.resources);

    FolderStructure loaded;
    // Tree and folder lines alone carry no totals. Recomputing them from the entries must give the
    // same lines a crawl builds.
    loaded.buildFromLines(built.lines(), built.folders());
    loaded.recomputeFolderInformation(site.pages, site.resources);
    EXPECT_EQ(loaded.infoLines(), built.infoLines());

    // Saved totals that stop early and hold an unreadable line: a folder
    // without totals is shown as empty with an unknown count.
    Lines saved = built.infoLines();
    // Index 3 (b) becomes unreadable and truncating drops index 5 (d), so both of a's sub-folders
    // lack totals. Folder a's own line at index 2 still gives a count of 5.
    saved[3] = "x,1,2";
    saved.resize(5);
    loaded.setFolderInfoLines(saved);
    loaded.addSubFolderItems();
    const auto& items = loaded.groups()[2].subFolders;
    ASSERT_EQ(items.size(), 2u);
    for (const auto& item : items) {
        EXPECT_EQ(item.subItem(1), "0") << item.caption;
        EXPECT_EQ(item.subItem(3), "??") << item.caption;
        EXPECT_EQ(item.subItem(4), "含まれるファイル数 不明") << item.caption;
    }
    EXPECT_EQ(loaded.groups()[1].subFolders[0].subItem(4), "含まれるファイル数 5");

    // The child lists must match list for list, so changing one list or dropping the last one
    // fails.
    EXPECT_TRUE(loaded.matchesChildLists(built.childLists()));
    auto wrong = built.childLists();
    wrong[2] = {3};
    EXPECT_FALSE(loaded.matchesChildLists(wrong));
    wrong.pop_back();
    EXPECT_FALSE(loaded.matchesChildLists(wrong));
}

// Everything an insertion touches must end up as a fresh build of all the
// files would have it.
void expectSameStructure(const FolderStructure& got, const FolderStructure& want) {
    // Paths, tree lines, totals and node links must all match. Each path must also map back to its
    // own index.
    EXPECT_EQ(got.folders(), want.folders());
    EXPECT_EQ(got.lines(), want.lines());
    EXPECT_EQ(got.infoLines(), want.infoLines());
    ASSERT_EQ(got.nodes().size(), want.nodes().size());
    for (std::size_t i = 0; i < got.nodes().size(); ++i) {
        const auto& g = got.nodes()[i];
        const auto& w = want.nodes()[i];
        EXPECT_EQ(g.data, w.data) << i;
        EXPECT_EQ(g.parent, w.parent) << i;
        EXPECT_EQ(g.children, w.children) << i;
        EXPECT_EQ(g.depth, w.depth) << i;
        EXPECT_EQ(got.indexOf(got.folders()[i]), i);
        const auto& gg = got.groups()[i];
        const auto& wg = want.groups()[i];
        EXPECT_EQ(gg.caption, wg.caption) << i;
        EXPECT_EQ(gg.subFolders, wg.subFolders) << i;
        // Rows of the same lists: an inserted file keeps the row it was added as.
        auto key = [](const FolderFileRef& f) { return std::pair(f.resource, f.row); };
        // Files are compared as sorted (resource, row) pairs, because insertion may place a file
        // in a different position within its group than a fresh build does.
        std::vector<std::pair<bool, std::uint32_t>> gf, wf;
        std::transform(gg.files.begin(), gg.files.end(), std::back_inserter(gf), key);
        std::transform(wg.files.begin(), wg.files.end(), std::back_inserter(wf), key);
        std::sort(gf.begin(), gf.end());
        std::sort(wf.begin(), wf.end());
        EXPECT_EQ(gf, wf) << i;
    }
}

TEST(FolderStructure, InsertedFilesLandInFolderOrderWithTotalsUpdated) {
    Site site;
    // Each later page lands in a different place, which is why their expected new-folder counts
    // differ.
    const std::vector<PageEntry> later = {
        page("http://example.jp/a/b-c/new.html", "20", "*" + formatDayCount(kOld)),  // after the subtree of a/b
        page("http://example.jp/a/b/c/more.html", "1", "*" + formatDayCount(day(2025, 2, 3))),  // existing
        page("http://example.jp/a!/w.html", "2", ""),      // a sibling of a, after all of a
        page("http://example.jp/A/v.html", "3", ""),       // before a
        page("https://other.jp/q/r.html", "4", ""),        // a new root with its host
        page("http://example.jp/a/b/c/d/e/f.html", "??", ""),  // two new levels at once
    };
    test::TempDir dir;
    SiteDataWriter writer(SiteDataFolder(dir.path()), RunFiles{.resume = false, .recheck = true});
    auto s = crawled(site.pages, site.resources);
    // b-c, a! and A add one folder each, and the existing c adds none. The https page adds root,
    // host and q. The f.html page adds d and e.
    const std::size_t expectedNew[] = {1, 0, 1, 1, 3, 2};
    for (std::size_t k = 0; k < later.size(); ++k) {
        // Rows continue after the existing pages, so after the append each reference matches its
        // row in the fresh build.
        const auto row = static_cast<std::uint32_t>(site.pages.size() + k);
        const auto result = s.insertFile(fileEntry(later[k]), {false, row}, &writer);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->newFolders, expectedNew[k]) << later[k].address;
        // The returned folder is the file's folder's index in the grown list.
        EXPECT_EQ(s.folders()[result->folder], folderOf(later[k].address));
    }
    writer.close();
    // Appending the later pages and building from scratch must give the same structure as the
    // insertions.
    site.pages.insert(site.pages.end(), later.begin(), later.end());
    expectSameStructure(s, crawled(site.pages, site.resources));

    // The new folders reach the work file the finaliser rebuilds the list from.
    const auto work = readWholeLines(dir.path() / datafile::kFolderWork);
    for (const char* f : {"https://", "https://other.jp", "https://other.jp/q", "http://example.jp/a/b/c/d/e"})
        EXPECT_NE(std::find(work.begin(), work.end(), f), work.end()) << f;
}

TEST(FolderStructure, InsertIntoLoadedDataWithoutGroups) {
    const Site site;
    const auto built = crawled(site.pages, site.resources);
    FolderStructure loaded;
    loaded.buildFromLines(built.lines(), built.folders());
    loaded.setFolderInfoLines(built.infoLines());
    // Inserting a 9-byte page into c, index 4, turns "0,1,0" into "9,2,0". The root becomes 1115 +
    // 9 = 1124 over seven files, and its date stays June because the new page has none.
    const auto r = loaded.insertFile(fileEntry(page("http://example.jp/a/b/c/n.html", "9", "")), {false, 4});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->newFolders, 0u);
    EXPECT_EQ(loaded.infoLines()[4], "9,2,0");
    EXPECT_EQ(loaded.infoLines()[0], "1124,7," + std::to_string(dos(kJun)));
    EXPECT_EQ(loaded.groups()[3].subFolders[0].subItem(4), "含まれるファイル数 2");
    // Loaded data never listed its files, so c's group holds only the inserted reference.
    EXPECT_EQ(loaded.groups()[4].files, (std::vector<FolderFileRef>{{false, 4}}));  // its files were never added
    // A relative address has no folder, so the insertion fails.
    EXPECT_FALSE(loaded.insertFile(fileEntry(page("relative/x.html", "1", "")), {false, 5}));
}

TEST(FolderStructure, ModelGetsTheListsAndTheNodesInPreOrder) {
    const Site site;
    const auto s = crawled(site.pages, site.resources);
    SiteModel model;
    // The model gets the paths and totals, and its folders carry indexes equal to their positions;
    // folder d is at 5.
    s.storeIn(model);
    EXPECT_EQ(model.folderPaths.toVector(), s.folders());
    EXPECT_EQ(model.folderInfos, s.infoLines());
    ASSERT_EQ(model.folders.size(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(model.folders[i].index, static_cast<int>(i));
    EXPECT_EQ(model.folderIndexOf("http://example.jp/a/d"), 5u);
}

TEST(FolderStructure, ProgressTextsAndBars) {
    struct Recorder : FolderProgress {
        Lines statuses, texts;
        std::vector<std::size_t> totals, lasts, counts;
        void status(std::string_view t) override { statuses.emplace_back(t); }
        void begin(std::string_view t, std::size_t total) override {
            texts.emplace_back(t);
            totals.push_back(total);
            lasts.push_back(0);
            counts.push_back(0);
        }
        void advance(std::size_t done) override {
            lasts.back() = done;
            ++counts.back();
        }
    } rec;
    std::vector<PageEntry> pages;
    // 1000 pages spread over 50 folders (i % 50) under one host.
    for (int i = 0; i < 1000; ++i)
        pages.push_back(page("http://h/f" + std::to_string(i % 50) + "/p" + std::to_string(i) + ".html", "1", ""));
    FolderStructure s;
    s.buildFolders(fileFoldersOf(pages, {}), &rec);
    s.buildDirectoryInformation(pages, {}, &rec);
    s.recomputeFolderInformation(pages, {}, &rec);
    EXPECT_EQ(rec.statuses, (Lines{"ディレクトリ情報を初期化しています...", "フォルダ情報を初期化しています..."}));
    EXPECT_EQ(rec.texts, (Lines{"フォルダ生成の準備をしています...", "フォルダを生成しています...",
                                "ディレクトリ情報を準備しています...", "ディレクトリ情報を作成しています...",
                                "フォルダ情報を作成しています..."}));
    // The totals are 50 file folders to prepare, then 52 with the root and host, then 52 + 1000 =
    // 1052 steps wherever each page is counted as well.
    EXPECT_EQ(rec.totals, (std::vector<std::size_t>{50, 52, 52, 1052, 1052}));
    // Each bar ends exactly at its total, and at most 102 advance calls are made per bar, even for
    // 1052 steps.
    EXPECT_EQ(rec.lasts, rec.totals);
    for (std::size_t c : rec.counts) EXPECT_LE(c, 102u);
}

TEST(FolderStructure, FolderFilesAreWrittenInCodePage932) {
    const std::vector<PageEntry> pages = {page("/サイト/a.html", "1", "")};
    const auto s = crawled(pages, {});
    test::TempDir dir;
    writeFolderList(dir.path() / "Path.cvx", s.folders());
    writeTreeLines(dir.path() / "Tree.cvx", s.lines());
    writeImageIndexes(dir.path() / "ImgIdx.cvx", s.size());
    writeFolderInfo(dir.path() / "Folders.cvx", s.infoLines());
    writeNodes(dir.path() / "Nodes.cvx", s.childLists());
    // Each file ends its lines with CRLF. The image index file has one "0" per folder. In the node
    // file, the root lists child 1 and the leaf is written as "-1".
    EXPECT_EQ(test::readFileBytes(dir.path() / "Path.cvx"), "/\r\n/\x83\x54\x83\x43\x83\x67\r\n");
    EXPECT_EQ(test::readFileBytes(dir.path() / "Tree.cvx"), "/\r\n \x83\x54\x83\x43\x83\x67\r\n");
    EXPECT_EQ(test::readFileBytes(dir.path() / "ImgIdx.cvx"), "0\r\n0\r\n");
    EXPECT_EQ(test::readFileBytes(dir.path() / "Folders.cvx"), "1,1,0\r\n1,1,0\r\n");
    EXPECT_EQ(test::readFileBytes(dir.path() / "Nodes.cvx"), "1\r\n-1\r\n");
}

}  // namespace
}  // namespace corvane
