/*
 * Tests how the source view obtains and prepares page text: convertSource picks a character code
 * and converts to UTF-8, sourceBaseAddress and sourceAddress derive the addresses links resolve
 * against, openSource reads over HTTP or from a local file under a byte limit and a stop flag,
 * sourceSaveBytes writes text back in its original code, and sourceFromDocument builds the same
 * result from a document the preview already shows. HTTP cases use a local test server, or a raw
 * socket server where the exact request head matters.
 */
#include "views/source_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "common/charset.h"
#include "common/encoding.h"
#include "crawl/http_fetch.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/scripted_socket_server.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

const std::string kJapanese = "日本語のページ";

// A Japanese title and paragraph give charset detection real multibyte text; head goes before the
// title so any meta element comes first.
std::string page(const std::string& head) {
    return "<html><head>" + head + "<title>" + kJapanese + "</title></head><body><p>" + kJapanese +
           "</p></body></html>";
}

struct CharsetCase {
    const char* name;
    std::string raw;
    std::string preview;
    // The expected charset constant, or -1 where only the converted text is checked.
    int code;
};

TEST(ConvertSource, ChoosesTheCodeAndConvertsToUtf8) {
    // Encoded as UTF-16BE in the table, unlike the ASCII copy in the next test, whose same
    // declaration must not be believed.
    const std::string metaUtf16 = page(R"(<meta http-equiv="Content-Type" content="text/html; charset=unicodeFFFE">)");
    const CharsetCase cases[] = {
        {"meta shift_jis", fromUtf8(page(R"(<meta charset="shift_jis">)"), "CP932"), "", charset::ShiftJis},
        {"meta euc-jp", fromUtf8(page(R"(<meta charset="euc-jp">)"), "EUC-JP"), "", charset::EucJp},
        {"meta utf-8", page(R"(<meta charset="utf-8">)"), "", charset::Utf8},
        {"UTF-16BE meta, no mark", fromUtf8(metaUtf16, "UTF-16BE"), "", charset::Utf16Be},
        {"UTF-16LE mark, no meta", "\xFF\xFE" + fromUtf8(page(""), "UTF-16LE"), "", charset::Utf16Le},
        // A mark outweighs a declaration that the bytes contradict.
        {"UTF-8 mark over meta", "\xEF\xBB\xBF" + page(R"(<meta charset="shift_jis">)"), "", charset::Utf8Bom},
        // The preview's charset goes before the meta element.
        {"preview charset", page(R"(<meta charset="shift_jis">)"), "UTF-8", charset::Utf8},
        // No meta: the title decides, checked against the whole text.
        {"EUC-JP title", fromUtf8(page(""), "EUC-JP"), "", charset::EucJp},
        {"ISO-2022-JP title", fromUtf8(page(""), "ISO-2022-JP"), "", charset::Jis},
        {"UTF-8 title", page(""), "", charset::Utf8},
        {"Shift_JIS, whole text", fromUtf8(page(""), "CP932"), "", -1},
    };
    // A title is too short to decide alone: a UTF-8 title over a Shift_JIS
    // body must not turn the body into replacement characters.
    const std::string body = "<p>" + kJapanese + "の本文です。ここは長めに書いておきます。</p>";
    const ConvertedSource mixed =
        convertSource("<html><head><title>" + kJapanese + "</title></head><body>" + fromUtf8(body, "CP932"));
    // Finding the UTF-8 body in the result shows the body was decoded as Shift_JIS rather than
    // taken as UTF-8.
    EXPECT_NE(mixed.text.find(body), std::string::npos) << mixed.text;
    for (const CharsetCase& c : cases) {
        const ConvertedSource out = convertSource(c.raw, c.preview);
        // Rows with -1 skip the code check; the Shift_JIS row only needs the title found and the
        // output valid UTF-8.
        if (c.code >= 0) {
            EXPECT_EQ(out.code, c.code) << c.name;
        }
        EXPECT_NE(out.text.find("<title>" + kJapanese + "</title>"), std::string::npos) << c.name << ": " << out.text;
        EXPECT_TRUE(isValidUtf8(out.text)) << c.name;
    }
}

// Bytes readable as ASCII are not taken as UTF-16, so the declaration is ignored and the text
// passes through unchanged.
TEST(ConvertSource, AnAsciiReadableUtf16DeclarationIsNotBelieved) {
    const std::string raw = page(R"(<meta charset="unicodeFFFE">)");
    const ConvertedSource out = convertSource(raw, "");
    EXPECT_NE(out.code, charset::Utf16Be);
    EXPECT_EQ(out.text, raw);
}

// The base element's href is resolved against the page address; with no base element, an empty
// href, or an href on another element, the page address itself is the base.
TEST(SourceBaseAddress, ResolvesTheBaseElement) {
    const std::string page = "http://example.jp/a/b/page.html";
    struct Case {
        const char* source;
        const char* base;
    } cases[] = {
        {"<html><head></head>", "http://example.jp/a/b/page.html"},
        {R"(<BASE HREF="http://other.jp/x/">)", "http://other.jp/x/"},
        {R"(<base href='../c/'>)", "http://example.jp/a/c/"},
        {R"(<base href = /root/ target="_top">)", "http://example.jp/root/"},
        {R"(<base href=sub/>)", "http://example.jp/a/b/sub/"},
        {R"(<base href="">)", "http://example.jp/a/b/page.html"},
        // An href of a later element is not the base element's.
        {R"(<base target="_top"><a href="http://x.jp/">)", "http://example.jp/a/b/page.html"},
    };
    for (const Case& c : cases) EXPECT_EQ(sourceBaseAddress(c.source, page), c.base) << c.source;
}

// The [default] marker is removed while the query stays, and everything from the first # on is
// dropped, so #x#y goes as a whole.
TEST(SourceAddress, DropsDefaultAndFragment) {
    EXPECT_EQ(sourceAddress("http://h/[default]#top"), "http://h/");
    EXPECT_EQ(sourceAddress("http://h/a/[default]?q=1#x#y"), "http://h/a/?q=1");
}

// Each test gets its own server, started in SetUp once the three handlers are registered; client()
// opens a fetch client with the given settings.
class OpenSourceServed : public ::testing::Test {
protected:
    void SetUp() override {
        server.server().Get("/sub/sjis.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(fromUtf8(page(R"(<meta charset="shift_jis"><base href="../base/">)"), "CP932"),
                            "text/html");
        });
        server.server().Get("/big.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(20000, 'x'), "text/plain");
        });
        server.server().Get("/empty.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/html");
        });
        server.start();
    }
    std::unique_ptr<HttpClient> client(FetchSettings settings = {}) { return openFetchClient(settings); }

    test::NoProxyEnv noProxy;
    test::LocalHttpServer server;
};

TEST_F(OpenSourceServed, FetchesConvertsAndResolvesTheBase) {
    const auto c = client();
    SourceRequest request;
    request.address = server.url("/sub/[default]sjis.html#frag");
    const auto source = openSource(request, c.get());
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->arrived);
    EXPECT_EQ(source->code, charset::ShiftJis);
    EXPECT_NE(source->text.find(kJapanese), std::string::npos);
    EXPECT_EQ(source->address, server.url("/sub/sjis.html"));
    EXPECT_EQ(source->baseAddress, server.url("/base/"));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/sub/sjis.html");
}

// The test HTTP server decodes a Referer it reads, so the request head is
// read raw here.
TEST(OpenSourceRequest, TheReferrerGoesEncodedAndProxyCredentialsStayOut) {
    test::NoProxyEnv noProxy;
    // head is appended in the handler and read at the end of the test under the same mutex.
    std::mutex mutex;
    std::string head;
    test::ScriptedSocketServer raw([&](test::ScriptedSocketServer::Connection& connection) {
        const std::string request = connection.readRequest();
        {
            std::lock_guard lock(mutex);
            head += request;
        }
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody");
    });
    FetchSettings settings;
    settings.proxyUserName = "user";
    settings.proxyPassword = "secret";
    const auto c = openFetchClient(settings);
    SourceRequest request;
    // A non-ASCII path and referrer must both go out percent-encoded as their UTF-8 bytes.
    request.address = raw.url("/ページ.html");
    request.referrer = "http://127.0.0.1/ページ.html";
    const auto source = openSource(request, c.get());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->text, "body");
    std::lock_guard lock(mutex);
    EXPECT_NE(head.find("GET /%E3%83%9A%E3%83%BC%E3%82%B8.html "), std::string::npos) << head;
    EXPECT_NE(head.find("Referer: http://127.0.0.1/%E3%83%9A%E3%83%BC%E3%82%B8.html\r\n"), std::string::npos)
        << head;
    // Proxy credentials are set in the settings, yet no Proxy-Authorization header may reach the
    // server.
    EXPECT_EQ(head.find("Proxy-Authorization"), std::string::npos) << head;
}

// An unreachable port, an empty body and a null client all still give a value, with arrived false
// and kSourceUnavailable as the text.
TEST_F(OpenSourceServed, NothingArrivingGivesThePlaceholder) {
    const auto c = client();
    struct Case {
        const char* name;
        std::string address;
        HttpClient* client;
    } cases[] = {
        {"unreachable", "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/", c.get()},
        {"empty body", server.url("/empty.html"), c.get()},
        {"no client", server.url("/sub/sjis.html"), nullptr},
    };
    for (const Case& k : cases) {
        SourceRequest request;
        request.address = k.address;
        const auto source = openSource(request, k.client);
        ASSERT_TRUE(source) << k.name;
        EXPECT_FALSE(source->arrived) << k.name;
        EXPECT_EQ(source->text, kSourceUnavailable) << k.name;
    }
}

// A limit of 3000 against a 20000-byte body gives exactly 3000 bytes and sets cut.
TEST_F(OpenSourceServed, TheBodyIsBoundedAndTheStopFlagEndsIt) {
    const auto c = client();
    SourceRequest bounded;
    bounded.address = server.url("/big.txt");
    bounded.limit = 3000;
    const auto cut = openSource(bounded, c.get());
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->cut);
    EXPECT_EQ(cut->text.size(), 3000u);

    // The flag is set before the call; the result is still marked arrived but holds under 20000
    // bytes, and cut stays false because stopping is not the limit.
    std::atomic<bool> stop{true};
    SourceRequest stopped;
    stopped.address = server.url("/big.txt");
    stopped.stop = &stop;
    const auto part = openSource(stopped, c.get());
    ASSERT_TRUE(part);
    // What was read before the stop is kept.
    EXPECT_TRUE(part->arrived);
    EXPECT_LT(part->text.size(), 20000u);
    EXPECT_FALSE(part->cut);
}

TEST(OpenSourceLocal, ReadsTheFileInEitherAddressForm) {
    test::TempDir dir;
    const auto file = dir.path() / "ローカル.html";
    std::ofstream(file, std::ios::binary) << fromUtf8(page(""), "EUC-JP");
    for (const std::string& address : {file.string(), "file://" + file.string(), file.string() + "#part"}) {
        SourceRequest request;
        request.address = address;
        const auto source = openSource(request, nullptr);
        ASSERT_TRUE(source) << address;
        EXPECT_TRUE(source->arrived) << address;
        EXPECT_EQ(source->code, charset::EucJp) << address;
        EXPECT_NE(source->text.find(kJapanese), std::string::npos) << address;
    }
    SourceRequest bounded;
    bounded.address = file.string();
    // A limit of 10 keeps the first 10 bytes, here "<html><hea", and sets cut.
    bounded.limit = 10;
    const auto cut = openSource(bounded, nullptr);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->cut);
    EXPECT_EQ(cut->text, "<html><hea");

    SourceRequest missing;
    missing.address = (dir.path() / "none.html").string();
    // A missing file gives no value at all, whereas an existing empty file gives the placeholder
    // text.
    EXPECT_FALSE(openSource(missing, nullptr));
    std::ofstream(dir.path() / "empty.html");
    missing.address = (dir.path() / "empty.html").string();
    const auto empty = openSource(missing, nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text, kSourceUnavailable);
}

TEST(SourceSaveBytes, WritesTheCodeTheSourceCameIn) {
    const std::string text = "<p>日本\r\n</p>\n";
    // Each row gives the code, the encoding used to read the bytes back, and the byte order mark
    // expected for that code, empty where none is written.
    const struct {
        int code;
        const char* encoding;
        std::string mark;
    } cases[] = {
        {charset::ShiftJis, "CP932", ""},      {charset::EucJp, "EUC-JP", ""},
        {charset::Jis, "ISO-2022-JP", ""},     {charset::Utf8, "UTF-8", ""},
        {charset::Utf8Bom, "UTF-8", "\xEF\xBB\xBF"}, {charset::Utf16Be, "UTF-16BE", "\xFE\xFF"},
        {charset::Utf16Le, "UTF-16LE", "\xFF\xFE"},
    };
    for (const auto& c : cases) {
        const std::string bytes = sourceSaveBytes(text, c.code);
        ASSERT_TRUE(bytes.starts_with(c.mark)) << c.code;
        // Line ends stay as they were: CR LF and a lone LF both survive.
        EXPECT_EQ(toUtf8(std::string_view(bytes).substr(c.mark.size()), c.encoding), text) << c.code;
    }
    // What Shift_JIS cannot hold stays readable as a reference.
    EXPECT_EQ(sourceSaveBytes("a\xF0\x9F\x98\x80", charset::ShiftJis), "a&#128512;");
}

// A shown document stands in only when both addresses are equal, non-empty, and the path does not
// end in .xml in any letter case, even with a query after it.
TEST(SourceFromPreview, TheShownDocumentStandsInExceptForXml) {
    EXPECT_TRUE(sourceIsPreviewDocument("http://h/a.html", "http://h/a.html"));
    EXPECT_FALSE(sourceIsPreviewDocument("http://h/a.html", "http://h/b.html"));
    EXPECT_FALSE(sourceIsPreviewDocument("http://h/feed.XML", "http://h/feed.XML"));
    EXPECT_FALSE(sourceIsPreviewDocument("http://h/feed.xml?x=1", "http://h/feed.xml?x=1"));
    EXPECT_FALSE(sourceIsPreviewDocument("", ""));

    // The address loses its fragment, the charset name maps to a code, and base href ../b/
    // resolves from /d/ to /b/; an empty document still gives the placeholder.
    const SourceText s = sourceFromDocument("http://h/d/a.html#top", "<base href=\"../b/\"><p>x</p>", "UTF-16BE");
    EXPECT_EQ(s.address, "http://h/d/a.html");
    EXPECT_EQ(s.code, charset::Utf16Be);
    EXPECT_EQ(s.baseAddress, "http://h/b/");
    EXPECT_TRUE(s.arrived);
    EXPECT_EQ(sourceFromDocument("http://h/a.html", "", "Shift_JIS").text, kSourceUnavailable);
    EXPECT_EQ(sourceFromDocument("http://h/a.html", "x", "Shift_JIS").code, charset::ShiftJis);
}

}  // namespace
}  // namespace corvane
