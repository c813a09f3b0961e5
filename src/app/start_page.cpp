/*
 * Builds the program's internal pages as UTF-8 HTML strings: the start page, which lists saved
 * site data and any unsaved temporary run, and the welcome, opening and crawling pages. Each
 * builder concatenates the shared pieces: head, title block, hints, saved-data table and tail.
 * savedTable opens a table that only tail closes, so both must be given the same list.
 * readSavedDataEntries and readTemporaryDataInfo gather the inputs from the configuration file and
 * the program folder. Links carry marker strings such as "CORVX03X" instead of addresses.
 */
#include "app/start_page.h"

#include <system_error>

#include "common/datetime.h"
#include "url/url_encoding.h"
#include "platform/internal_pages.h"
#include "sitedata/data_files.h"
#include "sitedata/run_description.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The page is held as UTF-8 in memory and served as such, so the charset
// line names UTF-8.
std::string head(bool preview) {
    std::string h =
        "<HTML lang=\"ja\">\n<HEAD>\n"
        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\n"
        "<TITLE>Welcome to Corvane</TITLE>\n<STYLE type=\"text/css\">\n"
        "body { background-color: #000033; color: #ffffff; font-family: sans-serif; margin: 0; }\n"
        ".title { background-color: #333399; color: #ffffff; font-size: 150%; padding: 6px 12px; }\n"
        ".title span { font-weight: bold; font-size: 130%; }\n"
        ".version { text-align: right; padding: 2px 12px; font-size: 90%; }\n"
        "a { color: aqua; }\n"
        "a.list, a.LK { color: lightgoldenrodyellow; }\n"
        "a:hover { color: pink; }\n"
        "table { border: 1px solid goldenrod; border-collapse: collapse; }\n"
        "td { border: 1px solid goldenrod; }\n"
        "ul { margin: 12px 24px; }\n"
        ".temp { margin: 12px 24px; }\n"
        "h1 { font-size: 130%; }\n";
    // This second body rule comes after the first one, so under CSS ordering the preview
    // background replaces the normal one.
    if (preview) h += "body { background-color: #000044; }\n";
    h += "</STYLE>\n</HEAD>\n<BODY>\n";
    return h;
}

std::string titleBlock() {
    std::string t = "<DIV class=\"title\"><SPAN>Corvane</SPAN> (コルヴェイン)</DIV>\n<DIV class=\"version\">version ";
    t.append(kVersionLine);
    t.append("</DIV>\n");
    return t;
}

// Commands of the program's pages that are not built yet show as text, so
// that no link on the page does nothing.
constexpr bool kSettingsDialogBuilt = false;
constexpr bool kHelpBuilt = false;
constexpr bool kFeedbackBuilt = false;

std::string commandLink(const char* marker, const char* text, bool built) {
    // The unlinked text is returned unescaped; every caller passes a fixed literal.
    if (!built) return text;
    return std::string("<A href=\"") + marker + "\">" + text + "</A>";
}

// The list is left open. buildStartPage closes it directly, while buildWelcomePage first adds one
// more item.
std::string hints() {
    return "<UL>\n"
           "<LI>アドレスバーにスタートアドレスを入力または選択し、「開始」をクリックすると探査を開始します。\n"
           "<LI>" + commandLink("CORVX01X", "「詳細設定」ダイアログ", kSettingsDialogBuilt) +
           "から Corvane の動作をカスタマイズできます。\n"
           "<LI>ヘルプを表示するには F1 キーを押すか、" + commandLink("CORVX00X", "ここをクリック", kHelpBuilt) +
           "して下さい。\n";
}

std::string savedTable(const std::vector<StartPageEntry>& saved) {
    // With no saved entries there is neither a heading nor a table, and tail leaves out the
    // matching closing tags.
    if (saved.empty()) return {};
    std::string t = "<CENTER><H1><A href=\"CORVX04X\">登録済みデータ</A></H1>\n"
                    "<TABLE cellpadding=6 align=\"center\" width=\"90%\">\n";
    for (const auto& e : saved) {
        // The escaped entry name sits between the fixed "CORVX03X" prefix and the "zzz" suffix,
        // and both links of a row share this reference.
        const std::string ref = "CORVX03X" + markerEscape(e.name) + "zzz";
        // An entry with an empty Update value shows a fixed not-registered text instead of a date.
        const std::string title = htmlEscape("最終更新：" + (e.update.empty() ? std::string("未登録") : e.update));
        t += "<TR><TD><A class=\"list\" href=\"" + ref + "\" title=\"" + title + "\">" + htmlEscape(e.name) +
             "</A> (<A class=\"LK\" href=\"" + ref + "\" title=\"" + title + "\">" +
             htmlEscape(displayAddress(e.url)) + "</A>)</TD></TR>\n";
    }
    return t;
}

std::string tail(const std::vector<StartPageEntry>& saved) {
    // This must follow the same emptiness test as savedTable: a non-empty list closes the table
    // and centre block that savedTable opened.
    return saved.empty() ? "<BR><BR></BODY></HTML>\n" : "</TABLE></CENTER><BR><BR></BODY></HTML>\n";
}

}  // namespace

std::vector<StartPageEntry> readSavedDataEntries(const IniFile& ini) {
    std::vector<StartPageEntry> out;
    // Keys are collected from every section named "saved data", duplicates included. Their values
    // are ignored, because each key also names its own section holding URL and Update.
    for (const auto& section : ini.readAll()) {
        if (section.name != "saved data") continue;
        for (const auto& [name, folder] : section.entries) out.push_back({name, {}, {}});
    }
    for (auto& e : out) {
        e.url = ini.readString(e.name, "URL");
        e.update = ini.readString(e.name, "Update");
    }
    return out;
}

std::optional<TemporaryDataInfo> readTemporaryDataInfo(const fs::path& programFolder) {
    const fs::path folder = programFolder / datafile::kTemporaryFolder;
    std::error_code ec;
    // An error while checking the folder counts the same as no folder, so no temporary-data notice
    // is shown.
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    TemporaryDataInfo info;
    try {
        // If the description cannot be read, info keeps empty fields. The mission date is
        // formatted only when the description holds one.
        RunDescription d = DescriptionFile(folder / datafile::kDescription).read();
        info.startAddress = d.url;
        if (d.missionDate) info.missionDate = formatDateTime(fromDayCount(*d.missionDate));
    } catch (const std::exception&) {
        // An unreadable description still shows that data exists.
    }
    return info;
}

std::string buildStartPage(const std::vector<StartPageEntry>& saved, const std::optional<TemporaryDataInfo>& temp) {
    std::string p = head(false) + titleBlock() + hints() + "</UL>\n";
    if (temp) {
        p += "<DIV class=\"temp\"><Font color=\"red\">！</FONT>最後に探査を実行した未登録のサイトデータがあります。"
             "<A href=\"CORVX00B\" class=\"what\" title=\"これは何？\">？</A><BR /><UL>\n";
        // An empty mission date shows a fixed unknown text. The start address is shown in its
        // display form and escaped.
        p += "<LI>実施日時: " + (temp->missionDate.empty() ? std::string("不明") : htmlEscape(temp->missionDate)) +
             "</LI><LI>開始アドレス： " + htmlEscape(displayAddress(temp->startAddress)) +
             "&nbsp;&nbsp;<A href=\"CORVX00A\">復元する</A></LI></UL></DIV>\n";
    }
    return p + savedTable(saved) + tail(saved);
}

std::string buildWelcomePage(const std::vector<StartPageEntry>& saved) {
    return head(true) + titleBlock() + hints() +
           "<LI>ご意見、ご感想をお待ちしています。" + commandLink("CORVX02X", "「フィードバックの送信」", kFeedbackBuilt) +
           "からどうぞ。\n</UL>\n" +
           savedTable(saved) + tail(saved);
}

std::string buildOpeningPage() {
    return "<HTML lang=\"ja\"><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
           "</HEAD><BODY style=\"background-color: #ffffff; color: #000000\">"
           "<BR><BR><P>&#x1F4C2;　新しいページを開いています...</P></BODY></HTML>\n";
}

std::string buildCrawlingPage(const CrawlingPageInfo& i) {
    // The start address is escaped here and again in the closing link, which uses it as the href.
    std::string p = head(true) + titleBlock() + "<DIV class=\"temp\"><P>" + htmlEscape(i.startAddress) +
                    " への探査を実行中...";
    if (i.web) {
        p += "<BR><BR>Computer Name: " + htmlEscape(i.computerName) + "  IP Address:" + htmlEscape(i.ipAddress) +
             "  Host Name:" + htmlEscape(i.hostName) + "  MAC Address:" + htmlEscape(i.macAddress) +
             "  Proxy Server:" + htmlEscape(i.proxyServer);
    }
    // Only when the start page is shown does the host line appear; otherwise a note says the run
    // continues without it.
    if (i.showStartPage)
        p += "<BR>ホスト " + htmlEscape(i.host) + " を探しています...<BR><BR>F1 キーを押すと、詳しいヘルプを表示します。</P></DIV>\n";
    else
        p += "<BR><BR>スタートページを非表示で実行しています。</P></DIV>\n";
    p += "<P><A href=\"" + htmlEscape(i.startAddress) + "\">スタートページを表示</A></P></BODY></HTML>\n";
    return p;
}

}  // namespace corvane
