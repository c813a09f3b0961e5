#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "checks/ftp_link_check.h"

// The words of a link check: status-bar panels and progress lines.
namespace corvane {

// Panel 0: "3/120".
std::string linkCheckProgressText(std::size_t number, std::size_t total);
// Panel 1 without its stop hint: "接続中：" + the address as shown.
std::string linkCheckConnectingText(std::string_view shownAddress);
inline constexpr std::string_view kLinkCheckStopHint = "（Esc キーで中止）";
// Panel 1 during an FTP check.
std::string ftpCheckStepText(const FtpCheckStep& step);
// Shown while a finished crawl waits for the checks beside it.
inline constexpr std::string_view kWaitingForLinkChecks = "外部リンクのチェック終了を待っています...";
// "未チェック " + the count of entries still unchecked.
std::string uncheckedLinksText(long long count);

}  // namespace corvane
