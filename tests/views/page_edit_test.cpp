/*
 * Tests the page-edit support: the edit command table, the JavaScript built for each command, and
 * how the script's result string is read back. Saving is checked piece by piece: editSavePath
 * accepts only existing local files, withoutProgramAdditions strips the elements added for the
 * preview, and editedPageBytes converts to the page's charset with CR LF line ends. The whole save
 * is checked through saveEditedPage and writeEditedPage. The tests expect the file to be replaced
 * by rename, a symlink to be followed, permissions and the UTF-8 mark to be kept, and the old file
 * to remain after a failed write.
 */
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "common/error.h"
#include "support/temp_home.h"
#include "views/page_edit.h"

using namespace corvane;
namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

namespace {

// Throws instead of returning null, so a missing row fails the test with its name rather than
// crashing.
const EditCommand& command(std::string_view captionOrCommand) {
    const EditCommand* c = findEditCommand(captionOrCommand);
    if (!c) throw std::runtime_error("no command " + std::string(captionOrCommand));
    return *c;
}

// Lists a folder's entries, used to show that a save leaves no temporary file behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

TEST(PageEditValues, FontSizeIsKeptWithinOneToSeven) {
    // Values are clamped to 1..7, with INT_MIN and INT_MAX included to rule out overflow.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {INT_MIN, 1}, {1, 1}, {4, 4}, {7, 7}, {8, 7}, {INT_MAX, 7}};
    for (auto [field, sent] : cases) EXPECT_EQ(fontSizeValue(field), sent) << field;
}

TEST(PageEditValues, ColourIsHashAndTwoUpperCaseHexDigitsEach) {
    struct Case {
        int r, g, b;
        const char* expected;
    };
    const Case cases[] = {
        {255, 0, 0, "#FF0000"},    // pure red
        {0, 0, 0, "#000000"},      // every part padded to two digits
        {10, 171, 205, "#0AABCD"}, // upper case, one-digit part padded
        {300, -5, 15, "#FF000F"},  // out of range parts clamped
    };
    for (const auto& c : cases) EXPECT_EQ(colourValue(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

TEST(PageEditCommands, RowsCarryTheirCommandValueAndCheck) {
    struct Case {
        const char* caption;
        const char* command;
        EditValue value;
        bool asksFirst;
        const char* insertHtml;
        EditAction action;
    };
    const Case cases[] = {
        {"左寄せ", "JustifyLeft", EditValue::None, true, "", EditAction::Script},
        {"イメージの挿入", "InsertImage", EditValue::Address, true, "", EditAction::Script},
        {"パイパーリンクの削除", "Unlink", EditValue::None, false, "", EditAction::Script},
        // The engine still has these.
        {"水平線", "InsertHorizontalRule", EditValue::None, false, "", EditAction::Script},
        {"番号無しリスト", "InsertUnorderedList", EditValue::None, false, "", EditAction::Script},
        // ... but not these: a fixed element goes in instead.
        {"インラインフレーム", "InsertIFrame", EditValue::None, false, "<iframe></iframe>", EditAction::Script},
        {"エディットボックス", "InsertInputText", EditValue::None, true, "<input type=\"text\">", EditAction::Script},
        {"隠しフィールド", "InsertInputHidden", EditValue::None, true, "<input type=\"hidden\">", EditAction::Script},
        {"文字色", "ForeColor", EditValue::Colour, false, "", EditAction::Script},
        {"文字サイズ", "FontSize", EditValue::FontSize, true, "", EditAction::Script},
        {"貼り付け", "Paste", EditValue::None, false, "", EditAction::Paste},
        {"繰り返し", "Redo", EditValue::None, false, "", EditAction::Redo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Rows are found by caption; each field is then checked against the table.
        const EditCommand& e = command(c.caption);
        EXPECT_EQ(e.command, c.command);
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.asksFirst, c.asksFirst);
        EXPECT_EQ(e.insertHtml, c.insertHtml);
        EXPECT_EQ(e.action, c.action);
    }
    // "文字色" reaches a row whose caption is different, so the lookup also matches names other than
    // the caption.
    EXPECT_EQ(command("文字色").caption, "表面色");
    EXPECT_TRUE(command("フォント").skipsControlSelection);
    EXPECT_FALSE(command("太字").skipsControlSelection);
    EXPECT_EQ(findEditCommand("InsertButton"), nullptr);
}

// A caption, hint or command name shared by two rows would send one tool
// item to the other's command.
TEST(PageEditCommands, EveryNameFindsItsOwnRow) {
    for (const auto& c : editCommands()) {
        // Comparing addresses rather than contents proves that each name leads back to this very
        // row.
        EXPECT_EQ(findEditCommand(c.caption), &c) << c.caption;
        EXPECT_EQ(findEditCommand(c.command), &c) << c.command;
        if (!c.hint.empty()) {
            EXPECT_EQ(findEditCommand(c.hint), &c) << c.hint;
        }
    }
}

TEST(PageEditScripts, ValueReachesTheScriptOnlyAsAJsonLiteral) {
    const std::string value = "a\"b'c</script><!--\\\n\xE2\x80\xA8x";
    const std::string script = editCommandScript(command("CreateLink"), value);
    EXPECT_NE(script.find(R"("a\"b'c\u003C/script\u003E\u003C!--\\\n\u2028x")"), std::string::npos) << script;
    // None of these may appear raw. A closing tag or comment opener would end the surrounding
    // script, and a raw newline or U+2028 would break the string literal.
    EXPECT_EQ(script.find("</script>"), std::string::npos);
    EXPECT_EQ(script.find("<!--"), std::string::npos);
    EXPECT_EQ(script.find('\n'), std::string::npos);
    EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
}

TEST(PageEditScripts, CommandsTheEngineLacksAreAskedAndRunAsInsertHtml) {
    const std::string script = editCommandScript(command("チェックボックス"));
    // A row with insertHtml runs the "insertHTML" command with its element as a JSON string, with
    // the angle brackets escaped.
    EXPECT_NE(script.find(R"("insertHTML")"), std::string::npos) << script;
    EXPECT_NE(script.find(R"("\u003Cinput type=\"checkbox\"\u003E")"), std::string::npos) << script;
    // Asking for the old name would always answer "disabled".
    EXPECT_EQ(script.find("InsertInputCheckbox"), std::string::npos) << script;
    EXPECT_NE(script.find("&&on(c)"), std::string::npos) << script;
}

// Each flag is read by searching the script for a fragment. "&&on(c)" marks asking first,
// execCommand marks running, on("undo") and on("redo") mark reporting those states afterwards, and
// "!ctl()" marks the control check.
TEST(PageEditScripts, AskingFirstAndReportingFollowTheRow) {
    struct Case {
        const char* caption;
        bool asks, runs, undo, redo, controlCheck;
    };
    const Case cases[] = {
        {"太字", true, true, false, false, false},
        {"パイパーリンクの削除", false, true, false, false, false},
        {"イメージの挿入", true, true, true, false, false},
        {"削除", false, true, true, false, false},
        {"文字サイズ", true, true, false, false, true},
        // The page's own actions: the script only reports afterwards.
        {"切り取り", false, false, true, false, false},
        {"元に戻す", false, false, true, true, false},
        {"コピー", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string s = editCommandScript(command(c.caption), "3");
        EXPECT_EQ(s.find("&&on(c)") != std::string::npos, c.asks) << s;
        EXPECT_EQ(s.find("execCommand") != std::string::npos, c.runs) << s;
        EXPECT_EQ(s.find(R"(on("undo"))") != std::string::npos, c.undo) << s;
        EXPECT_EQ(s.find(R"(on("redo"))") != std::string::npos, c.redo) << s;
        EXPECT_EQ(s.find("!ctl()") != std::string::npos, c.controlCheck) << s;
    }
}

TEST(PageEditScripts, ResultsAreReadBackFlagByFlag) {
    struct Case {
        const char* result;
        EditOutcome expected;
    };
    // Each character is one flag. The first says whether the command ran; the next two are
    // optional and stay empty when the string is shorter.
    const Case cases[] = {
        {"", {false, std::nullopt, std::nullopt}},  // the script failed
        {"1", {true, std::nullopt, std::nullopt}},
        {"0", {false, std::nullopt, std::nullopt}},
        {"10", {true, false, std::nullopt}},
        {"011", {false, true, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseEditOutcome(c.result), c.expected) << c.result;

    const std::string_view names[] = {"CreateLink", "Unlink"};
    const std::string enabled = commandsEnabledScript(names);
    EXPECT_NE(enabled.find(R"(on("CreateLink"))"), std::string::npos) << enabled;
    EXPECT_NE(enabled.find(R"(on("Unlink"))"), std::string::npos) << enabled;
    EXPECT_EQ(parseCommandsEnabled("01", 2), (std::vector<bool>{false, true}));
    // Names without a flag count as disabled: "1" for two names gives true, false.
    EXPECT_EQ(parseCommandsEnabled("1", 2), (std::vector<bool>{true, false}));

    // The first line is the page's charset and the rest is its HTML.
    const EditedSource source = parseEditedSource("Shift_JIS\n<!DOCTYPE html>\n<html></html>");
    EXPECT_EQ(source.charset, "Shift_JIS");
    EXPECT_EQ(source.html, "<!DOCTYPE html>\n<html></html>");
}

TEST(PageEditSave, PathOfALocalFileOnly) {
    TempDir dir;
    const std::string d = dir.path().string();
    // Names with a blank, non-ASCII characters and a "#" check that escapes are decoded before the
    // file is looked up.
    for (const char* name : {"plain.html", "a b.html", "日本 語.html", "x#1.html"}) writeFileBytes(dir.path() / name, "x");
    fs::create_directory(dir.path() / "sub");
    struct Case {
        std::string address;
        std::optional<std::string> file;  // inside the folder
    };
    // Only addresses naming an existing regular file pass. That means a file URL with an empty or
    // "localhost" host, or a bare absolute path, with any query and fragment dropped. A missing
    // file, a folder, another host, an escaped NUL and any other scheme give no path.
    const Case cases[] = {
        {"file://" + d + "/plain.html", "plain.html"},
        {"file://" + d + "/a%20b.html", "a b.html"},
        {"file://" + d + "/%E6%97%A5%E6%9C%AC%20%E8%AA%9E.html", "日本 語.html"},
        {"file://localhost" + d + "/plain.html", "plain.html"},
        {"file://" + d + "/plain.html#section", "plain.html"},
        {"file://" + d + "/plain.html?q=1#s", "plain.html"},
        // An escaped "#" is part of the name, the literal one starts the fragment.
        {"file://" + d + "/x%231.html#top", "x#1.html"},
        {d + "/plain.html", "plain.html"},
        {"#" + d + "/plain.html", std::nullopt},
        {"#", std::nullopt},
        {"http://example.jp/plain.html", std::nullopt},
        {"https://example.jp" + d + "/plain.html", std::nullopt},
        {"file://" + d + "/missing.html", std::nullopt},
        {"file://" + d + "/sub", std::nullopt},
        {"file://server" + d + "/plain.html", std::nullopt},
        {"file://" + d + "/plain.html%00.txt", std::nullopt},
        {"about:blank", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto path = editSavePath(c.address);
        if (c.file) {
            ASSERT_TRUE(path) << c.address;
            EXPECT_EQ(*path, dir.path() / *c.file) << c.address;
        } else {
            // The message is streamed only when the check fails, so path holds a value whenever
            // string() is called.
            EXPECT_FALSE(path) << c.address << " gave " << path->string();
        }
    }
}

TEST(PageEditSave, ProgramAdditionsAreTakenOut) {
    struct Case {
        const char* name;
        const char* html;
        const char* expected;
    };
    // The frame label div with id CORVX is removed together with everything inside it. A span
    // whose class list holds the whole token corvx-search is unwrapped, and its content is kept.
    // data-corvx-src moves back into src, replacing an empty src or taking its own place. Matching
    // is exact in letter case and class token, and markup inside scripts, comments or attribute
    // values is left as text.
    const Case cases[] = {
        {"the label with nested elements",
         R"(<body><div id="CORVX"><div>frame <b>main</b></div><div></div></div><p>x</p></body>)",
         "<body><p>x</p></body>"},
        {"a highlight keeps its content and the spans inside it",
         R"(<p>a<span class="corvx-search">b<span class="k">c</span>d</span>e<span>f</span></p>)",
         R"(<p>ab<span class="k">c</span>de<span>f</span></p>)"},
        {"the highlight class among others; a longer class is another",
         R"(<span id="s" class="x corvx-search">a</span><span class="corvx-searched">b</span>)",
         R"(a<span class="corvx-searched">b</span>)"},
        {"a cleared image gets its address back",
         R"(<img src="" data-corvx-src="a.png?x=1&amp;y=&quot;2&quot;" alt="a > b">)",
         R"(<img src="a.png?x=1&amp;y=&quot;2&quot;" alt="a > b">)"},
        {"a cleared image without src", R"(<img alt="" data-corvx-src='b c.png' width=3>)",
         R"(<img alt="" src="b c.png" width=3>)"},
        {"markup inside scripts, comments and attribute values is text",
         R"(<script>var s = '<div id="CORVX">x</div><span class="corvx-search">';</script>)"
         R"(<!-- <div id="CORVX"> --><p title='<span class="corvx-search">'>y</p>)",
         R"(<script>var s = '<div id="CORVX">x</div><span class="corvx-search">';</script>)"
         R"(<!-- <div id="CORVX"> --><p title='<span class="corvx-search">'>y</p>)"},
        {"an id differing in case is the page's own", R"(<div id="corvx">k</div>)", R"(<div id="corvx">k</div>)"},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutProgramAdditions(c.html), c.expected) << c.name;
}

TEST(PageEditSave, BytesInThePagesOwnCharacterSet) {
    struct Case {
        const char* charset;
        std::string html;
        std::string expected;
    };
    // Every result ends in CR LF, and charset names match in any letter case. A character outside
    // the set becomes a decimal numeric reference. UTF-16LE gets a byte-order mark and two-byte
    // units. In UTF-8, LF, CR LF and a lone CR all become CR LF. An empty charset leaves the UTF-8
    // bytes unchanged.
    const Case cases[] = {
        // Code page 932, not the narrower Shift_JIS table: both "〜" forms and "①" go back as one byte pair.
        {"Shift_JIS", "\xE3\x80\x9C\xEF\xBD\x9E\xE2\x91\xA0", "\x81\x60\x81\x60\x87\x40\r\n"},
        {"shift_jis", "\xF0\x9F\x98\x80", "&#128512;\r\n"},  // not in the set
        {"EUC-JP", "\xE2\x91\xA0", "\xAD\xA1\r\n"},
        {"ISO-2022-JP", "\xE6\x97\xA5\xE6\x9C\xAC", "\x1B$BF|K\\\x1B(B\r\n"},
        {"windows-1252", "\xC3\xA9\xE6\x97\xA5", "\xE9&#26085;\r\n"},
        {"UTF-16LE", "a", std::string("\xFF\xFE" "a\0\r\0\n\0", 8)},
        {"UTF-8", "a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
        {"", "\xE6\x97\xA5", "\xE6\x97\xA5\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(editedPageBytes(c.html, c.charset), c.expected) << c.charset;
    // The third argument adds the UTF-8 byte-order mark.
    EXPECT_EQ(editedPageBytes("a", "UTF-8", true), "\xEF\xBB\xBF" "a\r\n");
    // Both x-user-defined and an unknown charset name throw Error.
    EXPECT_THROW(editedPageBytes("a", "x-user-defined"), Error);
    EXPECT_THROW(editedPageBytes("\xC3\xA9", "no-such-charset"), Error);
}

// The serialisation the browser gives for an edited Shift-JIS page, with
// the frame label, a search highlight and an image cleared by the preview.
constexpr const char* kEditedSerialisation =
    "<!DOCTYPE html>\n"
    "<html><head><meta charset=\"Shift_JIS\"><title>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</title></head>\n"
    "<body><div id=\"CORVX\"><div>main</div></div>\n"
    "<p><b>\xE6\xA4\x9C\xE7\xB4\xA2</b><span class=\"corvx-search\">\xE8\xAA\x9E\xE5\x8F\xA5</span>"
    "\xE3\x81\xA7\xE3\x81\x99 \xE3\x80\x9C</p>\n"
    "<img src=\"\" data-corvx-src=\"images/a.png\" alt=\"\xE5\x9B\xB3\">\n"
    "\n</body></html>";

// The file expected afterwards: the label is gone, the highlight is unwrapped, the image address
// is back, line ends are CR LF and the text is in Shift_JIS.
const std::string kSavedBytes =
    "<!DOCTYPE html>\r\n"
    "<html><head><meta charset=\"Shift_JIS\"><title>\x93\xFA\x96\x7B\x8C\xEA</title></head>\r\n"
    "<body>\r\n"
    "<p><b>\x8C\x9F\x8D\xF5</b>\x8C\xEA\x8B\xE5\x82\xC5\x82\xB7 \x81\x60</p>\r\n"
    "<img src=\"images/a.png\" alt=\"\x90\x7D\">\r\n"
    "\r\n</body></html>\r\n";

TEST(PageEditSave, ShiftJisPageIsReplacedWholeWithoutTheAdditions) {
    TempDir dir;
    const fs::path page = dir.path() / "page.html";
    writeFileBytes(page, "old\r\n");
    // The test sets these permissions itself, so keeping them can be told apart from a default.
    fs::permissions(page, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ifstream reader(page, std::ios::binary);  // open across the save

    saveEditedPage(page, kEditedSerialisation, "Shift_JIS");

    EXPECT_EQ(readFileBytes(page), kSavedBytes);
    // Renamed over, not rewritten in place: the open file still holds the old page.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old\r\n");
    EXPECT_EQ(fs::status(page).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the page remains, so the temporary file was renamed over it and not left behind.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"page.html"});
}

TEST(PageEditSave, LinkStaysAndItsTargetIsReplaced) {
    TempDir dir;
    const fs::path target = dir.path() / "real.html";
    const fs::path link = dir.path() / "link.html";
    writeFileBytes(target, "old");
    // A relative link. Writing through it must reach real.html and leave link.html a link.
    fs::create_symlink("real.html", link);
    writeEditedPage(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFileBytes(target), "new");
}

TEST(PageEditSave, UtfEightMarkStaysAsTheFileHadIt) {
    TempDir dir;
    // Runs with and without the UTF-8 mark. substr(0, size - 3) is the three-byte mark for the
    // six-byte old file and empty for "old", so the new file starts with the mark only when the
    // old one did.
    for (const std::string old : {"\xEF\xBB\xBFold", "old"}) {
        const fs::path page = dir.path() / "u.html";
        writeFileBytes(page, old);
        saveEditedPage(page, "<p>\xE6\x97\xA5</p>", "UTF-8");
        EXPECT_EQ(readFileBytes(page), old.substr(0, old.size() - 3) + "<p>\xE6\x97\xA5</p>\r\n");
    }
}

// Files may grow no further than `bytes` while it lives; writing past it
// fails with EFBIG rather than a signal.
class FileSizeLimit {
public:
    // Saves the old limit and SIGXFSZ handler, then ignores the signal so an oversized write fails
    // with an error instead of ending the process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and the handler the constructor replaced.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(PageEditSave, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    const fs::path page = dir.path() / "page.html";
    writeFileBytes(page, "old page");
    {
        // Sets a 64-byte limit against a 4096-byte write. The block ends before the checks below,
        // so the old limit is restored for readFileBytes and the later write.
        FileSizeLimit limit(64);
        EXPECT_THROW(writeEditedPage(page, std::string(4096, 'n')), WriteError);
    }
    // The failed write leaves the old content and no partial file.
    EXPECT_EQ(readFileBytes(page), "old page");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"page.html"});

    // A folder that does not exist also gives WriteError.
    EXPECT_THROW(writeEditedPage(dir.path() / "no-folder" / "page.html", "x"), WriteError);
}

}  // namespace
