#pragma once
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/settings.h"
#include "config/site_values.h"
#include "common/ini.h"
#include "common/prompter.h"
#include "crawl/crawl_control_texts.h"
#include "crawl/crawl_job.h"
#include "crawl/crawl_observer.h"
#include "sitedata/change_set.h"
#include "sitedata/run_description.h"
#include "sitedata/site_model.h"

// Starting, stopping, resuming and finishing a crawl run: everything of a
// run that is not a window. A window or the command line drives it and
// answers its questions through the Prompter.
namespace corvane {

// Work of other threads that keeps a run from starting.
struct BusyWork {
    bool linkCheck = false;
    bool pageRefresh = false;
    bool resourceRefresh = false;
    bool operator==(const BusyWork&) const = default;
};


// The five counts in list order: pages, resources, external links,
// redirects, errors.
using ListCounts = std::array<std::size_t, 5>;
ListCounts listCounts(const SiteModel& model);

enum class RunOutcome {
    Completed,
    Stopped,  // by the user, with addresses left
    PageLimit,  // at the page limit of the settings, with addresses left
    Failed,   // by a failure of the run itself: `failure` says which
};

struct RunSummary {
    long long finished = 0;
    long long remaining = 0;
    std::size_t files = 0;      // pages plus resources
    ListCounts counts{};
    RunOutcome outcome = RunOutcome::Completed;
    bool resumeOffered = false;
    bool noPage = false;        // "HTML データを取得できませんでした。" was shown
    bool sortExternalLinks = true; // false while the link checker still runs
    long long totalSize = 0;    // bytes of pages and resources with a size
    long long unmeasured = 0;   // pages and resources without one
    std::string failure;        // the run ended by a failure of its own
    long long pageLimit = 0;    // PageLimit: the limit that ended it
};

// What a window does around a run; the engine says when. Status texts and
// rows come through the CrawlObserver part, from the crawler's thread
// while it runs and from the caller's thread otherwise.
class CrawlControlObserver : public CrawlObserver {
public:
    // The start was refused because other work runs (its message was shown).
    virtual void refusedForOtherWork(const BusyWork& /*busy*/) {}
    // The start command corrected the requested address to this text.
    virtual void addressCorrected(const std::string& /*text*/) {}
    // The start was accepted and the run is about to be prepared.
    virtual void runStarting() {}
    // The crawl is over and its end steps are nearly done.
    virtual void runEnding() {}
    // Hide the tabs of a finished run, close the tool windows, empty the
    // views (lists unless resuming; tree and file list unless re-checking),
    // show the crawl gauge, mark the indicator active, disable commands.
    virtual void runPreparing(bool /*resume*/, bool /*recheck*/) {}
    // The preparation failed (its message follows): the data is as it was
    // before runPreparing; show it and become idle again.
    virtual void runNotStarted() {}
    // Called on the crawler's thread when runCrawler has returned: the
    // window then calls finish() on its own thread.
    virtual void crawlThreadEnded() {}
    // After the end steps: gauge hidden, commands enabled, lists sorted and
    // shown, report built, balloon when not in the foreground.
    virtual void runFinished(const RunSummary& /*summary*/) {}
};

enum class StartResult {
    Started,    // the run is prepared; run it with runHere() or runOnThread()
    NotReady,   // a run is being prepared, runs or is being finished
    Busy,       // another worker runs (its message was shown)
    Ignored,    // a bare scheme
    Corrected,  // a doubled scheme was corrected: start again
    Refused,    // a message or a refused question ended the command
    Failed,     // the data folder could not be prepared (message shown)
};

struct LoadResult;
class DataFolderLock;

class CrawlControl {
public:
    // `model` is the caller's and is touched on the caller's thread only: a
    // run takes its data over when it starts (a re-check takes a copy, as
    // the window keeps showing the tree) and finish() hands it back.
    CrawlControl(std::filesystem::path programFolder, SiteModel& model, Prompter& prompter,
                 CrawlControlObserver& observer);
    ~CrawlControl();
    CrawlControl(const CrawlControl&) = delete;
    CrawlControl& operator=(const CrawlControl&) = delete;

    // Inputs, set by the window; settings are read from CORVX.ini at construction.
    Settings settings;
    SiteValues site;        // the per-address values of the address box text
    std::string requestedAddress;  // as the user typed it; start() may correct it
    bool offline = false;   // offline mode of the HTTP client
    BusyWork busy;
    bool overwriteSaveEnabled = false;
    // Saves the data over its named copy; used by the question before a new run.
    std::function<void()> overwriteSave;

    IniFile& ini() { return ini_; }
    std::filesystem::path dataFolder() const;

    // Reads the per-address values of `address`; a stored keyword switches
    // the keyword test on, its absence off.
    void loadSiteValues(const std::string& address);

    StartResult start();
    // Continues the stopped run (only while it is offered).
    StartResult resume();
    // Fetches the addresses of the error list again (only when there are any).
    StartResult recheckErrors();

    // Runs the prepared crawl on this thread and finishes it.
    RunSummary runHere();
    // Runs it on a thread of its own; call finish() after crawlThreadEnded.
    void runOnThread();
    RunSummary finish();

    void requestStop();
    void requestSkip();
    // The stop flag of the running job, for a signal handler; null when none.
    std::atomic<bool>* stopFlag();
    // The quick settings of the running job; null when none.
    QuickSettings* quickSettings();

    // Restores the crawl state of the run left in the data folder, as a
    // resume needs it: false when there is none to continue.
    bool restoreStoppedRun();
    // Takes the data folder for this control until its run is finished; a
    // folder that another run or process holds is refused with a box.
    bool takeDataFolder();
    // Takes over the data the window has just loaded (call it after every
    // load), so that its stopped run can be resumed or its errors
    // re-checked. Saved data is then carried back into the data folder when
    // that run starts, unless changes to it are still unsaved.
    void adoptLoadedData(const LoadResult& loaded);

    bool ready() const { return ready_; }
    bool crawlRunning() const { return crawlRunning_; }
    bool resumeMode() const { return resumeMode_; }
    bool recheckMode() const { return recheckMode_; }
    bool resumeSaved() const { return resumeSaved_; }
    // Offered after a run with addresses done and left, while the requested address is its start.
    bool resumeOffered() const;
    long long finishedCount() const { return finishedCount_; }
    long long remainingCount() const { return remainingCount_; }
    const std::string& startAddress() const { return startAddress_; }
    const std::string& startFolder() const { return startFolder_; }
    int startDepth() const { return startDepth_; }
    // The changes since the data was loaded or saved.
    const ChangeSet& changeLog() const { return changeLog_; }

private:
    bool validateAndProbe();
    bool prepare();
    void adoptRun(const std::string& startAddress, const RunDescription& description, long long finished);
    void restoreOpenedSavedData();
    std::unique_ptr<CrawlJob> makeJob();
    void setRequestedAddress(std::string text);
    void handOverToRun();
    void takeBackFromRun();

    std::filesystem::path programFolder_;
    SiteModel& model_;
    SiteModel run_;  // what the running job builds, on the crawler's thread
    Prompter& prompter_;
    CrawlControlObserver& observer_;
    IniFile ini_;

    bool ready_ = true;
    bool crawlRunning_ = false;
    bool resumeMode_ = false;
    bool recheckMode_ = false;
    bool resumeSaved_ = false;
    // The data folder itself is the run to continue: no saved copy is
    // carried back over it.
    bool runInDataFolder_ = false;
    long long finishedCount_ = 0;
    long long remainingCount_ = 0;
    std::string startAddress_;
    std::string startFolder_;
    int startDepth_ = 0;
    ChangeSet changeLog_;
    std::string requestedEncoded_;  // the encoded address behind requestedAddress
    StartResult lastResult_ = StartResult::Started;

    std::unique_ptr<CrawlJob> job_;
    // The folder structure of the last run, extended by a re-check.
    std::shared_ptr<FolderStructure> folders_;
    std::thread thread_;
    std::unique_ptr<DataFolderLock> lock_;  // from a run's preparation to its finish
};

}  // namespace corvane
