/*
 * Tests the helpers behind the external-link, crawl-error and redirect lists: the text, colour and
 * hover hint of each cell by column, the sort orders, searching up and down, tracing a redirect
 * route, and the status-bar texts. Each test builds its rows or a SiteModel by hand and calls the
 * free functions directly. A ListLookup made from the model gives the colour and hint helpers the
 * model's redirects and icon names.
 */
#include <gtest/gtest.h>

#include "sitedata/site_model.h"
#include "views/link_lists.h"

namespace corvane {
namespace {

// Sets only address and status on the row. The default status is one the colour table shows Grey,
// so a row made without a status counts as unchecked.
ExternalLink link(std::string address, std::string status = "(unchecked)") {
    ExternalLink l;
    l.address = std::move(address);
    l.status = std::move(status);
    return l;
}

TEST(ExternalLinkList, StatusColours) {
    struct Case {
        const char* status;
        CellColour colour;
    };
    // Each colour rule gets at least one status string. 301 is Green and 302 is Teal, so the
    // redirect codes are told apart, while a 404, "(no response)" and an "Error:" text all give
    // Red.
    const Case cases[] = {
        {"HTTP/1.1 302 Found", CellColour::Teal},
        {"HTTP/1.1 404 Not Found", CellColour::Red},
        {"HTTP/1.1 200 OK", CellColour::Blue},
        {"Successful", CellColour::Blue},
        {"(unchecked)", CellColour::Grey},
        {"MAIL", CellColour::Navy},
        {"MAILTO:someone", CellColour::Navy},
        {"(no response)", CellColour::Red},
        {"Error: timeout", CellColour::Red},
        {"TELEPHONE", CellColour::Navy},
        {"HTTP/1.1 301 Moved Permanently", CellColour::Green},
        // First match wins: a 302 line that also names "not found".
        {"HTTP/1.1 302 not found", CellColour::Teal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusColour(c.status), c.colour) << c.status;
    }
}

// The icon list puts "Erratum" at index 1, and the assertion fixes that index before the icon
// checks below rely on it.
TEST(ExternalLinkList, AddressColumnAndFailedIcon) {
    SiteModel model;
    model.iconNames.append("folder");
    model.iconNames.append("Erratum");
    model.addRedirect(Redirect{"http://site.test/go", "http://other.test/", 1});
    ListLookup lookup(model);
    ASSERT_EQ(lookup.erratumIcon(), 1);

    ExternalLink target = link("http://other.test/", "HTTP/1.1 200 OK");
    EXPECT_EQ(externalLinkCellColour(target, externalcol::Address, lookup), CellColour::Blue);
    EXPECT_EQ(externalLinkCellHint(target, externalcol::Address, lookup),
              "http://other.test/\r\n青字のURLは他のリンクからリダイレクトされていることを示しています");
    EXPECT_EQ(externalLinkCellColour(target, externalcol::Status, lookup), CellColour::Blue);
    // Setting the erratum icon turns only the Status cell Red. The Address cell stays Blue because
    // of the redirect, so each column picks its colour on its own.
    target.icon = 1;
    EXPECT_EQ(externalLinkCellColour(target, externalcol::Status, lookup), CellColour::Red);
    EXPECT_EQ(externalLinkCellColour(target, externalcol::Address, lookup), CellColour::Blue);

    ExternalLink plain = link("http://x.test/%E6%97%A5", "");
    plain.size = "123456";
    EXPECT_EQ(externalLinkCellColour(plain, externalcol::Address, lookup), CellColour::Normal);
    // The address is shown with its percent escapes decoded as UTF-8.
    EXPECT_EQ(externalLinkCellText(plain, externalcol::Address), "http://x.test/日");
    EXPECT_EQ(externalLinkCellText(plain, externalcol::Status), "(unchecked)");
    // Size digits are grouped by thousands: 123456 gives 123,456.
    EXPECT_EQ(externalLinkCellText(plain, externalcol::Size), "123,456");
}

TEST(ExternalLinkList, CopyCommands) {
    const ExternalLink redirected = link("http://a.test/x(redirect)",
                                   "HTTP/1.1 301 Moved Permanently Redirected to: http://b.test/y ");
    EXPECT_EQ(externalLinkAddress(redirected), "http://a.test/x");
    // The copy text is whatever follows "Redirected to: " in the status, with the trailing blank
    // dropped.
    const RedirectCopy copy = externalLinkRedirectCopy(redirected);
    EXPECT_TRUE(copy.shown);
    EXPECT_EQ(copy.text, "http://b.test/y");
    EXPECT_FALSE(externalLinkRedirectCopy(link("http://a.test/", "HTTP/1.1 200 OK")).shown);
    // A bare "Redirected" still shows the command, but there is no address to copy.
    const RedirectCopy bare = externalLinkRedirectCopy(link("http://a.test/", "Redirected"));
    EXPECT_TRUE(bare.shown);
    EXPECT_EQ(bare.text, "");

    // These statuses may serve as a start page: a 200 line, an FTP line or a bare OK. An error
    // status, an unchecked or unanswered row, and a mail row may not.
    const std::pair<const char*, bool> starts[] = {{"HTTP/1.1 200 OK", true},     {"FTP OK", true},
                                                   {"HTTP/1.0 200 Fine", true},   {" OK", true},
                                                   {"HTTP/1.1 404 Not Found", false}, {"(unchecked)", false},
                                                   {"(no response)", false},      {"MAIL", false}};
    for (const auto& [status, shown] : starts)
        EXPECT_EQ(externalLinkCanBeStart(link("http://a.test/", status)), shown) << status;
}

TEST(ExternalLinkList, SortAndSearch) {
    std::vector<ExternalLink> links = {link("http://a.test/x.css"), link("http://b.test/y"), link("http://c.test/z.png")};
    links[0].size = "??";
    links[1].size = "5";
    links[2].size = "40";
    links[0].date = "(unchecked)";
    links[1].date = "2020/01/01 00:00:00";
    links[1].dateValue = "43831";
    links[2].date = "2022/01/01 00:00:00";
    links[2].dateValue = "44562";
    links[0].type = "text/css";
    links[2].type = "image/png";
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(externalLinkOrder(links, externalcol::Size, true), (V{1, 2, 0}));
    // Dates sort by dateValue. With the flag true, 44562 comes before 43831, and the row without a
    // dateValue goes last.
    EXPECT_EQ(externalLinkOrder(links, externalcol::Date, true), (V{2, 1, 0}));
    // The untyped row sorts after the typed ones.
    EXPECT_EQ(externalLinkOrder(links, externalcol::Type, true), (V{2, 0, 1}));

    const auto order = naturalOrder(links.size());
    EXPECT_EQ(findExternalLinkDown(links, order, std::nullopt, "a.test"), 0u);
    // Every row's status holds "unchecked", so row 1 wins only because the start row 0 is skipped.
    EXPECT_EQ(findExternalLinkDown(links, order, 0u, "unchecked"), 1u);
    EXPECT_EQ(findExternalLinkUp(links, order, std::nullopt, "c.test"), 2u);
    // Nothing lies above row 0, and the search gives no result instead of wrapping to the bottom.
    EXPECT_EQ(findExternalLinkUp(links, order, 0u, "test"), std::nullopt);
}

TEST(ErrorList, TextsAndSearch) {
    std::vector<CrawlError> errors = {{"http://s/b", "404 Not Found", "http://s/"}, {"http://s/A", "timeout", ""}};
    EXPECT_EQ(errorCellText(errors[0], errorcol::Message), "404 Not Found");
    EXPECT_EQ(errorCellHint(errors[0], errorcol::Address), "http://s/b\r\n");
    // Error colours depend on the column alone: the message column is Red and the address column
    // Normal.
    EXPECT_EQ(errorCellColour(errorcol::Message), CellColour::Red);
    EXPECT_EQ(errorCellColour(errorcol::Address), CellColour::Normal);
    // Ordinal order: upper case before lower case.
    EXPECT_EQ(errorOrder(errors, errorcol::Address, true), (std::vector<std::uint32_t>{1, 0}));
    const auto order = naturalOrder(errors.size());
    EXPECT_EQ(findErrorDown(errors, order, std::nullopt, "timeout"), 1u);
    EXPECT_EQ(findErrorUp(errors, order, 1u, "Found"), 0u);
}

TEST(RedirectList, TargetInsideOrOutsideTheSite) {
    SiteModel model;
    PageEntry folderPage;
    folderPage.address = "http://s/dir/[default]";
    model.addPage(folderPage);
    ResourceEntry image;
    image.address = "http://s/i.png";
    model.addResource(image);
    ExternalLink outer;
    outer.address = "http://other.test/";
    model.externalLinks.push_back(outer);

    struct Case {
        const char* target;
        bool leaves;
        TargetPlace::List list;
    };
    const Case cases[] = {
        {"http://s/dir/", false, TargetPlace::List::Pages},
        {"http://s/i.png", false, TargetPlace::List::Resources},
        {"http://other.test/", true, TargetPlace::List::ExternalLinks},
        {"http://nowhere.test/", true, TargetPlace::List::None},
    };
    for (const Case& c : cases) {
        const Redirect r{"http://s/old", c.target, 0};
        // Both an external-link address and an address found in no list count as leaving the site.
        // Only pages and resources keep a target inside it.
        const bool leaves = redirectLeavesSite(r, model);
        EXPECT_EQ(leaves, c.leaves) << c.target;
        EXPECT_EQ(redirectCellColour(redircol::Target, leaves), leaves ? CellColour::Red : CellColour::Normal);
        EXPECT_EQ(redirectCellColour(redircol::Source, leaves), CellColour::Normal);
        const std::string hint = redirectCellHint(r, redircol::Target, leaves);
        EXPECT_EQ(hint == std::string(c.target) + "\r\n赤字のURLは転送先が外部リンクであることを示しています", c.leaves)
            << hint;
        EXPECT_EQ(locateRedirectTarget(r, model).list, c.list) << c.target;
    }
    EXPECT_EQ(redirectCellText(Redirect{"http://s/%E6%97%A5", "", 0}, redircol::Source), "http://s/日");
    EXPECT_EQ(redirectCellText(Redirect{"http://s/a", "", 0}, redircol::Target), " - ");
    EXPECT_EQ(redirectIcon(Redirect{"a", "b", 1}), 2);
}

TEST(RedirectList, RouteFollowsChainsAndStopsAtLoops) {
    const std::vector<Redirect> redirects = {
        {"http://s/a", "http://s/b", 0}, {"http://s/b", "http://s/c", 0}, {"http://s/x", "http://s/y", 0},
        {"http://s/y", "http://s/x", 0}, {"http://s/self", "http://s/self", 0}, {"http://s/%E6%97%A5", "http://s/", 0}};
    using V = std::vector<std::string>;
    EXPECT_EQ(redirectRoute(redirects, 0), (V{"http://s/a", "http://s/b", "http://s/c"}));
    EXPECT_EQ(redirectRoute(redirects, 1), (V{"http://s/b", "http://s/c"}));
    // A loop stops as soon as an address repeats, and the repeated address is listed once more at
    // the end.
    EXPECT_EQ(redirectRoute(redirects, 2), (V{"http://s/x", "http://s/y", "http://s/x"}));
    EXPECT_EQ(redirectRoute(redirects, 4), (V{"http://s/self", "http://s/self"}));
    EXPECT_EQ(redirectRoute(redirects, 9), V{});
    // The text decodes percent escapes and starts each step after the first on a new line with "→
    // ".
    EXPECT_EQ(redirectRouteText(redirectRoute(redirects, 5)), "http://s/日\n→ http://s/");
}

TEST(ListStatus, PositionAndSelectionTexts) {
    EXPECT_EQ(listPositionText(std::nullopt, 120), "120個のデータ");
    // Positions are zero-based: index 2 is shown as 3 of 120. With no position, only the count is
    // shown.
    EXPECT_EQ(listPositionText(2u, 120), "3/120");
    EXPECT_EQ(selectedCountText(0), "");
    EXPECT_EQ(selectedCountText(1), "1個のデータを選択");
    EXPECT_EQ(selectedCountText(5), "5個のデータを選択");
}

}  // namespace
}  // namespace corvane
