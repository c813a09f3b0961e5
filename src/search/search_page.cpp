/*
 * Builds the HTML of the search tab and the texts shown around it, and reads back the targets its
 * links use. searchPageHtml writes a fixed head, the query form with the history as a datalist,
 * and the caption and result areas; searchCaptionHtml and searchResultHtml fill those areas after
 * a search. searchResultHtml emits one searchHitHtml per hit. A web hit links to its own address,
 * and any other hit to a kLocalHitPrefix address with its path percent-encoded; localHitPath,
 * searchHelpTopic and searchLinkHint take those targets apart again. Element text goes through
 * escapeContent, attribute values through htmlEscape.
 */
#include "search/search_page.h"

#include "common/html_escape.h"
#include "common/numbers.h"
#include "common/percent_encoding.h"
#include "search/search_texts.h"
#include "url/url_encoding.h"

namespace corvane {
namespace {

using namespace searchtext;

// Element content: no "<" or ">" of crawled or typed text may open markup.
// "&" stays, for the record text keeps "&lt;" for a "<" of the page.
std::string escapeContent(std::string_view text) { return escapeAngleBrackets(text); }

// The text escaped, each occurrence of the word wrapped in open and close.
// Wrapped before escaping, so that no tag lands inside a reference.
std::string markWord(std::string_view text, std::string_view word, std::string_view open, std::string_view close) {
    // An empty word would be found at p again and again, and the loop would never end.
    if (word.empty()) return escapeContent(text);
    const std::string escapedWord = escapeContent(word);
    std::string out;
    std::size_t p = 0;
    // Matches are byte-exact and do not overlap: "aaa" with "aa" marks the first two bytes and
    // leaves one "a".
    for (std::size_t hit = text.find(word); hit != std::string_view::npos; hit = text.find(word, p)) {
        out += escapeContent(text.substr(p, hit - p));
        out.append(open);
        out += escapedWord;
        out.append(close);
        p = hit + word.size();
    }
    out += escapeContent(text.substr(p));
    return out;
}

constexpr std::string_view kInformationOpen = " <Font color=\"slateblue\">";
constexpr std::string_view kInformationClose = "</FONT>";

// The record's information line keeps its own markup; anything else in it
// shows as text.
std::string informationHtml(std::string_view line) {
    // The size check keeps the open and close markers from sharing bytes; a line built by
    // searchInformationLine has exactly these ends.
    if (line.size() >= kInformationOpen.size() + kInformationClose.size() && line.starts_with(kInformationOpen) &&
        line.ends_with(kInformationClose)) {
        const std::string_view inner =
            line.substr(kInformationOpen.size(), line.size() - kInformationOpen.size() - kInformationClose.size());
        return std::string(kInformationOpen) + escapeContent(inner) + std::string(kInformationClose);
    }
    // Any other line, markup included, is shown as text.
    return escapeContent(line);
}

// Any address that starts with "http", https included, is linked as it stands.
bool isWebHit(std::string_view address) { return address.starts_with("http"); }

// A local path under the prefix, each segment percent-encoded, so that no
// "#", "?" or blank of a file name changes what the link names.
std::string localHitHref(std::string_view path) {
    std::string out(kLocalHitPrefix);
    // Example "/a/b": the empty segment before the first slash adds nothing, then "/a" and "/b"
    // follow the prefix. A path without a leading slash gets one.
    if (!path.starts_with('/')) out += '/';
    std::size_t p = 0;
    while (true) {
        const std::size_t slash = path.find('/', p);
        // At the last segment slash is npos, and substr takes the rest of the path.
        out += percentEncodeUnreserved(path.substr(p, slash - p));
        if (slash == std::string_view::npos) break;
        out += '/';
        p = slash + 1;
    }
    return out;
}

// With more hits than listed, the count shown is kMaxSearchHits, not the number listed.
std::string countText(const SearchResult& result) {
    return result.more ? groupThousands(static_cast<std::int64_t>(kMaxSearchHits))
                       : groupThousands(static_cast<std::int64_t>(result.hits.size()));
}

constexpr std::string_view kMoreSuffix = "（最大4,000件まで表示）";

void line(std::string& page, std::string_view text) {
    page.append(text);
    page += "\r\n";
}

}  // namespace

std::string searchCaptionHtml(const SearchResult& result) {
    // Only the word is escaped; the count comes from groupThousands.
    std::string out = "<FONT color=\"red\">" + escapeContent(result.word) + "</FONT> の検索結果 <B>" +
                      countText(result) + "</B>件";
    if (result.more) out += "超" + std::string(kMoreSuffix);
    return out + "<HR>";
}

std::string searchCaptionText(const SearchResult& result) {
    std::string out = result.word + " の検索結果 " + countText(result) + "件";
    if (result.more) out += "超" + std::string(kMoreSuffix);
    return out;
}

std::string searchStatusText(std::string_view word, std::size_t hits, bool fromFile) {
    // The closing bracket is full-width in both cases.
    return "「" + std::string(word) + "」を検索しています..." + (fromFile ? "（" : "(") +
           groupThousands(static_cast<std::int64_t>(hits)) + "件検出）";
}

std::string searchRunningCaption(std::string_view word) { return "「" + std::string(word) + "」を検索中 ..."; }

std::string searchHitHtml(const SearchHit& hit, std::string_view word) {
    const std::string href = isWebHit(hit.address) ? hit.address : localHitHref(hit.address);
    // The href is an attribute value, so it goes through htmlEscape rather than escapeContent.
    std::string out = "<LI><A href=\"" + htmlEscape(href) + "\" style=\"font-size:120%;\">";
    out += markWord(displayAddress(hit.title), word, "<B>", "</B>");
    out += "</A><BR><SPAN id=\"SSR\">";
    out += markWord(hit.snippet, word, "<FONT color=\"red\">", "</FONT>");
    out += " </SPAN>... <BR><FONT color=\"green\">" + escapeContent(displayAddress(hit.address)) + "</FONT>";
    out += informationHtml(hit.information);
    out += "</LI><DIV align=\"right\"><A href=\"#top\">▲</A></DIV>";
    return out;
}

std::string searchResultHtml(const SearchResult& result) {
    std::string out = "<OL>";
    for (const SearchHit& hit : result.hits) out += searchHitHtml(hit, result.word);
    return out + "</OL>";
}

std::string searchPageHtml(const std::vector<std::string>& history, const SearchResult* result) {
    // A result with an empty word shows the page as it looks before any search.
    const bool searched = result && !result->word.empty();
    std::string page;
    line(page, "<HTML lang=\"ja\">");
    line(page, "<HEAD>");
    line(page, "<META http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">");
    line(page, "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">");
    line(page, "<TITLE>サイト内全文検索</TITLE>");
    for (std::string_view rule : {
             "<STYLE>",
             "BODY {font-family:'MS PGothic';line-height:120%;background-color:#ffffff;font-size:90%;margin:0px;}",
             "OL {margin-right: 3%;line-height:130%;}",
             "LI {margin-bottom: 2%;}",
             "SELECT {font-size: 90%;width:300px;}",
             "TABLE {margin:0px;font-size:90%;}",
             "TD {padding:2%;}",
             "TD.c {text-align:center;}",
             "TD.a {background-color:#eeffff;margin:0px;border:solid thin black;padding:2%;height:14%;}",
             "P {margin: 3%;text-align:center;}",
             "HR {background-color:fuchsia;border:none;height:1px;width:100%;}",
             "</STYLE>",
         })
        line(page, rule);
    // jump maps selector entries 1 to 3 to the "?help_" targets that searchHelpTopic recognises;
    // entry 0 is the label and goes nowhere.
    for (std::string_view script : {
             "<SCRIPT type=\"text/javascript\">",
             "<!--",
             "function jump(sel) {",
             "  var targets = [\"\", \"?help_database\", \"?help_search\", \"?help_limitation\"];",
             "  var i = sel.selectedIndex;",
             "  if (i >= 1 && i <= 3) location.href = targets[i];",
             "}",
             "//-->",
             "</SCRIPT>",
             "</HEAD>",
         })
        line(page, script);
    line(page, "<BODY marginheight=\"0\" marginwidth=\"0\" leftmargin=\"0\" topmargin=\"0\">");
    line(page, "<TABLE width=\"100%\" height=\"100%\"><TR><TD class=\"a\">");
    // The form posts to kFormAction, which isSearchFormAction recognises.
    line(page, "<FORM name=\"searcher\" method=\"post\" enctype=\"application/x-www-form-urlencoded\" action=\"" +
                   std::string(kFormAction) + "\">");
    line(page, "<B><FONT face=\"wingdings\" size=\"+1\">$</FONT> <LABEL for=\"query\">サイト内全文検索：</LABEL></B>");
    line(page, "<INPUT type=\"search\" name=\"query\" id=\"query\" style=\"width:300px;\" "
               "placeholder=\"検索する語を入れて下さい\" list=\"keywords\"" +
                   (searched ? " value=\"" + htmlEscape(result->word) + "\"" : std::string()) + ">");
    line(page, "<DATALIST id=\"keywords\">");
    // Each history word is escaped, as it sits in an attribute value.
    for (const std::string& word : history) line(page, "<OPTION value=\"" + htmlEscape(word) + "\"></OPTION>");
    line(page, "</DATALIST>");
    line(page, "<INPUT type=\"submit\" value=\"検索\" onClick=\"document.searcher.query.focus()\"> "
               "<INPUT type=\"button\" value=\"クリア\" "
               "onClick=\"document.searcher.query.value='';document.searcher.query.focus()\"></FORM>");
    line(page, "<FORM name=\"selector\" style=\"text-align:right;margin:0px;\"><SELECT name=\"help\" "
               "onChange=\"jump(this)\"><OPTION>ヘルプ</OPTION><OPTION>検索データベースについて</OPTION>"
               "<OPTION>検索方法</OPTION><OPTION>現バージョンにおける制限</OPTION></SELECT></FORM>");
    line(page, "<BR></TD></TR>");
    // Before a search, the caption area holds kEnterWord and the result area a non-breaking space.
    line(page, "<TR><TD id =\"cap\">" + (searched ? searchCaptionHtml(*result) : std::string(kEnterWord)) +
                   "</TD></TR>");
    line(page, "<TR><TD><OL id=\"rslt\">" + (searched ? searchResultHtml(*result) : std::string("&nbsp;")) +
                   "</OL></TD></TR>");
    line(page, "<TR><TD class=\"a\"><DIV align=\"right\">Corvane サイト内全文検索</DIV>");
    line(page, "</TD></TR></TABLE></BODY>");
    line(page, "</HTML>");
    return page;
}

bool isSearchFormAction(std::string_view target) { return target.starts_with(kFormAction); }

std::optional<std::string> localHitPath(std::string_view target) {
    // The rest is percent-decoded, reversing the segment encoding of localHitHref.
    if (!target.starts_with(kLocalHitPrefix)) return std::nullopt;
    return percentDecode(target.substr(kLocalHitPrefix.size()));
}

std::optional<std::string> searchHelpTopic(std::string_view target) {
    // Only the selector's own targets: a crawled address may say "help_" too.
    for (std::string_view topic : {"database", "search", "limitation"})
        if (target.ends_with("?help_" + std::string(topic))) return std::string(topic);
    return std::nullopt;
}

std::string searchLinkHint(std::string_view target) {
    // Checked in this order: a "#top" link, a help target, a local hit, then any other address.
    if (target.ends_with("#top")) return std::string(kTopHint);
    if (searchHelpTopic(target)) return std::string(kHelpHint);
    if (const auto path = localHitPath(target)) return "file://" + *path;
    return displayAddress(target);
}

std::string searchPreviewAddress(std::string_view address, std::string_view word) {
    // The word goes into the fragment as it stands, without encoding.
    return std::string(address) + "#corvx_search=" + std::string(word);
}

}  // namespace corvane
