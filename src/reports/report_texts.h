#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The small texts of the site report page.
namespace corvane {

// Crawled, remote and typed text inside an element: "<" and ">" as
// references, the rest as it stands.
std::string reportContentText(std::string_view text);
// The same inside a double-quoted attribute, "&" and '"' as well.
std::string reportAttributeText(std::string_view text);

// "" below 1024 bytes, " (1.5KB)" below 1,048,576, else " (2MB)"; the
// amount rounded to four decimals and then to two.
std::string sizeSuffix(long long bytes);
// What follows "サイトの総サイズ：": "不明" below 1 byte, else the bytes with
// separators, "バイト", the suffix and the number of unmeasured files.
std::string siteSizeText(long long totalBytes, long long unmeasured);

// What follows the number of external links: " 現在チェック中" while the
// checker runs; otherwise the unchecked count in red (all of them when
// never checked) and the link that starts a check when any is unchecked.
std::string externalLinkTail(std::size_t externalLinks, long long uncheckedExternal, bool checkRunning);

// Checked share of the requests in per cent, two decimals.
struct AchievementRate {
    double percent = 0;
    std::string text;  // "33.33", "100"
    int gauge = 0;     // rounded; at least 1 above 0
};
AchievementRate achievementRate(long long requests, long long checked);

// "第10期" for row 1 (the newest), "第９期" ... "第１期" for rows 2 to 10.
std::string periodLabel(int row);

// One "*" for each character.
std::string passwordMask(std::string_view password);

// The display form of the start address up to its file name; an address
// without one whole.
std::string baseDirectoryText(std::string_view startAddress);

// The display form of a host name ("xn--" labels decoded).
std::string hostDisplayText(std::string_view host);

}  // namespace corvane
