#pragma once
#include <string>

#include "checks/refresh_run.h"

// The words of a page or resource refresh.
namespace corvane {

// The message at the end; lines end in CR LF. `savedDataOpen`: saved data,
// not the last run, is open.
std::string refreshReportText(const RefreshReport& report, bool savedDataOpen);
// Its title.
std::string refreshReportTitle(RefreshList list);
// Panel 0 while asking: "更新中 (3/120)"; during the end phases: "終了処理中 (k/total)".
std::string refreshProgressText(std::size_t number, std::size_t total);
// Panel 1 while asking.
std::string refreshAskingText(const std::string& address);
// Panel 1 in end phase 1 to 3.
std::string refreshEndPhaseText(int phase);

}  // namespace corvane
