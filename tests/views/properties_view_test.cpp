/*
 * Tests the properties view: text helpers for size, type and icon key; the server steps that fill
 * the IP and software rows through a ServerQueries object; and views built from list items, tree
 * nodes, page rows, local files and a live loopback server. Each view starts as
 * designedProperties() and has numbered labels overwritten. In the expectations, 1 is the name and
 * 2 the title or second name. 3/4, 5/6 and 9/10 are caption and value pairs for type, location and
 * date, and 8 holds size or server software. TableQueries answers from fixed maps and records
 * every host asked, so tests can check that ports are stripped.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/curl_http_client.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/temp_home.h"
#include "views/folder_listing.h"
#include "views/properties_view.h"
#include "views/views_site.h"

namespace corvane {
namespace {

using test::kViewsHost;

// The strings fill sub in order: size, type, date, folder count text, address, then two empty
// entries.
FileListItem makeItem(std::string caption, int icon, std::string size, std::string type, std::string date,
                      std::string sub4, std::string address) {
    FileListItem item;
    item.icon = icon;
    item.caption = std::move(caption);
    item.sub = {std::move(size), std::move(type), std::move(date), std::move(sub4), std::move(address), {}, {}};
    return item;
}

// Answers from a table; records what was asked.
class TableQueries : public ServerQueries {
public:
    // ips maps host to IP and names maps IP to reverse name. A missing key yields an empty string,
    // which the views show as unknown. An empty software optional means no answer.
    std::map<std::string, std::string> ips, names;
    std::optional<std::string> software;
    std::vector<std::string> asked;
    std::string ipOf(std::string_view host) override {
        // The host is recorded before the lookup, so unknown hosts are counted too.
        asked.emplace_back(host);
        auto it = ips.find(std::string(host));
        return it == ips.end() ? std::string() : it->second;
    }
    std::string nameOf(std::string_view ip) override {
        auto it = names.find(std::string(ip));
        return it == names.end() ? std::string() : it->second;
    }
    std::optional<std::string> serverSoftware(const std::string&) override { return software; }
};

TEST(PropertiesTexts, SizeText) {
    // Digits get thousands separators. From 1024 bytes a KB or MB figure follows, with one decimal
    // only when needed: 1536 gives 1.5KB, 1024 gives 1KB, 1048576 gives 1MB. Any other text,
    // including empty and "12a", is copied unchanged before the unit.
    const std::pair<std::string, std::string> cases[] = {
        {"1536", "1,536 バイト (1.5KB)"},
        {"1023", "1,023 バイト"},
        {"1024", "1,024 バイト (1KB)"},
        {"1048576", "1,048,576 バイト (1MB)"},
        {"??", "?? バイト"},
        {"", " バイト"},
        {"12a", "12a バイト"},
    };
    for (const auto& [size, text] : cases) EXPECT_EQ(propertiesSizeText(size), text) << size;
}

TEST(PropertiesTexts, TypeTextCutsMarkerAndWidensHalfWidthNames) {
    // Everything from the "#%" marker on is cut, and half-width katakana are widened, also inside
    // parentheses.
    EXPECT_EQ(propertiesTypeText("text/html#%2"), "text/html");
    EXPECT_EQ(propertiesTypeText("ﾌｫﾙﾀﾞ"), "フォルダ");
    EXPECT_EQ(propertiesTypeText("ﾛｰｶﾙ ﾃﾞｨｽｸ (ﾈｯﾄﾜｰｸ)"), "ローカル ディスク (ネットワーク)");
    EXPECT_EQ(propertiesTypeText("CD ﾄﾞﾗｲﾌﾞ#%ﾌｫﾙﾀﾞ"), "CD ドライブ");
}

TEST(PropertiesTexts, FileIconFromNameThenType) {
    // The name's extension, lower-cased, wins, and a query is dropped first, so "b.php?x=1.2"
    // gives .php, not .2. "[default]" counts as html. A name without an extension, or with a
    // trailing dot, falls back to the MIME type. An unknown type gives an empty key.
    const struct {
        std::string name, type, key;
    } cases[] = {
        {"a.GIF", "text/html", ".gif"},       {"[default]", "", ".html"},
        {"b.php?x=1.2", "", ".php"},          {"readme", "text/plain", ".txt"},
        {"feed", "application/xml", ".xml"},  {"data", "application/octet-stream", ""},
        {"trailing.", "image/jpeg", ".jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileIconKey(c.name, c.type), c.key) << c.name;
}

TEST(ServerSteps, HostWithoutPortAndEveryAnswer) {
    // The port is removed before asking, and a reverse name is appended in parentheses when one
    // exists. A "Server Error" answer shows as unknown. An unknown host or an ftp address leaves
    // both rows unknown. Row 10 becomes "-" in every case.
    const struct {
        std::string address;
        std::optional<std::string> software;
        bool reverse;
        std::string ip, server;
    } cases[] = {
        {"http://h.example:8080/", "Apache/2.4", true, "10.0.0.9 (h.example.jp)", "Apache/2.4"},
        {"https://h.example", "Apache/2.4", false, "10.0.0.9", "Apache/2.4"},
        {"http://h.example", "Server Error", true, "10.0.0.9 (h.example.jp)", "（不明）"},
        {"http://unknown.example/", std::nullopt, true, "（不明）", "（不明）"},
        {"ftp://h.example/", std::nullopt, true, "（不明）", "（不明）"},
    };
    for (const auto& c : cases) {
        TableQueries q;
        q.ips["h.example"] = "10.0.0.9";
        if (c.reverse) q.names["10.0.0.9"] = "h.example.jp";
        q.software = c.software;
        PropertiesView v = designedProperties();
        runServerSteps(v, c.address, q);
        EXPECT_EQ(v.label(6), c.ip) << c.address;
        EXPECT_EQ(v.label(8), c.server) << c.address;
        EXPECT_EQ(v.label(10), "-");
        // Checks that every host asked lacks a port.
        for (const auto& host : q.asked) EXPECT_EQ(host.find(':'), std::string::npos);
    }
}

TEST(ItemProperties, FileAndFolderRows) {
    SiteModel model;
    const struct {
        FileListItem item;
        std::string caption, l2, l3, l4, l8, l9, l10, icon;
    } cases[] = {
        {makeItem("a.png", 14, "1536", "image/png", "$3f2a", "", "http://h/img/a.png"), "a.pngのプロパティ", "",
         "ファイルタイプ：", "image/png", "1,536 バイト (1.5KB)", "更新日（不明）：", "（ハッシュ値）$3f2a", ".png"},
        {makeItem("b", 6, "??", "??", "??", "", "http://h/img/b"), "bのプロパティ", "",
         "ファイルタイプ：", "??", "?? バイト", "更新日：", "不明", ""},
        {makeItem("sub", 0, "1023", "ﾌｫﾙﾀﾞ", "??", "含まれるファイル数 3", "http://h/img/sub"), "subのプロパティ",
         "含まれるファイル数 3", "種類：", "フォルダ", "1,023 バイト", "更新日：", "不明", "folder"},
        {makeItem("disk", 2, "0", "ﾛｰｶﾙ ﾃﾞｨｽｸ", "", "", "/"), "diskのプロパティ", "", "種類：",
         "ローカル ディスク", "0 バイト", "更新日：", "不明", "HD"},
    };
    for (const auto& c : cases) {
        const PropertiesView v = itemProperties(model, c.item, "http://h/%E7%94%BB%E5%83%8F", nullptr);
        EXPECT_EQ(v.caption, c.caption);
        EXPECT_EQ(v.label(1), c.item.caption);
        EXPECT_EQ(v.label(2), c.l2) << c.caption;
        EXPECT_EQ(v.label(3), c.l3) << c.caption;
        EXPECT_EQ(v.label(4), c.l4) << c.caption;
        EXPECT_EQ(v.label(5), "場所：");
        EXPECT_EQ(v.label(6), "http://h/画像");
        EXPECT_EQ(v.label(8), c.l8) << c.caption;
        EXPECT_EQ(v.label(9), c.l9) << c.caption;
        EXPECT_EQ(v.label(10), c.l10) << c.caption;
        EXPECT_EQ(v.icon, c.icon) << c.caption;
    }
}

TEST(ItemProperties, IcoResourceShowsItsOwnPicture) {
    SiteModel model;
    // With this icon list registered, an .ico item takes the ".favicon_ico" key instead of the
    // extension key, even with an upper-case extension.
    for (const char* key : {"folder", "earth", "HD", "FD", "CD", "network", "exefile", "openfldr", "t_line",
                            "l_line", "i_line", "nbsp", "server", ".html", ".favicon_ico"})
        model.iconNames.append(key);
    const auto v = itemProperties(model, makeItem("favicon.ICO", 14, "318", "image/x-icon", "2026/01/01 00:00:00",
                                                  "", "http://h/favicon.ico"),
                                  "http://h", nullptr);
    EXPECT_EQ(v.icon, ".favicon_ico");
    // A date already in display form passes through unchanged.
    EXPECT_EQ(v.label(10), "2026/01/01 00:00:00");
}

TEST(ItemProperties, PunycodeServerItemShowsBothNamesAndAsksWithoutPort) {
    SiteModel model;
    TableQueries q;
    q.ips["xn--r8jz45g.jp"] = "192.0.2.7";
    q.software = "nginx";
    // The server type switches rows 3 to 8 to the host, IP and software layout. Row 1 keeps the
    // item caption, row 2 shows the punycode name with its port, and only the bare host is asked.
    const auto item = makeItem("例え.jp:8080", 12, "0", "ｻｰﾊﾞ", "??", "", "http://xn--r8jz45g.jp:8080");
    const auto v = itemProperties(model, item, "http://", &q);
    EXPECT_EQ(v.caption, "例え.jp:8080のプロパティ");
    EXPECT_EQ(v.icon, "server");
    EXPECT_EQ(v.label(1), "例え.jp:8080");
    EXPECT_EQ(v.label(2), "xn--r8jz45g.jp:8080");
    EXPECT_EQ(v.label(3), "属性：");
    EXPECT_EQ(v.label(4), "ホスト");
    EXPECT_EQ(v.label(5), "IP アドレス：");
    EXPECT_EQ(v.label(6), "192.0.2.7");
    EXPECT_EQ(v.label(7), "サーバソフト：");
    EXPECT_EQ(v.label(8), "nginx");
    EXPECT_EQ(v.label(10), "-");
    EXPECT_EQ(q.asked, std::vector<std::string>{"xn--r8jz45g.jp"});
    // Without queries the rows stay unknown, and an ASCII host has no second name.
    const auto plain = itemProperties(model, makeItem("h.jp", 12, "0", "ｻｰﾊﾞ", "??", "", "http://h.jp"), "", nullptr);
    EXPECT_EQ(plain.label(2), "");
    EXPECT_EQ(plain.label(6), "（不明）");
    EXPECT_EQ(plain.label(8), "（不明）");
}

class ViewsSiteProperties : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadViewsSite(home.path(), model).loaded());
        listing.build(model);
    }
    // Linear search over tree nodes. On a miss it records a failure and returns node 0, so the
    // test can go on.
    std::size_t nodeOf(const std::string& address) const {
        for (std::size_t n = 0; n < listing.nodes().size(); ++n)
            if (listing.data(n).address == address) return n;
        ADD_FAILURE() << address;
        return 0;
    }
    // On a miss it returns an empty item after the failed expectation.
    FileListItem itemAt(const std::string& address) const {
        const auto at = listing.locate(address);
        EXPECT_TRUE(at.has_value()) << address;
        return at ? listing.item(at->folderIndex, at->item) : FileListItem{};
    }
    // Scans the parent folder's group for a folder entry whose sub item 5 equals the wanted
    // address.
    FileListItem subFolderItemOf(const std::string& folder, const std::string& parent) const {
        const auto index = listing.folderIndexOf(parent);
        for (const auto& ref : listing.group(*index))
            if (ref.kind == FileItemRef::Kind::Folder && listing.item(ref).subItem(5) == folder)
                return listing.item(ref);
        ADD_FAILURE() << folder;
        return {};
    }

    test::TempHome home;
    SiteModel model;
    FolderListing listing;
};

TEST_F(ViewsSiteProperties, PageItemTakesTitleOfItsPageRow) {
    // A page item takes row 2 from its page row's title, and row 6 is the folder passed in.
    const auto v = itemProperties(model, itemAt(kViewsHost + "/sub/deep/c.html"), kViewsHost + "/sub/deep", nullptr);
    EXPECT_EQ(v.caption, "c.htmlのプロパティ");
    EXPECT_EQ(v.label(2), "深い階層");
    EXPECT_EQ(v.label(4), "text/html");
    EXPECT_EQ(v.icon, ".html");
    EXPECT_EQ(v.label(6), kViewsHost + "/sub/deep");
    // A resource has no title, even a text one.
    const auto notes = itemProperties(model, itemAt(kViewsHost + "/sub/deep/notes.txt"), kViewsHost, nullptr);
    EXPECT_EQ(notes.label(2), "");
    EXPECT_EQ(notes.icon, ".txt");
}

TEST_F(ViewsSiteProperties, SameFolderFromListAndTree) {
    const std::string sub = kViewsHost + "/sub";
    const FileListItem item = subFolderItemOf(sub, kViewsHost);
    // The same folder is reached from its parent's list entry and from its own tree node, and the
    // two views agree on rows 2 and 8.
    const auto fromList = itemProperties(model, item, kViewsHost, nullptr);
    const auto fromTree = folderProperties(listing, nodeOf(sub), nullptr);
    // Only the tree puts a blank before "のプロパティ".
    EXPECT_EQ(fromList.caption, "subのプロパティ");
    EXPECT_EQ(fromTree.caption, "sub のプロパティ");
    EXPECT_EQ(fromTree.icon, "folder");
    EXPECT_EQ(fromTree.label(1), "sub");
    EXPECT_EQ(fromTree.label(4), "フォルダ");
    EXPECT_EQ(fromTree.label(6), kViewsHost);
    for (int n : {2, 8}) EXPECT_EQ(fromTree.label(n), fromList.label(n)) << n;
    EXPECT_NE(fromTree.label(8).find(" バイト"), std::string::npos);

    // Missing and digest dates: "不明" or the digest from the list, "-" from the tree.
    for (const std::string date : {"??", "$abc"}) {
        FileListItem dated = item;
        dated.sub[2] = date;
        const auto list = itemProperties(model, dated, kViewsHost, nullptr);
        EXPECT_EQ(list.label(10), date == "??" ? "不明" : "（ハッシュ値）$abc");
    }
}

TEST_F(ViewsSiteProperties, TreeHostRunsServerStepsAndUnknownFolderKeepsDesign) {
    TableQueries q;
    q.ips["127.0.0.1"] = "127.0.0.1";
    q.names["127.0.0.1"] = "localhost";
    q.software = "TestServer/1";
    // A host node runs the server steps: the caption keeps the port, and row 6 shows the IP with
    // the reverse name in parentheses.
    const auto host = folderProperties(listing, nodeOf(kViewsHost), &q);
    EXPECT_EQ(host.caption, "127.0.0.1:8631 のプロパティ");
    EXPECT_EQ(host.icon, "server");
    EXPECT_EQ(host.label(1), "127.0.0.1:8631");
    EXPECT_EQ(host.label(2), "");
    EXPECT_EQ(host.label(6), "127.0.0.1 (localhost)");
    EXPECT_EQ(host.label(8), "TestServer/1");

    // A root has no parent group: the designed captions stay.
    const auto root = folderProperties(listing, 0, &q);
    EXPECT_EQ(root.labels, designedProperties().labels);
    EXPECT_EQ(root.icon, "");
    // The single asked host comes from the host node; the root asked nothing.
    EXPECT_EQ(q.asked.size(), 1u);
}

TEST_F(ViewsSiteProperties, PageAddressForms) {
    // A fragment is dropped. A trailing slash means the folder's index.html, and the location
    // keeps the slash. A resource's location is its folder without a slash.
    const struct {
        std::string address, caption, location;
    } cases[] = {
        {kViewsHost + "/sub/deep/c.html#top", "c.htmlのプロパティ", kViewsHost + "/sub/deep"},
        {kViewsHost + "/sub/", "index.htmlのプロパティ", kViewsHost + "/sub/"},
        {kViewsHost + "/img/logo.png", "logo.pngのプロパティ", kViewsHost + "/img"},
    };
    for (const auto& c : cases) {
        const auto r = pageProperties(model, c.address);
        ASSERT_TRUE(r.view.has_value()) << c.address;
        EXPECT_EQ(r.view->caption, c.caption);
        EXPECT_EQ(r.view->label(6), c.location);
        EXPECT_EQ(r.view->label(3), "ファイルタイプ：");
        EXPECT_NE(r.view->label(8).find(" バイト"), std::string::npos);
    }
    EXPECT_EQ(pageProperties(model, kViewsHost + "/sub/deep/c.html").view->label(2), "深い階層");
    // Row 2 comes from the page title, or from an explicit title when one is passed; resources
    // have none.
    EXPECT_EQ(pageProperties(model, kViewsHost + "/sub/deep/c.html", "shown").view->label(2), "shown");
    EXPECT_EQ(pageProperties(model, kViewsHost + "/img/logo.png").view->label(2), "");

    // An address the model does not know gives neither a view nor an external row.
    const auto none = pageProperties(model, kViewsHost + "/nowhere.html");
    EXPECT_FALSE(none.view.has_value());
    EXPECT_FALSE(none.externalLinkRow.has_value());
    ASSERT_FALSE(model.externalLinks.empty());
    const std::size_t last = model.externalLinks.size() - 1;
    // An external link address, even with a fragment, returns that link's row index instead of a
    // view.
    const auto outer = pageProperties(model, model.externalLinks[last].address + "#x");
    EXPECT_FALSE(outer.view.has_value());
    EXPECT_EQ(outer.externalLinkRow, last);
}

TEST(PageProperties, DateForms) {
    SiteModel model;
    const struct {
        std::string date, l9, l10;
    } cases[] = {
        {"$9a8b", "更新日（不明）：", "（ハッシュ値）$9a8b"},
        {"*45292.5", "更新日：", "2024/01/01 12:00:00"},
        {"*x", "更新日：", "??"},
        {"2026/02/03 04:05:06", "更新日：", "2026/02/03 04:05:06"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        PageEntry p;
        p.address = "http://h/p" + std::to_string(i) + ".html";
        p.date = cases[i].date;
        p.size = "10";
        p.type = "text/html#%2";
        model.addPage(p);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto r = pageProperties(model, "http://h/p" + std::to_string(i) + ".html");
        ASSERT_TRUE(r.view.has_value());
        EXPECT_EQ(r.view->label(9), cases[i].l9) << cases[i].date;
        EXPECT_EQ(r.view->label(10), cases[i].l10) << cases[i].date;
        EXPECT_EQ(r.view->label(4), "text/html");
    }
}

TEST(PageProperties, BareHostAndLocalFile) {
    SiteModel model;
    for (const char* a : {"http://h.example", "file:///srv/site/a%20b.html"}) {
        PageEntry p;
        p.address = a;
        p.size = "2048";
        p.type = "text/html";
        model.addPage(p);
    }
    // A bare host address is treated as its index.html, with the host itself as location.
    const auto host = pageProperties(model, "http://h.example");
    ASSERT_TRUE(host.view.has_value());
    EXPECT_EQ(host.view->caption, "index.htmlのプロパティ");
    EXPECT_EQ(host.view->label(6), "http://h.example");
    const auto local = pageProperties(model, "file:///srv/site/a%20b.html");
    ASSERT_TRUE(local.view.has_value());
    // A file address shows its name decoded and its folder as a local path.
    EXPECT_EQ(local.view->label(1), "a b.html");
    EXPECT_EQ(local.view->label(6), "/srv/site");
    EXPECT_EQ(local.view->label(8), "2,048 バイト (2KB)");
}

TEST(LocalFileProperties, FromTheFileSystem) {
    test::TempHome home;
    const std::filesystem::path file = home.file("report.html");
    // Writes 1536 bytes so the size row can be checked exactly.
    std::ofstream(file) << std::string(1536, 'x');
    const auto view = localFileProperties(file);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->caption, "report.htmlのプロパティ");
    EXPECT_EQ(view->label(1), "report.html");
    EXPECT_EQ(view->label(4), "text/html");
    // Row 6 is the file's parent folder, and the type comes from the extension.
    EXPECT_EQ(view->label(6), home.path().string());
    EXPECT_EQ(view->label(8), "1,536 バイト (1.5KB)");
    // "yyyy/mm/dd hh:nn:ss"
    EXPECT_EQ(view->label(10).size(), 19u);
    EXPECT_EQ(view->icon, ".html");
    // A directory or a missing file gives no view.
    EXPECT_FALSE(localFileProperties(home.path()).has_value());
    EXPECT_FALSE(localFileProperties(home.file("missing.html")).has_value());
}

TEST(NetworkServerSteps, LoopbackServer) {
    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
    server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Server", "CorvaneTest/1.0");
        res.set_content("hello", "text/plain");
    });
    server.server().Get("/broken/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Server", "Internal Error Handler");
        res.status = 500;
    });
    server.start();
    const auto client = openCurlHttpClient({});
    NetworkServerQueries queries(*client);

    PropertiesView ok = designedProperties();
    // Resolves the loopback address and reads the Server header from a single GET.
    runServerSteps(ok, server.url("/"), queries);
    EXPECT_TRUE(ok.label(6).starts_with("127.0.0.1")) << ok.label(6);
    EXPECT_EQ(ok.label(8), "CorvaneTest/1.0");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");

    PropertiesView broken = designedProperties();
    // A 500 answer leaves the software unknown despite its Server header.
    runServerSteps(broken, server.url("/broken/"), queries);
    EXPECT_EQ(broken.label(8), "（不明）");

    PropertiesView closed = designedProperties();
    // A port with no listener still resolves the IP, but leaves the software unknown and row 10 at
    // "-".
    runServerSteps(closed, "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/", queries);
    EXPECT_TRUE(closed.label(6).starts_with("127.0.0.1")) << closed.label(6);
    EXPECT_EQ(closed.label(8), "（不明）");
    EXPECT_EQ(closed.label(10), "-");
}

}  // namespace
}  // namespace corvane
