/*
 * Writes the site report page as one HTML string. gatherReportFacts decides where the server facts
 * come from: the report stored with opened saved data, a live lookup of the start address, or
 * nowhere. buildSiteReport then prefers the stored facts, crawl options, counts and mission date
 * over the live ones, spreads the file dates, and appends the head with its flag metas, then the
 * summary, results and update-period sections inside one ordered list, and the saving details for
 * saved data. It returns the page together with the site values and the gauge.
 */
#include "reports/site_report.h"

#include <array>

#include "common/datetime.h"
#include "reports/date_spread.h"
#include "reports/file_dates.h"
#include "reports/report_days.h"
#include "reports/report_texts.h"
#include "url/url_encoding.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The lines are appended back to back with nothing between, so each must end on a complete rule.
constexpr std::array<const char*, 6> kStyleLines = {
    "BODY {font-family:'MS PGothic';line-height:120%;background-color:#ffffff;}",
    "H1 {font-size:13pt;margin-left:5%;}",
    "OL {font-weight:bold;color:navy;} UL {font-weight:normal;font-size:90%;color:black;} LI.green {font-weight:bold;}",
    "SPAN.wd {font-family:wingdings;font-size:120%;} .rd {color:red;} .hidden {display:none;} P "
    "{font-weight:normal;font-size:90%;margin:2pt;color:black;} .error {color:red;}",
    "TABLE {text-align:left;border:none;font-size:90%;padding:6;} TD {text-align:left;border:solid thin "
    "slateblue;background-color:#ffffee;} .graph {border-left:none;width:510;background-color:#ffffff;} TH "
    "{background-color:slateblue;color:white;}",
    "HR {background-color:fuchsia;border:none;height:8;}",
};

// Every crawl option in the summary starts a definition entry with this mark.
constexpr const char* kOptionMark = "<DD><SPAN class=\"wd\">&#0254;</SPAN> ";

char digit(bool on) { return on ? '1' : '0'; }

void option(std::string& h, std::string_view text) {
    h += kOptionMark;
    h += text;
}

// The page whose address, "[default]" and what follows left out, is the
// start address.
const PageEntry* startPage(const SiteModel& model, const std::string& start) {
    for (const PageEntry& page : model.pages()) {
        // The compared part stops before "[default]"; an address without it is compared whole,
        // since find then gives npos.
        const std::string_view address = std::string_view(page.address).substr(0, page.address.find("[default]"));
        if (address == start) return &page;
    }
    return nullptr;
}

bool searchDatabaseExists(const std::string& folder) {
    // The error_code overloads make an unreadable folder count as no database instead of throwing;
    // the folder is joined to the file names directly, so it must end in its separator.
    std::error_code ec;
    // Opened data keeps its database compressed; the plain one is the
    // loader's passing copy.
    return fs::exists(fs::path(folder + "Search.dbf"), ec) || fs::exists(fs::path(folder + "Search.cvz"), ec);
}

// Opens the report's ordered list and writes its first item; the list is closed only by
// buildSiteReport, after results and periods have added theirs.
void summary(std::string& h, const SiteModel& model, const ReportInputs& in, const ReportCrawlOptions& options) {
    const std::string& start = model.identity.startAddress;
    const std::string shown = displayAddress(start);
    h += "<OL>";
    h += "<LI>ミッションの概要";
    h += "<UL>";
    h += "<LI>スタートアドレス：<A href=\"" + reportAttributeText(shown) +
         "\" target=\"_blank\" id=\"StartAddress\">" + reportContentText(shown) + "</A>";
    // The start address is encoded before it is compared with the page addresses; without a match
    // no title line is written.
    if (const PageEntry* page = startPage(model, encodeAddress(start)))
        h += "<LI>タイトル：<STRONG id=\"PageTitle\">" + reportContentText(page->title) + "</STRONG>";
    h += "<LI>基準となるディレクトリ：<SPAN id=\"BaseDirectory\">" + reportContentText(baseDirectoryText(start)) +
         "</SPAN>";
    h += "<DL>";
    // These options come from the stored report for saved data and from the current settings
    // otherwise; the account and offline lines always come from the current inputs.
    if (options.includeHostname) option(h, "サブドメインも含めて探査");
    if (options.getKeyword)
        option(h, "<SPAN id=\"keyword\">「" + reportContentText(options.keyword) +
                      "」をキーワードに含むアドレスをサイトに含める</SPAN>");
    if (options.checkResources) option(h, "リソースの詳細を取得");
    if (options.checkCgi) option(h, "動的ファイルのリンク先もチェック");
    if (options.getQuery) option(h, "?に続くクエリーを取得");
    if (in.neglectOnEvents) option(h, "条件依存型リンクを無視");
    if (!in.userName.empty())
        h += "<DD><SPAN id=\"UserName\">◎ユーザ名：" + reportContentText(in.userName) + "</SPAN>";
    // The password itself never reaches the page, only its mask.
    if (!in.password.empty()) h += "<DD><SPAN id=\"Password\">◎パスワード：" + passwordMask(in.password) + "</SPAN>";
    if (!in.postData.empty())
        h += "<DD><SPAN id=\"PostData\">◎ポストするデータ：" + reportContentText(in.postData) + "</SPAN>";
    if (in.offline) option(h, "オフライン");
    h += "</DL></UL><BR>";
}

void results(std::string& h, const SiteModel& model, const ReportInputs& in, const SiteFacts& site,
             const ReportCounts& counts, double reference, SiteReport& report) {
    const DataIdentity& id = model.identity;
    h += "<LI>探査結果";
    h += "<UL>";
    // Each server fact is written only when it is not empty, so a failed lookup drops its line.
    if (!site.statusCode.empty())
        h += "<LI><SPAN id=\"Code\">ステータス：" + reportContentText(site.statusCode) + "</SPAN>";
    if (!site.hostName.empty()) {
        // An encoded host is shown in its display form, followed by the raw name in red.
        if (site.hostName.find("xn--") != std::string::npos)
            h += "<LI><SPAN id=\"Host\">ホスト：" + reportContentText(hostDisplayText(site.hostName)) +
                 " (punycode: <FONT color=\"red\">" + reportContentText(site.hostName) + "</FONT>)</SPAN>";
        else
            h += "<LI><SPAN id=\"Host\">ホスト：" + reportContentText(site.hostName) + "</SPAN>";
    }
    if (!site.dns.empty()) {
        // The link goes to the name this data's own lookup found, never to
        // another site's.
        const std::string name = reverseName(site.reverse);
        // The link takes https only when the start address does.
        const std::string scheme = id.startAddress.starts_with("https") ? "https" : "http";
        h += "<LI><SPAN id=\"IP\">IP アドレス：" + reportContentText(site.dns);
        if (!name.empty())
            h += " <A href=\"" + reportAttributeText(scheme + "://" + name) + "\" target=\"_blank\">" +
                 reportContentText(site.reverse) + "</A>";
        h += "</SPAN>";
    }
    if (!site.serverSystem.empty())
        h += "<LI><SPAN id=\"Server\">サーバソフト：" + reportContentText(site.serverSystem) + "</SPAN>";
    if (!site.lastModified.empty()) {
        std::string_view field = site.lastModified;
        if (field.starts_with('*')) field.remove_prefix(1);
        // The line appears only when the stored text, without its leading "*", parses as a day
        // count.
        if (const auto day = parseDayCount(field))
            h += "<LI><SPAN id=\"Modified\">ファイルの最終更新日：" + formatDateTime(fromDayCount(*day)) + "</SPAN>";
    }
    // The execution date is the reference day: the stored mission date, or now.
    h += "<LI><SPAN id=\"Date\">実施日時：" + reportDateText(reference) + "</SPAN>";
    // With no requests, neither the rate line nor the gauge from it is written.
    if (counts.requests > 0) {
        const AchievementRate rate = achievementRate(counts.requests, counts.checked);
        h += "<LI><SPAN id=\"Checked\">要求されたチェック数：" + std::to_string(counts.requests) +
             " 検査済み：" + std::to_string(counts.checked) + " 未検査：" + std::to_string(counts.unchecked) +
             " 達成率：" + rate.text + " %" + "</SPAN>";
        report.gauge = rate.gauge;
    }
    const std::size_t pages = model.pages().size();
    const std::size_t resources = model.resources().size();
    h += "<LI><SPAN id=\"Detected\">検出したファイル数：<B>" + std::to_string(pages + resources) +
         "</B>（うち HTML ファイル：" + std::to_string(pages) + "； 非 HTML ファイル：" + std::to_string(resources) +
         "）</SPAN>";
    h += "<LI class=\"green\"><SPAN id=\"Size\">サイトの総サイズ：" + siteSizeText(id.totalSize, id.unmeasured) +
         "</SPAN>";
    // externalLinkTail closes this SPAN itself, so none is added here.
    h += "<LI><SPAN id=\"OuterLinks\">外部リンク数：" + std::to_string(model.externalLinks.size()) +
         externalLinkTail(model.externalLinks.size(), id.uncheckedExternalLinks, in.linkCheckRunning);
    h += "<LI><SPAN id=\"Errors\">リンクエラー数：" + std::to_string(model.errors.size()) + "</SPAN>";
    // The redirect notice shows only when there are redirects.
    if (!model.redirects().empty())
        h += "<LI><SPAN class=\"rd\" id =\"redirect\">" + std::to_string(model.redirects().size()) +
             " 個のリンク先が<A href=\"CORVX00R\">リダイレクト</A>されています。</SPAN>";
    h += "</DL></UL><BR>";
}

// Writes the update-period section: a notice alone when there are no statistics, else the span,
// the newest and oldest days, the unknown count and one table row per period.
void periods(std::string& h, const DateSpread& spread, long long unknown) {
    h += "<LI>データ更新頻度";
    if (!spread.hasStatistics) {
        h += "<P class=\"error\">※取得できるデータがありませんでした。</P>";
        return;
    }
    h += "<P><SPAN id=\"TimeSpan\">※点検する期間：約" + timeSpanText(spread.oldest, spread.reference) +
         "間</SPAN>（更新の最も古い日付から現在まで。この期間を<STRONG>10期</STRONG>に等分）<BR>";
    h += "<SPAN id=\"Newest\">更新の最も新しいデータ：" + reportDateText(spread.newest) + "</SPAN><BR>";
    h += "<SPAN id=\"Oldest\">更新の最も古いデータ：" + reportDateText(spread.oldest) + "</SPAN></P>";
    if (unknown > 0)
        h += "<P class=\"error\">※なお、更新日の不明なファイルが " + std::to_string(unknown) + "個ありました。</P>";
    h += "<TABLE cellspacing=0 cellpadding=4>";
    for (int k = 1; k <= kReportPeriods; ++k) {
        const std::string n = std::to_string(k);
        const std::size_t i = static_cast<std::size_t>(k - 1);
        // Row k runs from its own boundary up to the one before it; row 10 starts at the oldest
        // value and row 1 ends at the reference. With reference 100 and oldest 50, row 1 covers 95
        // to 100 and row 10 covers 50 to 55.
        const double from = k == kReportPeriods ? spread.oldest : spread.boundaries[i];
        const double to = k == 1 ? spread.reference : spread.boundaries[i - 1];
        h += "<TR><TH colspan=2 nowrap>" + periodLabel(k) + " ［<SPAN id=\"fr" + n + "\">" + reportDateText(from) +
             "</SPAN> から " + "<SPAN id=\"to" + n + "\">" + reportDateText(to) + "</SPAN>" + (k == 1 ? "(本日)" : "") +
             " までの間に更新］" + "</TH></TR>";
        // Only rows 2 to 10 give their count cell a "ch" id.
        h += k == 1 ? std::string("<TR><TD nowrap>") : "<TR><TD id=\"ch" + n + "\" nowrap>";
        h += "ファイル数：<SPAN id=\"d" + n + "\">" + std::to_string(spread.counts[i]) + "</SPAN> (" + "<SPAN id=\"e" +
             n + "\">" + spread.percentTexts[i] + "</SPAN> %)" + "</TD><TD class=\"graph\" nowrap>";
        // The width is the share in hundredths of a per cent divided by 20, so 100 % draws 500
        // wide in the 510-wide graph cell.
        h += "<HR style=\"width:" + spread.barWidths[i] + ";\" align=\"left\"></TD></TR>";
    }
    h += "</TABLE>";
}

}  // namespace

// Saved data counts as open only when it has a name and is not marked temporary.
bool savedDataOpen(const DataIdentity& identity) {
    return !identity.temporary && !identity.currentDataName.empty();
}

ReportFactSource reportFactSource(const SiteModel& model, bool offline) {
    // Opened saved data takes its stored facts even online; a live lookup needs a start address
    // beginning with "http" and no offline mode.
    if (savedDataOpen(model.identity)) return ReportFactSource::Stored;
    if (model.identity.startAddress.starts_with("http") && !offline) return ReportFactSource::Live;
    return ReportFactSource::None;
}

ReportFacts gatherReportFacts(const SiteModel& model, bool offline, const fs::path& configFile, HttpClient* client) {
    ReportFacts facts;
    switch (reportFactSource(model, offline)) {
    case ReportFactSource::Stored:
        facts.stored = readStoredReport(configFile, model.identity.currentDataName);
        break;
    case ReportFactSource::Live:
        // Without a client the live facts stay empty.
        if (client) facts.site = lookUpSiteFacts(model.identity.startAddress, *client);
        break;
    case ReportFactSource::None:
        break;
    }
    return facts;
}

SiteInformation siteInformationOf(const SiteFacts& facts, double missionDate) {
    // The fields go in the order SiteInformation declares them; the mission date is the one field
    // not taken from the facts.
    return {facts.statusCode, facts.hostName,     facts.dns,
            facts.reverse,    facts.lastModified, facts.serverSystem,
            formatDayCount(missionDate)};
}

SiteReport buildSiteReport(const SiteModel& model, const ReportInputs& in, const ReportFacts& facts, TimePoint now) {
    const DataIdentity& id = model.identity;
    const bool saved = savedDataOpen(id);
    // Stored facts, options and counts replace the live ones all together, so a report of saved
    // data shows the state kept with it.
    const SiteFacts& site = facts.stored ? facts.stored->facts : facts.site;
    const ReportCrawlOptions& options = facts.stored ? facts.stored->options : in.options;
    const ReportCounts counts = facts.stored ? facts.stored->counts : ReportCounts{id.requests, id.checked, id.unchecked};
    // A stored mission date of 0 counts as missing and falls back to now.
    const double reference = facts.stored && facts.stored->missionDate != 0 ? facts.stored->missionDate : toDayCount(now);

    SiteReport report;
    report.values = siteInformationOf(site, reference);
    const FileDates dates = collectFileDates(model);
    const DateSpread spread = spreadDates(dates.values, reference);
    // Without a rate the gauge stays where the date scan left it.
    if (!model.pages().empty() || !model.resources().empty()) report.gauge = 100;

    std::string& h = report.html;
    h.reserve(12 * 1024);
    h += "<HTML lang=\"ja\">";
    h += "<HEAD>";
    h += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">";
    h += "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">";
    h += saved ? "<META name=\"data1\" content=\"OK\">" : "<META name=\"data1\" content=\"NO DATA\">";
    h += "<META name=\"data2\" content=\"";
    // data2 holds one digit per flag in this fixed order, ten in all: 1 when on, 0 when off.
    for (bool on : {in.offline, !in.postData.empty(), !in.password.empty(), !in.userName.empty(), in.neglectOnEvents,
                    options.getQuery, options.checkCgi, options.checkResources, options.getKeyword,
                    options.includeHostname})
        h += digit(on);
    h += "\">";
    h += "<META name=\"data3\" content=\"";
    // data3 marks which of five server facts are present, in this order.
    for (const std::string* text :
         {&site.lastModified, &site.serverSystem, &site.dns, &site.hostName, &site.statusCode})
        h += digit(!text->empty());
    h += "\">";
    // With statistics the meta is named data4; without them, data6.
    h += spread.hasStatistics ? "<META name=\"data4\" content=\"OK\">" : "<META name=\"data6\" content=\"NO DATA\">";
    h += "<META name=\"data5\" content=\"" + std::to_string(dates.unknown) + "\">";
    h += "<TITLE>サイトリポート</TITLE>";
    h += "<STYLE>";
    for (const char* line : kStyleLines) h += line;
    h += "</STYLE>";
    h += "</HEAD>";
    h += "<BODY>";
    if (saved) h += "<H1 id =\"savedName\">" + reportContentText(id.currentDataName) + "</H1>";

    // The three sections must run in this order: summary opens the list that the closing tag below
    // ends, and results may overwrite the gauge set above.
    summary(h, model, in, options);
    results(h, model, in, site, counts, reference, report);
    periods(h, spread, dates.unknown);

    // Saved data adds its name, its folder and whether a search database lies in that folder.
    if (saved) {
        h += "<BR><LI>データ保存の詳細";
        h += "<UL>";
        h += "<LI>保存名：" + reportContentText(id.currentDataName);
        h += "<LI><SPAN id=\"savedPlace\">保存場所：" + reportContentText(id.currentDataFolder) + "</SPAN>";
        h += searchDatabaseExists(id.currentDataFolder) ? "<LI><SPAN id=\"DataBase\">検索データベース：有り</SPAN>"
                                                        : "<LI><SPAN id=\"DataBase\">検索データベース：無し</SPAN>";
        h += "</UL>";
    }
    h += "</OL>";
    h += "</BODY></HTML>";
    return report;
}

}  // namespace corvane
