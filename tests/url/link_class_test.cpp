/*
 * Checks how addresses sort into pages, resources or already-known links, how the
 * dynamic-extension check answers for each of its three uses, and how an extension is chosen from
 * an address or a server's content type using a FileTypes table. Each check walks a table of cases
 * and prints the failing input beside the assertion.
 */
#include "url/link_class.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/temp_home.h"

namespace corvane {
namespace {

TEST(Classify, PageOrResource) {
    struct Case {
        std::string address;
        LinkClass expected;
    };
    // A folder, a name without extension, a page or script extension on the web, and any case of
    // these count as pages; the same .php on a local path is a Resource, and ".cgix" is a Resource
    // because the extension must match whole.
    const Case cases[] = {
        {"http://host/page.php", LinkClass::Page},
        {"/site/page.php", LinkClass::Resource},
        {"http://host/photo.jpg", LinkClass::Resource},
        {"http://host/PHOTO.JPG", LinkClass::Resource},
        {"http://host/page.html?x=1", LinkClass::Page},
        {"http://host/dir/", LinkClass::Page},
        {"http://host/a.HTM", LinkClass::Page},
        {"http://host/README", LinkClass::Page},
        {"http://host/a.aspx", LinkClass::Page},
        {"http://host/a.cgi", LinkClass::Page},
        {"http://host/a.cgix", LinkClass::Resource},
        {"/site/a.html", LinkClass::Page},
        {"/site/dir/", LinkClass::Page},
        // A dot in the query does not make a script's output a picture.
        {"http://host/page.php?img=a.jpg", LinkClass::Page},
        {"http://host/view?id=1.5", LinkClass::Page},
    };
    for (const auto& c : cases) EXPECT_EQ(classifyAddress(c.address), c.expected) << c.address;

    // The predicate is consulted first: an address it reports gives Known, and any other falls
    // back to its address class.
    const std::set<std::string> queued = {"http://host/photo.jpg"};
    auto known = [&](std::string_view a) { return queued.count(std::string(a)) > 0; };
    EXPECT_EQ(classify("http://host/photo.jpg", known), LinkClass::Known);
    EXPECT_EQ(classify("http://host/other.jpg", known), LinkClass::Resource);
}

TEST(DynamicExtension, ThreeUsesCompareDifferently) {
    struct Case {
        std::string ext;
        bool classification, resourceType, addressType;
    };
    // Reading across a row, .aspx and ".x?y" count only for Classification and AddressType, the
    // empty extension only for ResourceType, and .cgi2 for none, while .php5 counts for all three.
    const Case cases[] = {
        {".asp", true, true, true},     {".aspx", true, false, true}, {".php", true, true, true},
        {".php5", true, true, true},    {".cfml", true, true, true},  {".cgi", true, true, true},
        {".cgi2", false, false, false}, {".phtml", true, true, true}, {".pl", true, true, true},
        {".jpg", false, false, false},  {"", false, true, false},     {".x?y", true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDynamicExtension(c.ext, DynamicUse::Classification), c.classification) << c.ext;
        EXPECT_EQ(isDynamicExtension(c.ext, DynamicUse::ResourceType), c.resourceType) << c.ext;
        EXPECT_EQ(isDynamicExtension(c.ext, DynamicUse::AddressType), c.addressType) << c.ext;
    }
}

TEST(TypeExtension, OfAnAddress) {
    // The text mixes a comment line, tab and blank separators, a CRLF ending and an upper-case
    // PDF, which the .pdf case still expects to find.
    const FileTypes types("# comment\nimage/jpeg\tjpeg jpg jpe\r\ntext/html html htm\napplication/pdf PDF\n");
    struct Case {
        std::string address, expected;
    };
    const Case cases[] = {
        {"http://host/a?x", "???"},        {"http://host/dir/", ".html"},   {"http://host/A.JPG", ".jpg"},
        {"http://host/a.xyz", "???"},      {"http://host/README", "???"},   {"/site/README", "???"},
        {"http://host/a.php", "???"},      {"http://host/a.cgi", "???"},    {"http://host/a.html#x", ".html"},
        {"/site/doc.pdf", ".pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(typeExtensionOfAddress(c.address, types), c.expected) << c.address;
}

TEST(TypeExtension, OfAContentType) {
    struct Case {
        std::string type, extension, expected;
    };
    // A recognised type beats the address's own extension, ignoring case and anything after ";";
    // an unknown type with a slash gives its subtype, and one without a slash, or none at all,
    // keeps the given extension.
    const Case cases[] = {
        {"text/html; charset=UTF-8", ".php", ".htm"},
        {"Text/HTML", "", ".htm"},
        {"text/plain", "", ".txt"},
        {"application/x-javascript", "", ".js"},
        {"image/jpeg", ".php", ".jpg"},
        {"image/svg+xml", "", ".xml"},  // the first rule that fits wins
        {"application/json", "", ".json"},
        {"text/css ; charset=utf-8", "", ".css"},
        {"application/octet-stream", ".cgi", ".octet-stream"},
        {"garbage", ".php", ".php"},
        {"", ".cgi", ".cgi"},
        // A server's type never adds folders to a file name.
        {"a/../../etc", "", ".....etc"},
    };
    for (const auto& c : cases) EXPECT_EQ(typeExtensionOfContentType(c.type, c.extension), c.expected) << c.type;
}

TEST(FileTypes, ReadsMimeTypesFiles) {
    test::TempDir dir;
    test::writeFileBytes(dir.path() / "mime.types", "text/x-one one\ntext/x-two one two\n");
    FileTypes types = FileTypes::fromFile(dir.path() / "mime.types");
    // Lookups accept the extension with or without a dot and in any case.
    EXPECT_EQ(types.contentTypeOf(".one"), "text/x-one");  // first listing wins
    EXPECT_EQ(types.contentTypeOf("TWO"), "text/x-two");
    EXPECT_FALSE(types.has(""));
    // A missing file gives an empty table instead of an error.
    EXPECT_FALSE(FileTypes::fromFile(dir.path() / "missing").has("one"));
    EXPECT_EQ(systemFileTypes().contentTypeOf(".html"), "text/html");
}

}  // namespace
}  // namespace corvane
