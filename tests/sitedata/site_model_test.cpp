/*
 * Tests that SiteModel keeps each entry list in step with its lookup by address. Removing or
 * replacing a page or resource moves or drops its index. Link targets are numbered once, each with
 * the referrer it was first seen from. clear() empties every list and resets the identity. The
 * helpers build entries that differ only by address, so each check depends on the address alone.
 */
#include "sitedata/site_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// An entry with only its address set; every other field keeps its default.
PageEntry page(std::string address) {
    PageEntry p;
    p.address = std::move(address);
    return p;
}

ResourceEntry resource(std::string address) {
    ResourceEntry r;
    r.address = std::move(address);
    return r;
}

TEST(SiteModel, PagesAndTheirAddressListStayParallel) {
    SiteModel m;
    for (const char* a : {"http://a/", "http://a/x.html", "http://a/y.html"}) m.addPage(page(a));
    // The third page added, so its index is 2.
    EXPECT_EQ(m.pageIndexOf("http://a/y.html"), 2u);
    m.removePage(0);  // a stop during link preparation takes the row out
    // Removing row 0 drops its address and shifts every later index down by one: y.html goes from
    // 2 to 1.
    EXPECT_EQ(m.pageIndexOf("http://a/"), std::nullopt);
    EXPECT_EQ(m.pageIndexOf("http://a/y.html"), 1u);
    // Replacing row 1 also changes the address that finds it, so z.html takes index 1 and y.html
    // no longer resolves.
    EXPECT_TRUE(m.replacePage(1, page("http://a/z.html")));
    EXPECT_EQ(m.pageIndexOf("http://a/z.html"), 1u);
    EXPECT_EQ(m.pageIndexOf("http://a/y.html"), std::nullopt);
    EXPECT_EQ(m.pages()[1].address, "http://a/z.html");
    // Only two rows remain, so index 5 is refused and nothing is added.
    EXPECT_FALSE(m.replacePage(5, page("http://a/w.html")));
    EXPECT_EQ(m.pageIndexOf("http://a/w.html"), std::nullopt);
    EXPECT_EQ(m.pageIcon(0), 0);
    // pageIcon gives -1 for an index that has no row.
    EXPECT_EQ(m.pageIcon(2), -1);

    m.addResource(resource("http://a/i.png"));
    m.addResource(resource("http://a/j.png"));
    EXPECT_EQ(m.resourceIndexOf("http://a/j.png"), 1u);
    m.removeResource(0);
    EXPECT_EQ(m.resourceIndexOf("http://a/j.png"), 0u);
    // The copy changes only its address, so this checks that replaceResource moves the lookup to
    // the new address.
    ResourceEntry renamed = m.resources()[0];
    renamed.address = "http://a/k.png";
    EXPECT_TRUE(m.replaceResource(0, renamed));
    EXPECT_EQ(m.resourceIndexOf("http://a/k.png"), 0u);
    EXPECT_EQ(m.resourceIndexOf("http://a/j.png"), std::nullopt);
    EXPECT_EQ(m.resourceIcon(1), -1);
}

TEST(SiteModel, LinkTargetsAndTheirReferrersStayParallel) {
    SiteModel m;
    bool added = false;
    for (const char* source : {"http://a/", "http://a/p", "http://a/q"}) m.linkSources.append(source);
    // A new target gets the next number and sets added. A known target returns its first number,
    // clears added, and keeps its first referrer: t stays with source 0, not 2.
    EXPECT_EQ(m.linkTargetNumber("http://a/t", 0, &added), 0u);
    EXPECT_TRUE(added);
    EXPECT_EQ(m.linkTargetNumber("http://a/u", 1, &added), 1u);
    EXPECT_EQ(m.linkTargetNumber("http://a/t", 2, &added), 0u);
    EXPECT_FALSE(added);
    // kNoLinkSource is stored as the referrer unchanged. linkReferrer gives an empty string for it
    // and for a number past the list.
    EXPECT_EQ(m.linkTargetNumber("http://a/v", SiteModel::kNoLinkSource, &added), 2u);
    EXPECT_EQ(m.linkReferrers, (std::vector<std::uint32_t>{0, 1, SiteModel::kNoLinkSource}));
    EXPECT_EQ(m.linkReferrer(0), "http://a/");
    EXPECT_EQ(m.linkReferrer(1), "http://a/p");
    EXPECT_EQ(m.linkReferrer(2), "");
    EXPECT_EQ(m.linkReferrer(3), "");
}

TEST(SiteModel, RedirectsKeepTheirTargetListAndClearEmptiesEverything) {
    SiteModel m;
    m.addRedirect({"http://a/old", "http://a/new/", 0});
    m.setRedirectOutside(0, true);
    // The third field starts at 0, and setRedirectOutside(0, true) makes it 1.
    EXPECT_EQ(m.redirects()[0].outside, 1);
    EXPECT_EQ(m.redirectTargets(), std::vector<std::string>{"http://a/new/"});
    m.addPage(page("http://a/"));
    m.fileFolders.insert("http://a");
    m.queue.append("http://a/q");
    m.identity.currentDataName = "保存データ";
    m.identity.uncheckedExternalLinks = 4;
    m.clear();
    EXPECT_TRUE(m.pages().empty());
    EXPECT_TRUE(m.pageUrls().empty());
    EXPECT_TRUE(m.redirectTargets().empty());
    EXPECT_TRUE(m.fileFolders.empty());
    EXPECT_TRUE(m.queue.empty());
    // clear() resets identity to a default DataIdentity, whose unchecked count is -1 rather than
    // the 4 set above.
    EXPECT_EQ(m.identity, DataIdentity{});
    EXPECT_EQ(m.identity.uncheckedExternalLinks, -1);
}

}  // namespace
}  // namespace corvane
