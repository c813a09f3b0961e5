#pragma once
#include "crawl/crawl_job.h"

namespace corvane {

// One crawl run, breadth first from job.settings.startAddress: fills the
// model and the site data folder and builds the folder lists at the end.
// Blocks until the queue is empty, a stop is requested or the job is told
// to terminate; run it on a thread of its own. Failures of single
// addresses become error entries; a failure of the run itself ends it with
// job.failure set, the data files closed.
void runCrawler(CrawlJob& job);

}  // namespace corvane
