#include "views/crawl_indicator.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(CrawlIndicator, AtRestByTheOpenDataAndTheKindOfItsRoot) {
    struct Case {
        const char* dataName;
        const char* rootAddress;  // null: no tree
        const char* rootName;
        CrawlIndicator want;
    };
    const Case cases[] = {
        {"", nullptr, "", CrawlIndicator::Idle},
        {"site", nullptr, "", CrawlIndicator::SavedData},
        // A name wins over the kind of the root.
        {"site", "https://a.example/", "https://a.example/", CrawlIndicator::SavedData},
        {"", "http://a.example/", "http://a.example/", CrawlIndicator::WebSite},
        {"", "https://a.example/", "https://a.example/", CrawlIndicator::SecureWebSite},
        {"", "/srv/site/", "/srv/site/", CrawlIndicator::LocalFolder},
        // A tree read from its lines alone knows the root by its name.
        {"", "", "https://b.example/", CrawlIndicator::SecureWebSite},
    };
    for (const Case& c : cases) {
        SiteModel m;
        m.identity.currentDataName = c.dataName;
        if (c.rootAddress) {
            m.folders.push_back(FolderEntry{c.rootName, c.rootAddress, 0, 0});
            m.folders.push_back(FolderEntry{"sub", "http://other.example/sub/", 0, 1});
        }
        EXPECT_EQ(restingIndicator(m), c.want) << c.dataName << " " << (c.rootAddress ? c.rootName : "-");
    }
}

}  // namespace
}  // namespace corvane
