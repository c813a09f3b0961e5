/*
 * Checks the preview pane's helper functions directly: error pages, how a failed navigation is
 * handled, navigation and popup decisions, captions, the history menu, zoom, frame captions and
 * site-icon candidates. It then checks how the folder views follow the shown page on a loaded test
 * site. Most tests are tables: each row pairs an input with its expected result, and the row's
 * address or status is streamed into the failure message so the failing row can be identified. The
 * sync tests share a fixture whose SetUp fills the model first and builds the listing and index
 * afterwards, so both see the added redirect.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_home.h"
#include "views/folder_listing.h"
#include "views/preview_captions.h"
#include "views/preview_error_page.h"
#include "views/preview_navigation.h"
#include "views/preview_sync.h"
#include "views/views_site.h"

namespace corvane {
namespace {

using test::kViewsHost;

// Reads a fixture under views/ from the folder named by CORVANE_TEST_DATA, falling back to
// tests/data relative to the working directory when the variable is unset. Binary mode keeps line
// endings exactly as stored, which the byte-for-byte comparison depends on. A missing file gives
// an empty string rather than an error.
std::string readFixture(const std::string& name) {
    const char* data = std::getenv("CORVANE_TEST_DATA");
    std::ifstream in(std::filesystem::path(data ? data : "tests/data") / "views" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- Error page ------------------------------------------------------------

TEST(PreviewErrorPage, NotFoundPageByteForByteWithTheAddressEscaped) {
    const std::string expected = readFixture("preview_404.html");
    // Without this guard a missing fixture would surface only as a confusing page mismatch.
    ASSERT_FALSE(expected.empty());
    // The address carries & and < so that the fixture also pins down how both are escaped inside
    // the page.
    EXPECT_EQ(previewErrorPage("http://127.0.0.1:8631/missing.html?a=1&b=<i>", 404), expected);
}

// Each row gives a fragment the page must contain and whether the check list (the <UL> block)
// appears: 400 to 500 get their own explanation and no list, while 502 and the negative code -105
// get the list.
TEST(PreviewErrorPage, EachStatusGetsItsOwnExplanationAndTheRestTheCheckList) {
    const struct {
        int status;
        std::string has;
        bool checkList;
    } cases[] = {
        {400, "(400 Bad Request)", false},
        {401, "有効なユーザ名とパスワードを送信しなかったときに", false},
        {403, "(403 Forbidden)", false},
        {404, "(404 Not Found)", false},
        {405, "(405 Method Not Allowed)", false},
        {500, "サーバ内部でエラーが発生している場合にサーバから返されます。(500 Internal Server Error)", false},
        {502, "<LI>何らかのタイミングにより DNS エラーを生じたかも知れません。", true},
        {-105, "もう一度 URL を確認して下さい。\n</UL>\n", true},
    };
    for (const auto& c : cases) {
        const std::string page = previewErrorPage("http://h/", c.status);
        EXPECT_NE(page.find(c.has), std::string::npos) << c.status;
        // Comparing presence with the flag fails both when the list is missing and when it appears
        // where it should not.
        EXPECT_EQ(page.find("<UL>") != std::string::npos, c.checkList) << c.status;
        // Every page, including the one for a negative code, shows the status number inside STRONG
        // after the error-code label.
        EXPECT_NE(page.find("エラーコード：<STRONG>" + std::to_string(c.status) + "</STRONG>"), std::string::npos);
    }
}

// A retry is chosen only when every condition holds: status 401, no retry yet, non-empty stored
// credentials, and the same scheme and host as the stored start address. Any other 401 shows the
// error page, a non-error status such as 200 is ignored, and 404 shows the error page.
TEST(PreviewErrorPage, UnauthorisedIsRetriedOnceAndOnlyTowardsTheStartHost) {
    const PreviewCredentials stored{"http://127.0.0.1:8631/index.html", "user", "pass"};
    const PreviewCredentials none{"http://127.0.0.1:8631/index.html", "", ""};
    using Kind = NavigationErrorAction::Kind;
    const struct {
        int status;
        std::string address;
        PreviewCredentials credentials;
        bool retried;
        Kind kind;
    } cases[] = {
        {200, "http://127.0.0.1:8631/a.html", stored, false, Kind::Ignore},
        {401, "http://127.0.0.1:8631/a.html", stored, false, Kind::RetryWithAuthorization},
        {401, "http://127.0.0.1:8631/a.html", stored, true, Kind::ShowErrorPage},   // wrong password: no loop
        {401, "http://127.0.0.1:8631/a.html", none, false, Kind::ShowErrorPage},
        {401, "http://127.0.0.2:8631/a.html", stored, false, Kind::ShowErrorPage},  // another host
        {401, "https://127.0.0.1:8631/a.html", stored, false, Kind::ShowErrorPage}, // another scheme
        {404, "http://127.0.0.1:8631/a.html", stored, false, Kind::ShowErrorPage},
    };
    for (const auto& c : cases) {
        const NavigationErrorAction a = navigationErrorAction(c.status, c.address, c.credentials, c.retried);
        EXPECT_EQ(a.kind, c.kind) << c.status << " " << c.address;
        // Only a retry carries an authorization value, and it must be exactly the Basic header
        // string expected for the stored user and password.
        if (a.kind == Kind::RetryWithAuthorization) {
            EXPECT_EQ(a.authorization, "Basic dXNlcjpwYXNz");
        }
    }
}

// --- Navigation --------------------------------------------------------------

TEST(PreviewNavigationRules, MarkersFoldersAndSchemes) {
    using Kind = PreviewNavigation::Kind;
    // The three states differ only in their flags. Loading (first flag) cancels every navigation.
    // Program (second flag) turns corvane page markers into commands. "index.html" is the name
    // appended to folder addresses.
    PreviewNavigationState served{false, false, "index.html"};
    PreviewNavigationState program{false, true, "index.html"};
    PreviewNavigationState loading{true, false, "index.html"};
    const struct {
        std::string address;
        PreviewNavigationState state;
        Kind kind;
        std::string shown;
    } cases[] = {
        {"http://h/a.html", loading, Kind::Cancel, ""},
        {"http://h/a.html", served, Kind::Allow, ""},
        {"corvane://page/CORVX06X", program, Kind::GoBack, ""},
        {"corvane://page/CORVX05X", program, Kind::OpenSettings, ""},
        // The same marker in a crawled page is only a link.
        {"http://h/CORVX06X.html", served, Kind::Allow, ""},
        {"file:///srv/site/docs/", served, Kind::ShowLocalIndex, "file:///srv/site/docs/index.html"},
        {"file:///srv/site/docs", served, Kind::ShowLocalIndex, "file:///srv/site/docs/index.html"},
        {"file:///srv/site/docs/#top", served, Kind::ShowLocalIndex, "file:///srv/site/docs/index.html"},
        {"file:///srv/site/a.html#top", served, Kind::Allow, ""},
        {"about:blank", served, Kind::Allow, ""},
        {"corvane://page/p3.html", served, Kind::Allow, ""},
        {"javascript:void(0)", served, Kind::Allow, ""},
        {"mailto:someone@example.com", served, Kind::Cancel, ""},
        {"tel:0123", served, Kind::Cancel, ""},
        {"ftp://h/file.zip", served, Kind::Cancel, ""},
    };
    // A file address without a file name becomes ShowLocalIndex, with or without a trailing slash:
    // the default name is appended and any fragment is dropped. A file address that names a file
    // is allowed. about:, javascript: and corvane page addresses pass, while mailto, tel and ftp
    // are cancelled. Only ShowLocalIndex fills n.address.
    for (const auto& c : cases) {
        const PreviewNavigation n = previewNavigation(c.address, c.state);
        EXPECT_EQ(n.kind, c.kind) << c.address;
        EXPECT_EQ(n.address, c.shown) << c.address;
    }
}

TEST(PreviewNavigationRules, ShownAddressesAndStatusTexts) {
    // Only a local path ending in a slash gets the default name appended; a path that names a file
    // and an http folder address come back unchanged.
    EXPECT_EQ(previewShowAddress("/srv/site/", "index.html"), "/srv/site/index.html");
    EXPECT_EQ(previewShowAddress("/srv/site/a.html", "index.html"), "/srv/site/a.html");
    EXPECT_EQ(previewShowAddress("http://h/", "index.html"), "http://h/");

    // A status that is not an address gives no text, and the two markers map to fixed texts.
    EXPECT_EQ(previewStatusText("完了"), "");
    EXPECT_EQ(previewStatusText("corvane://page/CORVX05X"), "設定画面を表示します");
    EXPECT_EQ(previewStatusText("corvane://page/CORVX06X"), "前ページに戻ります");
    // Percent-encoded UTF-8 is decoded for display.
    EXPECT_EQ(previewStatusText("http://h/%E6%97%A5.html"), "http://h/日.html");

    // Scheme matching ignores case, as the HTTPS row shows.
    for (std::string_view link : {"http://h/", "HTTPS://h/", "ftp://h/", "mailto:a@b", "file:///x"})
        EXPECT_TRUE(isLinkStatus(link)) << link;
    // Empty text, javascript: addresses, plain status words and the program's own corvane pages
    // are not link statuses.
    for (std::string_view other : {"", "javascript:void(0)", "完了", "corvane://page/p1.html"})
        EXPECT_FALSE(isLinkStatus(other)) << other;
}

// The rows read PopupRules as blocking on, user acted, and show in preview. Blocking with no user
// action blocks. With user action, or with blocking off, the popup opens elsewhere. All three
// flags set keep it in the preview. A file popup stays in the preview, and mailto and javascript
// popups are dropped whatever the flags.
TEST(PreviewPopups, BlockedUnlessTheUserActedAndOnlyWebAddressesLeaveTheProgram) {
    const struct {
        std::string address;
        PopupRules rules;
        PopupAction action;
    } cases[] = {
        {"http://h/pop.html", {true, false, false}, PopupAction::Block},
        {"http://h/pop.html", {true, true, false}, PopupAction::OpenElsewhere},
        {"http://h/pop.html", {false, false, false}, PopupAction::OpenElsewhere},
        {"http://h/pop.html", {true, true, true}, PopupAction::ShowInPreview},
        {"file:///srv/site/pop.html", {true, true, false}, PopupAction::ShowInPreview},
        {"mailto:a@b", {true, true, false}, PopupAction::Drop},
        {"javascript:alert(1)", {false, false, true}, PopupAction::Drop},
    };
    for (const auto& c : cases) EXPECT_EQ(popupAction(c.address, c.rules), c.action) << c.address;

    // File addresses become local paths, with percent escapes decoded and a localhost host
    // removed; web addresses keep their escapes.
    EXPECT_EQ(blockedPopupAddress("file:///srv/%E3%81%82/p.html"), "/srv/あ/p.html");
    EXPECT_EQ(blockedPopupAddress("file://localhost/srv/p.html"), "/srv/p.html");
    EXPECT_EQ(blockedPopupAddress("http://h/a%20b.html"), "http://h/a%20b.html");
    EXPECT_TRUE(canShowBlockedPopup("http://h/"));
    // about: is rejected regardless of letter case.
    EXPECT_FALSE(canShowBlockedPopup("About:blank"));
    EXPECT_EQ(blockedPopupInfo("http://h/p.html"), "http://h/p.html");
    // Both an empty address and an about: address get the fixed prefix and a space, followed by
    // the address itself (nothing when it is empty).
    EXPECT_EQ(blockedPopupInfo(""), "URLは不明です ");
    EXPECT_EQ(blockedPopupInfo("ABOUT:blank"), "URLは不明です ABOUT:blank");
}

// --- Captions, history, zoom ---------------------------------------------------

TEST(PreviewCaptions, TabCaptionAndPageMenuHint) {
    // A vertical bar becomes its full-width form, and & is doubled because menu captions treat a
    // single & as a mnemonic marker.
    EXPECT_EQ(previewTabCaption("A|B & C", "http://h/"), "A｜B && C");
    EXPECT_EQ(previewTabCaption("about:blank", "about:blank"), "空白ページ");
    // An empty title falls back to the address, which also gets & doubled.
    EXPECT_EQ(previewTabCaption("", "http://h/a&b.html"), "http://h/a&&b.html");
    EXPECT_EQ(pageMenuHint("題", "http://h/", false), "“題”\nhttp://h/\n（クリックするとサブメニューが表示されます）");
    // With an empty title the quoted title line is left out, and the frames flag swaps the last
    // hint line.
    EXPECT_EQ(pageMenuHint("", "http://h/", true),
              "http://h/\n（このページは複数のフレームで構成されています。詳細はここをクリック）");
    // Only a corvx_search fragment is stripped. Other fragments and the percent escapes stay.
    EXPECT_EQ(previewPageAddress("http://h/%E6%97%A5.html#corvx_search=%E8%AA%9E"), "http://h/%E6%97%A5.html");
    EXPECT_EQ(previewPageAddress("http://h/a.html#top"), "http://h/a.html#top");
}

// The log is read in order, and about:blank and corvane pages are skipped. steps is the entry's
// position in the raw log plus one, counting skipped entries too: "A & B" at position 1 gives 2,
// "Top" at 4 gives 5, and P6 at 12 gives 13. Only the first kHistoryLength items are kept, here
// three named pages plus P0 to P6.
TEST(PreviewHistory, LeavesOutBlankAndWelcomePagesKeepsTenAndCountsRealSteps) {
    std::vector<BrowserHistoryEntry> log{
        {"about:blank", "about:blank"},
        {"A & B", "http://h/a.html#corvx_search=x"},
        {"Welcome to Corvane", "corvane://page/p1.html"},
        {"HTTP エラー", "corvane://page/p2.html"},
        {"Top $$$$Home", "http://h/"},
        {" $$$$Home", "http://h/odd.html"},
    };
    for (int i = 0; i < 12; ++i) log.push_back({"P" + std::to_string(i), "http://h/p" + std::to_string(i) + ".html"});
    const std::vector<HistoryItem> items = historyItems(log);
    ASSERT_EQ(items.size(), kHistoryLength);
    // The menu text gets an &N mnemonic prefix and the title's & doubled, while the hint loses its
    // corvx_search fragment.
    EXPECT_EQ(items[0].text, "&1 A && B");
    EXPECT_EQ(items[0].hint, "http://h/a.html");
    EXPECT_EQ(items[0].steps, 2);
    // A "$$$$Home" suffix marks the home page and is cut from the title.
    EXPECT_EQ(items[1].title, "Top");
    EXPECT_TRUE(items[1].home);
    EXPECT_EQ(items[1].steps, 5);
    // The mark counts only after the title's first character.
    EXPECT_FALSE(items[2].home);
    EXPECT_EQ(items[2].title, " $$$$Home");
    EXPECT_EQ(items[9].title, "P6");
    EXPECT_EQ(items[9].steps, 13);

    // The back hint uses the first item's title with single &, and an empty list gives the plain
    // text.
    EXPECT_EQ(backHint(items), "A & B に戻る");
    EXPECT_EQ(backHint({}), "戻る");
    EXPECT_EQ(forwardHint({}), "進む");
    // A log holding only skipped pages gives no items.
    EXPECT_TRUE(historyItems({{"Welcome to Corvane", "corvane://page/p1.html"}, {"", "about:blank"}}).empty());
}

TEST(PreviewZoom, StepsAndChoicesStayWithinTheEnds) {
    // zoomStep adds the step and clamps the sum into kMinZoom..kMaxZoom: 50-10 gives 40, while
    // 30-10 and 495+10 land on the ends.
    EXPECT_EQ(zoomStep(50, -10), 40);
    EXPECT_EQ(zoomCaption(zoomStep(50, -10)), "40%");
    EXPECT_EQ(zoomStep(30, -10), kMinZoom);
    EXPECT_EQ(zoomStep(kMinZoom, -10), kMinZoom);
    EXPECT_EQ(zoomStep(495, 10), kMaxZoom);
    EXPECT_EQ(zoomChoice(130), 130);
    // zoomChoice passes values already in range and clamps the rest.
    EXPECT_EQ(zoomChoice(1000), kMaxZoom);
}

TEST(PreviewFrames, ItemCaptionShowsTheAddressInDisplayForm) {
    // The frame name goes in brackets, followed by the address with its escapes decoded.
    EXPECT_EQ(frameItemCaption("main", "http://h/%E6%97%A5/f.html"), "[main] http://h/日/f.html");
}

TEST(PreviewSiteIcon, ShortcutFirstThenEachFolderUpToTheHost) {
    // The shortcut icon comes first, then favicon.ico in each folder from the page's folder up to
    // the host root, keeping the port. The query is ignored, so the slash in "?x=1/y" adds no
    // folder.
    EXPECT_EQ(siteIconCandidates("http://h:81/a/b/c.html?x=1/y", "http://h:81/i.png"),
              (std::vector<std::string>{"http://h:81/i.png", "http://h:81/a/b/favicon.ico", "http://h:81/a/favicon.ico",
                                        "http://h:81/favicon.ico"}));
    // An empty shortcut is left out, and file addresses give no candidates.
    EXPECT_EQ(siteIconCandidates("http://h/", ""), (std::vector<std::string>{"http://h/favicon.ico"}));
    EXPECT_TRUE(siteIconCandidates("file:///srv/a.html", "").empty());
}

// --- Site synchronisation ------------------------------------------------------

class PreviewSiteSync : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::loadViewsSite(home.path(), model).loaded());
        // The redirect's target is on another host, so syncing to that target yields Redirect
        // rather than Outside.
        model.addRedirect({kViewsHost + "/old.html", "http://elsewhere.test/new.html", 1});
        listing.build(model);
        index.build(model);
    }
    test::TempHome home;
    SiteModel model;
    FolderListing listing;
    PreviewSiteIndex index;
};

// A page with a fragment and a folder address both sync in-site with no indicator. An address from
// the external-link list is External, a redirect target is Redirect, and anything else is Outside,
// each with its own indicator text.
TEST_F(PreviewSiteSync, PagesFoldersExternalLinksRedirectTargetsAndTheUnknown) {
    using Kind = SiteSync::Kind;
    const struct {
        std::string address;
        Kind kind;
        std::string indicator;
    } cases[] = {
        {kViewsHost + "/sub/b.html#part", Kind::InSite, ""},
        {kViewsHost + "/sub/", Kind::InSite, ""},  // a name-less address selects its folder
        {"http://127.0.0.9:9/outside.html", Kind::External, "サイト外ページ"},
        {"http://elsewhere.test/new.html", Kind::Redirect, "サイト外のページ"},
        {"http://unknown.test/", Kind::Outside, "サイト外ページ=>"},
    };
    for (const auto& c : cases) {
        const SiteSync s = syncSite(listing, index, c.address, true);
        EXPECT_EQ(s.kind, c.kind) << c.address;
        EXPECT_EQ(s.indicator, c.indicator) << c.address;
    }

    const SiteSync page = syncSite(listing, index, kViewsHost + "/sub/b.html", true);
    // For a page, fileItem and folderIndex locate its row: sub item 5 holds the page address, and
    // the folder's tree node address has no trailing slash.
    ASSERT_TRUE(page.fileItem);
    EXPECT_EQ(listing.item(page.folderIndex, *page.fileItem).subItem(5), kViewsHost + "/sub/b.html");
    EXPECT_EQ(listing.data(*listing.nodeOfFolder(page.folderIndex)).address, kViewsHost + "/sub");

    const SiteSync unknown = syncSite(listing, index, "http://unknown.test/", true);
    // The hint is a fixed line followed by the address.
    EXPECT_EQ(unknown.indicatorHint, "このページにはサイト外のURLが含まれています\nhttp://unknown.test/");
    // With the last argument false, an unknown address produces nothing.
    EXPECT_EQ(syncSite(listing, index, "http://unknown.test/", false).kind, Kind::Nothing);
    const SiteSync external = syncSite(listing, index, "http://127.0.0.9:9/outside.html", true);
    // row indexes model.externalLinks for an External result.
    EXPECT_EQ(model.externalLinks.at(external.row).address, "http://127.0.0.9:9/outside.html");
}

// Dimming needs the first flag set and the other two clear, and applies only to pages outside the
// site. Site pages (fragment ignored), about:blank and corvane pages never dim.
TEST_F(PreviewSiteSync, DimsOnlyForPagesOutsideTheListsWhenAsked) {
    const DimRules on{true, false, false};
    EXPECT_TRUE(dimFolderViews(model, "http://unknown.test/a.html", on));
    EXPECT_FALSE(dimFolderViews(model, kViewsHost + "/sub/b.html", on));
    EXPECT_FALSE(dimFolderViews(model, kViewsHost + "/index.html#x", on));
    EXPECT_FALSE(dimFolderViews(model, "about:blank", on));
    EXPECT_FALSE(dimFolderViews(model, "corvane://page/p1.html", on));
    EXPECT_FALSE(dimFolderViews(model, "http://unknown.test/a.html", {false, false, false}));
    EXPECT_FALSE(dimFolderViews(model, "http://unknown.test/a.html", {true, true, false}));
    EXPECT_FALSE(dimFolderViews(model, "http://unknown.test/a.html", {true, false, true}));
}

}  // namespace
}  // namespace corvane
