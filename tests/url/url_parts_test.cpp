#include "url/url_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(AddressParts, FileNameFolderFolderPathDepth) {
    struct Case {
        std::string address, fileName, folder, folderPath;
        int depth;
    };
    const Case cases[] = {
        {"http://host/a/b.php?x=1#top", "b.php?x=1", "http://host/a", "a", 1},
        {"http://host/a/", "", "http://host/a", "a", 1},
        {"http://host/a/b/c.html", "c.html", "http://host/a/b", "a/b", 2},
        {"http://host/", "", "http://host", "", 0},
        {"http://host/c.html", "c.html", "http://host", "", 0},
        // A bare host: its name is the file name, its folder the host.
        {"http://host", "host", "http://host", "", 0},
        // The file name comes off the end, not where its text first occurs.
        {"http://ab.com/b", "b", "http://ab.com", "", 0},
        {"http://host/host/a/a", "a", "http://host/host/a", "host/a", 2},
        // Slashes of a query or fragment are no folders.
        {"http://host/a.cgi?u=/x/y/z", "a.cgi?u=/x/y/z", "http://host", "", 0},
        {"http://host/d/a.html#/x/y", "a.html", "http://host/d", "d", 1},
        // An address embedded in the path is treated like a query.
        {"http://host/go/http://other/x.html", "http://other/x.html", "http://host/go", "go", 4},
        {"http://ahttp://b/c", "c", "http://ahttp://b", "b", 2},
        // A colon is an ordinary character of a path segment.
        {"http://host/wiki/File:X.png", "File:X.png", "http://host/wiki", "wiki", 1},
        {"http://host:8080/d/", "", "http://host:8080/d", "d", 1},
        {"http://host/d/[default]", "[default]", "http://host/d", "d", 1},
        // Local paths: the first folder stands where a host would.
        {"/site/sub/x.html", "x.html", "/site/sub", "sub", 1},
        {"/site/x.html", "x.html", "/site", "", 0},
        {"/x.html", "x.html", "/", "", 0},
        {"/site/a/b/", "", "/site/a/b", "a/b", 2},
        // A query ends the path before an embedded address can; a fragment
        // ends the address before a query can.
        {"http://host/go/http://o/x?y", "x?y", "http://host/go", "go/http://o", 4},
        {"https://host/a#b?c", "a", "https://host", "", 0},
        {"http://host/a?b#c/d", "a?b", "http://host", "", 0},
        {"http://host/a/https://o", "https://o", "http://host/a", "a", 3},
        {"http://host/ahttp/b/c", "c", "http://host/ahttp/b", "ahttp/b", 2},
        {"http://host\\d\\a.html", "a.html", "http://host\\d", "d", 1},
        {"http://host?x=/a", "host?x=/a", "http://host", "", 0},
        {"https://h", "h", "https://h", "", 0},
        {"a/b?c#d", "b?c", "a", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileName(c.address), c.fileName) << c.address;
        EXPECT_EQ(folderOf(c.address), c.folder) << c.address;
        EXPECT_EQ(folderPath(c.address), c.folderPath) << c.address;
        EXPECT_EQ(depthOf(c.address), c.depth) << c.address;
    }
}

TEST(AddressParts, SplitKeepsEveryByteInOrder) {
    struct Case {
        std::string address, head, name, query;
    };
    const Case cases[] = {
        {"http://host/a/b.php?x=/y#f", "http://host/a/", "b.php", "?x=/y"},
        {"http://host/go/http://o/x?y", "http://host/go/http://o/", "x", "?y"},
        {"http://host/a/https://o", "http://host/a/", "", "https://o"},
        {"http://host?x=/a", "http://", "host", "?x=/a"},
        {"https://h", "https://", "h", ""},
        {"a/b?c#d", "a/", "b", "?c"},
        {"b", "", "b", ""},
    };
    for (const auto& c : cases) {
        AddressSplit s = splitAddress(c.address);
        EXPECT_EQ(s.head, c.head) << c.address;
        EXPECT_EQ(s.name, c.name) << c.address;
        EXPECT_EQ(s.query, c.query) << c.address;
    }
}

TEST(StartFolder, PrefixThatDefinesTheSite) {
    struct Case {
        std::string start, folder;
    };
    const Case cases[] = {
        {"http://host/dir/page.html", "http://host/dir/"},
        {"http://host/dir/", "http://host/dir/"},
        {"http://host/dir/p.php?x=/a/b", "http://host/dir/"},
        {"http://ab.com/b", "http://ab.com/"},
        // Not "http://": that would put every web address inside the site.
        {"http://host", "http://host/"},
        {"/home/u/site/index.html", "/home/u/site/"},
    };
    for (const auto& c : cases) EXPECT_EQ(startFolderOf(c.start), c.folder) << c.start;
}

TEST(HostAndSiteRoot, FromWebAddresses) {
    struct Case {
        std::string address, host, root;
    };
    const Case cases[] = {
        {"http://host/a/", "host", "http://host/"},
        {"https://user:pw@Host.example:8080/x", "Host.example", "https://user:pw@Host.example:8080/"},
        {"http://host", "host", ""},
        {"http://host?x=/y", "host", ""},
        {"http://[::1]:80/", "::1", "http://[::1]:80/"},
        {"/home/u/a.html", "", ""},
        {"ftp://host/", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostOf(c.address), c.host) << c.address;
        EXPECT_EQ(siteRootOf(c.address), c.root) << c.address;
    }
}

TEST(LocalPath, KeepsThePosixRoot) {
    EXPECT_EQ(localPathOf("file:///home/u/a.html"), "/home/u/a.html");
    EXPECT_EQ(localPathOf("file://localhost/home/u/a.html"), "/home/u/a.html");
    EXPECT_EQ(localPathOf("/home/u/a.html"), "/home/u/a.html");
}

}  // namespace
}  // namespace corvane
