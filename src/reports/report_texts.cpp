/*
 * Builds the small texts of the site report page: escaping for element content and attributes,
 * size and rate figures, period labels and address forms, each a string the page builder appends
 * as it stands.
 */
#include "reports/report_texts.h"

#include <array>

#include "common/html_escape.h"
#include "common/numbers.h"
#include "common/utf8.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"

namespace corvane {

std::string reportContentText(std::string_view text) { return escapeAngleBrackets(text); }

std::string reportAttributeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each character is replaced on its own, so an "&" brought in by a reference is never
        // escaped a second time.
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string sizeSuffix(long long bytes) {
    constexpr long long kKilo = 1024;
    constexpr long long kMega = 1024 * 1024;
    if (bytes < kKilo) return {};
    const bool mega = bytes >= kMega;
    // 1536 bytes make 1.5 and " (1.5KB)"; 2097152 bytes make 2 and " (2MB)".
    const double amount = roundTwoStage(static_cast<double>(bytes) / static_cast<double>(mega ? kMega : kKilo));
    return " (" + shortestDecimal(amount, 15) + (mega ? "MB)" : "KB)");
}

std::string siteSizeText(long long totalBytes, long long unmeasured) {
    if (totalBytes < 1) return "不明";
    std::string text = groupThousands(totalBytes) + "バイト" + sizeSuffix(totalBytes);
    if (unmeasured > 0) text += "（サイズ不明ファイル" + std::to_string(unmeasured) + "を除く）";
    return text;
}

std::string externalLinkTail(std::size_t externalLinks, long long uncheckedExternal, bool checkRunning) {
    // The count's element is closed in both cases, so what follows it is
    // never taken into it.
    if (checkRunning) return " 現在チェック中</SPAN>";
    // A negative unchecked count shows every external link as unchecked.
    const long long shown = uncheckedExternal < 0 ? static_cast<long long>(externalLinks) : uncheckedExternal;
    std::string text = "<SPAN class=\"rd\">（未チェック " + std::to_string(shown) + "）</SPAN></SPAN>";
    // -1 and any positive count offer the check link; zero offers none.
    if (uncheckedExternal == -1 || uncheckedExternal > 0) text += " <A href=\"CORVX00G\">今すぐチェックする</A>";
    return text;
}

AchievementRate achievementRate(long long requests, long long checked) {
    AchievementRate r;
    if (requests <= 0) return r;
    const double percent = static_cast<double>(checked) * 100 / static_cast<double>(requests);
    // 1 of 3 gives 33.333...; times 1000 and rounded it is 33333, then 3333 tenths, then 33.33.
    r.percent = roundHalfEven(roundHalfEven(percent * 1000, 0) / 10, 0) / 100;
    r.text = shortestDecimal(r.percent, 15);
    r.gauge = static_cast<int>(roundHalfEven(r.percent, 0));
    // 1 of 1000 gives 0.1, whose gauge would round to 0; it is raised to 1 so any progress shows.
    if (r.percent > 0 && r.gauge < 1) r.gauge = 1;
    return r;
}

std::string periodLabel(int row) {
    static constexpr std::array<const char*, 10> kLabels = {"第10期", "第９期", "第８期", "第７期", "第６期",
                                                            "第５期", "第４期", "第３期", "第２期", "第１期"};
    return row >= 1 && row <= 10 ? kLabels[static_cast<std::size_t>(row - 1)] : "";
}

// The count is taken after conversion to UTF-32, so a multibyte character still gives one star.
std::string passwordMask(std::string_view password) { return std::string(utf8ToUtf32(password).size(), '*'); }

std::string baseDirectoryText(std::string_view startAddress) {
    const std::string shown = displayAddress(startAddress);
    const std::string_view name = fileName(shown);
    // A bare host names itself as its file; it is taken whole too.
    if (name.empty() || (isWebAddress(shown) && hostOf(shown) == name && shown.ends_with(name))) return shown;
    return shown.substr(0, shown.size() - name.size());
}

std::string hostDisplayText(std::string_view host) {
    constexpr std::string_view kScheme = "http://";
    // The scheme and slash make the host a whole address for displayAddress; they are cut back
    // off, and if the display form no longer has them the host is returned unchanged.
    std::string shown = displayAddress(std::string(kScheme) + std::string(host) + "/");
    if (shown.starts_with(kScheme) && shown.ends_with('/'))
        return shown.substr(kScheme.size(), shown.size() - kScheme.size() - 1);
    return std::string(host);
}

}  // namespace corvane
