#pragma once
#include <array>
#include <string>

#include "crawl/crawl_control.h"
#include "crawl/crawl_observer.h"

// The words of a crawl run, as both front ends show them: the status line,
// the note beside the counts, the counts, the progress and the end.
namespace corvane {

// The status line for what the crawl does. With the analysis gauge hidden
// the share of a page's links goes into the line instead.
std::string activityText(const CrawlActivity& activity, bool analysisGaugeShown = true);
std::string addressNoteText(const AddressNote& note);
// "ページ数 " and the count, and so on.
std::string countText(CountedList list, std::size_t count);
std::array<std::string, 5> countTexts(const ListCounts& counts);
// The two progress texts: finished first, then queued.
std::array<std::string, 2> progressTexts(const CrawlProgress& progress);
// "N 個のファイルを検出しました。"
std::string filesFoundText(std::size_t files);
// The balloon at the end of a run.
std::string runNoticeText(RunOutcome outcome);
// The message of a run that its own failure ended; the data kept so far stays.
std::string runFailedText(const std::string& failure);
// The run stopped at the page limit of the settings.
std::string pageLimitText(long long limit);

}  // namespace corvane
