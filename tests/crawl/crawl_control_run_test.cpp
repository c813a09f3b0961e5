/*
 * Tests CrawlControl end to end against a local HTTP server: starts that are refused, ignored,
 * corrected or failed; runs on the calling thread or on the crawler's own thread; stopping, then
 * resuming in the same or a new process or from a saved copy; and re-checking errors. Each test
 * drives control through requestedAddress and start(), then runHere() or runOnThread() and
 * finish(). A ScriptedPrompter answers every question and records it. The Recorder collects the
 * observer callbacks and can react to status texts, for example by setting the stop flag mid-run.
 * The data folder and CORVX.ini live under a temporary home.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <csignal>
#include <sys/resource.h>
#include <map>
#include <set>

#include "config/address_history.h"
#include "common/linefile.h"
#include "crawl/crawl_control.h"
#include "crawl/start_address_correction.h"
#include "sitedata/data_files.h"
#include "sitedata/finaliser.h"
#include "sitedata/folder_structure.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_save_as.h"
#include "sitedata/site_data_reader.h"
#include "sitedata/site_loader.h"
#include "support/http_test_server.h"
#include "support/no_proxy_env.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"
#include "views/crawl_status_texts.h"
#include "views/link_relations.h"
#include "views/list_tab.h"

namespace corvane {
namespace {

using test::NoProxyEnv;

namespace fs = std::filesystem;
using test::LocalHttpServer;


// Keeps every observer callback for later checks. onStatus lets a test act while the run is in
// progress.
class Recorder : public CrawlControlObserver {
public:
    std::vector<BusyWork> refusals;
    std::vector<std::string> statusTexts;
    std::function<void(const std::string&)> onStatus;
    // A promise can be fulfilled only once, so waitForThread replaces it after each wait.
    std::promise<void> threadEnded;
    int notStarted = 0;
    void runNotStarted() override { ++notStarted; }
    std::vector<CrawlProgress> progressShown;
    void progress(const CrawlProgress& p) override { progressShown.push_back(p); }
    void crawlThreadEnded() override { threadEnded.set_value(); }
    void refusedForOtherWork(const BusyWork& b) override { refusals.push_back(b); }
    // Status texts are turned into strings here, so tests can match on their endings.
    void activity(const CrawlActivity& a) override {
        const std::string t = activityText(a);
        statusTexts.push_back(t);
        if (onStatus) onStatus(t);
    }
};

std::string page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

class CrawlControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        // The top page links a, b and the failing missing.html; a.html links c. A full crawl from
        // "/" therefore handles five addresses: four pages and one error.
        s.Get("/", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(page("top", "<a href=\"a.html\">a</a><a href=\"b.html\">b</a><a href=\"missing.html\">m</a>"),
                          "text/html");
        });
        s.Get("/a.html", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(page("a", "<a href=\"c.html\">c</a>"), "text/html");
        });
        s.Get("/b.html", [](const httplib::Request&, httplib::Response& r) { r.set_content(page("b", ""), "text/html"); });
        s.Get("/c.html", [](const httplib::Request&, httplib::Response& r) { r.set_content(page("c", ""), "text/html"); });
        // The redirect gives the start address no body of its own, which makes the start offer the
        // target instead.
        s.Get("/start", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/b.html"); });
        s.Get("/pic.png", [](const httplib::Request&, httplib::Response& r) { r.set_content("PNG", "image/png"); });
        // A page whose record is longer than the files may grow in the write test.
        s.Get("/long.html", [](const httplib::Request&, httplib::Response& r) {
            // The 3000-byte description makes this page's record longer than the 2048-byte file
            // limit in the write-failure test.
            r.set_content("<html><head><title>long</title><meta name=\"description\" content=\"" +
                              std::string(3000, 'd') + "\"></head><body><a href=\"a.html\">a</a></body></html>",
                          "text/html");
        });
        s.Get("/gone.html", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        // Fails until told to recover, for the re-check.
        s.Get("/missing.html", [this](const httplib::Request&, httplib::Response& r) {
            // recovered is read on the server's threads, which is why it is atomic.
            if (recovered) r.set_content(page("m", ""), "text/html");
            else r.status = 500;
        });
        // A page and a picture in folders nothing else is in, failing until
        // told to recover: a re-check has to add those folders.
        s.Get("/grow.html", [](const httplib::Request&, httplib::Response& r) {
            // Before recovery, missing.html, new/more/late.html and pics/p.png all fail, giving
            // the three errors expected at 984.
            r.set_content(page("grow", "<a href=\"a.html\">a</a><a href=\"missing.html\">m</a>"
                                       "<a href=\"new/more/late.html\">l</a><img src=\"pics/p.png\">"),
                          "text/html");
        });
        s.Get("/new/more/late.html", [this](const httplib::Request&, httplib::Response& r) {
            if (!recovered) {
                r.status = 500;
                return;
            }
            // A fixed modification date keeps the recovered page's record the same from run to
            // run.
            r.set_header("Last-Modified", "Tue, 02 Jan 2024 03:04:05 GMT");
            r.set_content(page("late", "at last"), "text/html");
        });
        s.Get("/pics/p.png", [this](const httplib::Request&, httplib::Response& r) {
            if (recovered) r.set_content("PNGDATA", "image/png");
            else r.status = 500;
        });
        // The server must be listening before any start probes it.
        server.start();
        // control is declared last, so it is destroyed before the model, prompter and recorder it
        // was built on.
        control = std::make_unique<CrawlControl>(home.path(), model, prompter, recorder);
    }

    // Sets the address as if typed into the box, then runs the start checks.
    StartResult startWith(const std::string& box) {
        control->requestedAddress = box;
        return control->start();
    }

    // Declared first, so the proxy variables are cleared before the server or the control is
    // built.
    NoProxyEnv noProxy;
    LocalHttpServer server;
    std::atomic<bool> recovered{false};
    test::TempDir home;
    SiteModel model;
    // Answers as Enter would unless a test scripts otherwise.
    test::ScriptedPrompter prompter{test::ScriptedPrompter::enter};
    Recorder recorder;
    std::unique_ptr<CrawlControl> control;
};

TEST_F(CrawlControlTest, OtherWorkRefusesTheStartAndShowsItsList) {
    struct Case {
        BusyWork busy;
        const char* text;
        ListTab tab;
    };
    // Each busy state names a different running job, and each points to its own list tab.
    const Case cases[] = {
        {{true, false, false}, kLinkCheckRunningText, ListTab::ExternalLinks},
        {{false, true, false}, kPageRefreshRunningText, ListTab::Resources},
        {{false, false, true}, kResourceRefreshRunningText, ListTab::Resources},
    };
    for (const auto& c : cases) {
        prompter.asked.clear();
        recorder.refusals.clear();
        // A single busy flag is enough to refuse the start before any request is made.
        control->busy = c.busy;
        EXPECT_EQ(startWith(server.url("/")), StartResult::Busy);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_EQ(prompter.asked[0].caption, kCannotStartCaption);
        EXPECT_EQ(prompter.asked[0].icon, PromptIcon::Error);
        ASSERT_EQ(recorder.refusals, std::vector<BusyWork>{c.busy});
        EXPECT_EQ(tabExplaining(recorder.refusals[0]), c.tab);
        EXPECT_TRUE(control->ready());
    }
    // A refused start sends nothing and creates no data folder.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(control->dataFolder()));
}

TEST_F(CrawlControlTest, RefusedStartsLeaveTheLastRunAlone) {
    // A list from an earlier run; each refused, ignored or corrected start below must leave it
    // untouched.
    fs::create_directories(control->dataFolder());
    writeCp932Lines(control->dataFolder() / "List.cvx", {"kept"});
    EXPECT_EQ(startWith("ftp://example.com/"), StartResult::Refused);
    EXPECT_TRUE(prompter.sawCaption(kProtocolRefusedCaption));
    EXPECT_EQ(startWith("https://"), StartResult::Ignored);
    // A doubled scheme is corrected after the question and the command ends.
    prompter.asked.clear();
    EXPECT_EQ(startWith("http://" + server.url("/")), StartResult::Corrected);
    EXPECT_EQ(prompter.checkCount(), 1);
    EXPECT_EQ(prompter.asked.at(0).text, kCorrectionQuestion);
    EXPECT_EQ(control->requestedAddress, server.url("/"));
    // Refusing a correction leaves a text that names no file.
    prompter.script = {PromptAnswer::No};
    EXPECT_EQ(startWith("htp://127.0.0.1/"), StartResult::Refused);
    EXPECT_EQ(prompter.asked.back().text, fileNotFoundText("htp://127.0.0.1/"));
    EXPECT_EQ(control->requestedAddress, "htp://127.0.0.1/");
    EXPECT_EQ(readCp932Lines(control->dataFolder() / "List.cvx"), std::vector<std::string>{"kept"});
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrawlControlTest, CorrectionAskedOnlyWhileTheWarningIsOn) {
    const std::string typo = "htp" + server.url("/").substr(4);  // "htp://127.0.0.1:port/"
    prompter.script = {{PromptAnswer::Yes, true}};  // ticks "don't show again"
    // Accepting the correction starts the crawl, and ticking the box writes the warning option off
    // at once.
    EXPECT_EQ(startWith(typo), StartResult::Started);
    EXPECT_EQ(prompter.checkCount(), 1);
    EXPECT_FALSE(control->settings.warnBeforeSpellcheck);
    EXPECT_EQ(control->ini().readString("options", "warn_before_spellcheck"), "0");
    // The crawl must finish before the next start can go ahead.
    control->runHere();
    // With the warning off, the typo is corrected silently, so the check count stays at 1.
    EXPECT_EQ(startWith(typo), StartResult::Started);
    EXPECT_EQ(prompter.checkCount(), 1);
    EXPECT_EQ(control->startAddress(), server.url("/"));
    control->runHere();
}

TEST_F(CrawlControlTest, OfflineWarningSwitchedOffByItsBox) {
    control->offline = true;
    // Even the No answer records the ticked box, so the offline warning is switched off while the
    // start is refused.
    prompter.script = {{PromptAnswer::No, true}};  // ticked
    EXPECT_EQ(startWith(server.url("/")), StartResult::Refused);
    EXPECT_EQ(prompter.asked.at(0).text, kOfflineQuestion);
    EXPECT_EQ(control->ini().readString("options", "check_offline"), "0");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrawlControlTest, RedirectedStartOffersItsTarget) {
    // Declining the redirect offer is followed by a second message saying the redirect failed.
    prompter.script = {PromptAnswer::No};
    EXPECT_EQ(startWith(server.url("/start")), StartResult::Refused);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].caption, kRedirectCaption);
    EXPECT_EQ(prompter.asked[0].text, server.url("/start") + "\nは\n" + server.url("/b.html") +
                                         "\nにリダイレクトされ、ファイル実体がありません。探査先を\n" +
                                         server.url("/b.html") + "\nに再設定しますか？");
    EXPECT_EQ(prompter.asked[1].caption, kRedirectFailedCaption);
    EXPECT_EQ(prompter.asked[1].text, kRedirectFailedText);

    prompter.asked.clear();
    // The default Enter answer accepts the offer, replacing both the box text and the start
    // address with the target.
    EXPECT_EQ(startWith(server.url("/start")), StartResult::Started);
    EXPECT_EQ(control->requestedAddress, server.url("/b.html"));
    EXPECT_EQ(control->startAddress(), server.url("/b.html"));
    control->runHere();
    ASSERT_EQ(model.pages().size(), 1u);
    EXPECT_EQ(model.pages()[0].address, server.url("/b.html"));
}

// No is preselected and the prompter answers as Enter would, so the start is refused.
TEST_F(CrawlControlTest, NonHtmlStartWarnsWithNoPreselected) {
    EXPECT_EQ(startWith(server.url("/pic.png")), StartResult::Refused);
    ASSERT_EQ(prompter.asked.size(), 1u);
    const PromptRequest& q = prompter.asked[0];
    EXPECT_EQ(q.caption, kNoHtmlCaption);
    EXPECT_EQ(q.icon, PromptIcon::Warning);
    EXPECT_TRUE(q.hasPreselected);
    EXPECT_EQ(q.preselected, PromptAnswer::No);
    EXPECT_EQ(q.text, server.url("/pic.png") +
                          "\nは有効なHTMLファイルではないため、探査を開始できない可能性があります。続行しますか？\n"
                          "FileType: image/png");
}

TEST_F(CrawlControlTest, EndOfRunCountsHistoryAndChangeLog) {
    // The history entry "0" holds the previous address; the new one must come before it.
    control->ini().writeString("URI", "0", "http://older.example/");
    fs::create_directories(control->dataFolder());
    // A stale file in the data folder is removed when the run starts.
    writeCp932Lines(control->dataFolder() / "stale.txt", {"x"});
    ASSERT_EQ(startWith(server.url("/")), StartResult::Started);
    EXPECT_FALSE(fs::exists(control->dataFolder() / "stale.txt"));
    EXPECT_FALSE(control->ready());
    RunSummary s = control->runHere();
    // A completed run resets the model's icon names to the initial key list.
    ASSERT_EQ(model.iconNames.size(), datafile::kInitialIconKeys.size());
    for (std::size_t i = 0; i < datafile::kInitialIconKeys.size(); ++i)
        EXPECT_EQ(model.iconNames[i], datafile::kInitialIconKeys[i]);
    EXPECT_TRUE(control->ready());
    EXPECT_FALSE(control->crawlRunning());
    // The four pages are /, a, b and c; missing.html, failing with status 500, is the one error.
    // Finished is 5 because the error is also handled.
    EXPECT_EQ(s.counts, (ListCounts{4, 0, 0, 0, 1}));
    EXPECT_EQ(filesFoundText(s.files), "4 個のファイルを検出しました。");
    EXPECT_EQ(s.finished, 5);
    EXPECT_EQ(s.remaining, 0);
    EXPECT_FALSE(s.resumeOffered);
    EXPECT_EQ(s.outcome, RunOutcome::Completed);
    EXPECT_EQ(readAddressHistory(control->ini()),
              (std::vector<std::string>{server.url("/"), "http://older.example/"}));
    EXPECT_EQ(control->changeLog(), ChangeSet{Change::Crawl});
    EXPECT_FALSE(prompter.sawCaption(kNoHtmlDataCaption));
}

TEST_F(CrawlControlTest, RunWithoutPagesSaysSo) {
    // The 404 is not a redirect, so the only question is whether to go on, and Yes continues into
    // a run that finds no pages.
    prompter.script = {PromptAnswer::Yes};  // the 404 start is no redirect; go on anyway
    ASSERT_EQ(startWith(server.url("/gone.html")), StartResult::Started);
    RunSummary s = control->runHere();
    EXPECT_TRUE(s.noPage);
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().text, kNoHtmlDataText);
    EXPECT_EQ(prompter.asked.back().caption, kNoHtmlDataCaption);
}

TEST_F(CrawlControlTest, StoppedRunResumesWhereItStopped) {
    // Stop once the first page is done, as the stop command would.
    recorder.onStatus = [this](const std::string& t) {
        if (t.ends_with(" の解析完了")) control->stopFlag()->store(true);
    };
    ASSERT_EQ(startWith(server.url("/")), StartResult::Started);
    RunSummary first = control->runHere();
    EXPECT_EQ(first.finished, 1);
    // After "/", the queue holds a, b and missing.html. c is not yet found, so 3 remain.
    EXPECT_EQ(first.remaining, 3);
    EXPECT_TRUE(first.resumeOffered);
    EXPECT_EQ(first.outcome, RunOutcome::Stopped);
    EXPECT_TRUE(control->resumeOffered());
    // Another address in the box withdraws the offer.
    control->requestedAddress = "http://elsewhere.example/";
    EXPECT_FALSE(control->resumeOffered());
    EXPECT_EQ(control->resume(), StartResult::Refused);

    // A new process finds the same state in the data folder.
    SiteModel restored;
    // A second control on the same home reads the stopped state back from the data folder alone.
    CrawlControl again(home.path(), restored, prompter, recorder);
    ASSERT_TRUE(again.restoreStoppedRun());
    EXPECT_EQ(again.finishedCount(), 1);
    EXPECT_EQ(again.remainingCount(), 3);
    EXPECT_EQ(restored.queue.toVector(),
              (std::vector<std::string>{server.url("/a.html"), server.url("/b.html"), server.url("/missing.html")}));
    EXPECT_TRUE(restored.checked.contains(server.url("/")));
    recorder.onStatus = nullptr;
    recorder.progressShown.clear();
    ASSERT_EQ(again.resume(), StartResult::Started);
    // The gauge goes on from the stop, not from nothing.
    ASSERT_FALSE(recorder.progressShown.empty());
    EXPECT_EQ(recorder.progressShown.front().finished, 1);
    // 1 finished out of 1 + 3 known gives 25 percent.
    EXPECT_EQ(recorder.progressShown.front().percent, 25);
    RunSummary second = again.runHere();
    EXPECT_EQ(second.remaining, 0);
    EXPECT_EQ(second.finished, 5);
    EXPECT_EQ(second.counts, (ListCounts{4, 0, 0, 0, 1}));
    std::set<std::string> addresses;
    // Each address must appear once after the resume; handled pages are not recorded again.
    for (auto& p : restored.pages()) EXPECT_TRUE(addresses.insert(p.address).second) << p.address;
}

// After a restart the stopped run that was never saved is reopened as the
// last run and resumed from there to its end.
TEST_F(CrawlControlTest, StoppedRunReopenedInANewSessionResumesToItsEnd) {
    recorder.onStatus = [this](const std::string& t) {
        if (t.ends_with(" の解析完了")) control->stopFlag()->store(true);
    };
    ASSERT_EQ(startWith(server.url("/")), StartResult::Started);
    ASSERT_EQ(control->runHere().outcome, RunOutcome::Stopped);
    recorder.onStatus = nullptr;

    SiteModel reopened;
    CrawlControl again(home.path(), reopened, prompter, recorder);
    LoadOptions options;
    options.environment = {home.path(), home.path() / "CORVX.ini"};
    // The stopped run's temporary data folder is opened as ordinary site data, as the window would
    // do after a restart.
    const LoadResult loaded = loadSiteData(datafile::kTemporaryFolder, reopened, prompter, silentProgress(), options);
    ASSERT_TRUE(loaded.loaded()) << (prompter.asked.empty() ? loaded.failure : prompter.asked.back().text);
    // Adopting the loaded data is what makes the resume offer available in this new control.
    again.adoptLoadedData(loaded);
    EXPECT_EQ(again.finishedCount(), 1);
    EXPECT_EQ(again.remainingCount(), 3);
    ASSERT_TRUE(again.resumeOffered());
    ASSERT_EQ(again.resume(), StartResult::Started);
    const RunSummary s = again.runHere();
    EXPECT_EQ(s.finished, 5);
    EXPECT_EQ(s.remaining, 0);
    EXPECT_EQ(s.counts, (ListCounts{4, 0, 0, 0, 1}));
    std::set<std::string> addresses;
    for (auto& p : reopened.pages()) EXPECT_TRUE(addresses.insert(p.address).second) << p.address;
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    // Keys are paths relative to the folder, so two trees can be compared directly.
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = test::readFileBytes(e.path());
    return out;
}

TEST_F(CrawlControlTest, StoppedRunSavedUnderANameResumesFromItsSavedCopy) {
    // One request at a time: requests sent ahead when the stop came would
    // be sent again by the resume, and this counts every request.
    control->settings.fetchWindow = 1;
    // The lambda captures running by reference, so switching it to again at 861 makes the same
    // handler stop the second control.
    CrawlControl* running = control.get();
    recorder.onStatus = [&running](const std::string& t) {
        if (t.ends_with(" の解析完了")) running->stopFlag()->store(true);
    };
    ASSERT_EQ(startWith(server.url("/")), StartResult::Started);
    ASSERT_EQ(control->runHere().finished, 1);
    ChangeSet log;
    SaveContext save(home.path(), model, log, prompter);
    // Saves the stopped run under the name "site" inside home/saved.
    ASSERT_EQ(saveAs(save, {"site", (home.path() / "saved").string()}), SaveAsResult::Saved);
    const fs::path saved = home.path() / "saved" / "site";
    // Another run has since taken the data folder.
    fs::remove_all(control->dataFolder());
    fs::create_directories(control->dataFolder());
    writeCp932Lines(control->dataFolder() / datafile::kList, {"another run"});
    // Only requests sent after this point are counted.
    const std::size_t before = server.requests().size();

    // A later session opens the saved data and resumes it.
    SiteModel opened;
    CrawlControl again(home.path(), opened, prompter, recorder);
    again.settings.fetchWindow = 1;
    running = &again;
    LoadOptions options;
    options.environment = {home.path(), home.path() / "CORVX.ini"};
    LoadResult loaded = loadSiteData("site", opened, prompter, silentProgress(), options);
    ASSERT_TRUE(loaded.loaded()) << loaded.failure;
    // Opening may leave its own cache there; from here on nothing changes.
    const auto savedFiles = filesBelow(saved);
    again.adoptLoadedData(loaded);
    EXPECT_EQ(again.finishedCount(), 1);
    EXPECT_EQ(again.remainingCount(), 3);
    ASSERT_TRUE(again.resumeOffered());
    ASSERT_EQ(again.resume(), StartResult::Started);
    // The resume reports that it came from the saved copy.
    EXPECT_TRUE(again.resumeSaved());
    RunSummary second = again.runHere();
    // The stop handler fires again after one more page, so two addresses are now finished.
    EXPECT_EQ(second.finished, 2);
    EXPECT_TRUE(second.resumeOffered);
    // The change is not saved yet: the next resume goes on from the data
    // folder, not from the older saved copy.
    EXPECT_TRUE(again.overwriteSaveEnabled);
    recorder.onStatus = nullptr;
    ASSERT_EQ(again.resume(), StartResult::Started);
    RunSummary third = again.runHere();
    EXPECT_EQ(third.finished, 5);
    EXPECT_EQ(third.remaining, 0);
    EXPECT_EQ(third.counts, (ListCounts{4, 0, 0, 0, 1}));

    std::set<std::string> pages;
    for (auto& p : opened.pages()) EXPECT_TRUE(pages.insert(p.address).second) << p.address;
    // The data folder holds the saved run and its continuation, nothing else.
    std::multiset<std::string> filed;
    // A multiset catches duplicate records, as well as the leftover "another run" list.
    for (auto& r : readPageRecords(again.dataFolder() / datafile::kList)) filed.insert(r.address);
    EXPECT_EQ(filed, std::multiset<std::string>(pages.begin(), pages.end()));
    // Nothing handled before is fetched again; the start address is only probed.
    std::map<std::string, int> fetched;
    auto seen = server.requests();
    for (std::size_t i = before; i < seen.size(); ++i) ++fetched[seen[i].target];
    EXPECT_EQ(fetched["/a.html"], 1);
    EXPECT_EQ(fetched["/b.html"], 1);
    EXPECT_EQ(fetched["/c.html"], 1);
    EXPECT_EQ(fetched["/missing.html"], 1);
    // The start address is probed again at each of the two resumes, but its content is never
    // fetched again.
    EXPECT_LE(fetched["/"], 2);  // one probe for each resume
    for (auto& [target, count] : fetched) EXPECT_TRUE(target == "/" || count == 1) << target;

    // The description ties the data folder to the saved name and path without registering it.
    const RunDescription d = DescriptionFile(again.dataFolder() / datafile::kDescription).read();
    EXPECT_EQ(d.dataName, "site");
    EXPECT_EQ(fs::path(d.dataPath), saved);
    EXPECT_FALSE(d.registered);
    EXPECT_EQ(opened.identity.currentDataName, "site");
    // The saved copy is what the user saved; overwriting it is the user's choice.
    EXPECT_EQ(filesBelow(saved), savedFiles);
}

TEST_F(CrawlControlTest, PlainResumeOfSavedDataGoesOnFromTheDataFolder) {
    recorder.onStatus = [this](const std::string& t) {
        if (t.ends_with(" の解析完了")) control->stopFlag()->store(true);
    };
    ASSERT_EQ(startWith(server.url("/")), StartResult::Started);
    control->runHere();
    ChangeSet log;
    SaveContext save(home.path(), model, log, prompter);
    // After the save the data folder still holds the whole stopped run, so the saved copy can be
    // removed.
    ASSERT_EQ(saveAs(save, {"site", (home.path() / "saved").string()}), SaveAsResult::Saved);
    // The data folder holds all there is; its saved copy is not needed.
    fs::remove_all(home.path() / "saved");
    recorder.onStatus = nullptr;

    SiteModel restored;
    CrawlControl again(home.path(), restored, prompter, recorder);
    // The restored run keeps the saved data name, and the resume writes it back into the
    // description.
    ASSERT_TRUE(again.restoreStoppedRun());
    EXPECT_EQ(restored.identity.currentDataName, "site");
    ASSERT_EQ(again.resume(), StartResult::Started);
    RunSummary s = again.runHere();
    EXPECT_EQ(s.finished, 5);
    EXPECT_EQ(s.remaining, 0);
    EXPECT_EQ(DescriptionFile(again.dataFolder() / datafile::kDescription).read().dataName, "site");
}

// What reopening the data folder shows of its folders: the folder files
// once finalised and loaded, and every folder's sub-folder items.
struct ReopenedFolders {
    std::map<std::string, std::string> files;
    std::vector<std::vector<FileListItem>> subFolders;
    bool operator==(const ReopenedFolders&) const = default;
};

// Finalises the temporary data as a save or the end of a session would, then loads it with a
// prompter that must not be asked anything. It collects the five folder files and each group's
// sub-folder items. On a failed load it returns an empty result, so the later comparisons fail
// instead of crashing.
ReopenedFolders finaliseAndReopen(const fs::path& home, const fs::path& dataFolder) {
    finaliseTemporaryData(dataFolder);
    SiteModel loaded;
    test::ScriptedPrompter quiet(test::ScriptedPrompter::enter);
    LoadOptions options;
    options.environment = {home, home / "CORVX.ini"};
    const LoadResult r = loadSiteData(datafile::kTemporaryFolder, loaded, quiet, silentProgress(), options);
    ReopenedFolders out;
    EXPECT_TRUE(r.loaded()) << r.failure;
    EXPECT_TRUE(quiet.asked.empty());
    if (!r.loaded()) return out;
    for (auto name : {datafile::kPath, datafile::kTree, datafile::kImageIndexes, datafile::kFolders, datafile::kNodes})
        out.files[std::string(name)] = test::readFileBytes(dataFolder / name);
    for (const auto& g : r.folders->groups()) out.subFolders.push_back(g.subFolders);
    return out;
}

// However the re-check comes to the data, what it leaves reopens as a
// crawl of the recovered site would: same folders, same totals.
TEST_F(CrawlControlTest, RecheckLeavesTheFoldersAFreshCrawlWould) {
    enum class Via { SameControl, RestoredRun, LoadedData };
    struct Case {
        const char* name;
        bool finalisedFirst;  // as a save or the end of the session does
        Via via;
    };
    const Case cases[] = {
        {"the same session", false, Via::SameControl},
        {"the same session after a save", true, Via::SameControl},
        {"a new process", false, Via::RestoredRun},
        {"a new process after the last one ended", true, Via::RestoredRun},
        {"the reopened data", true, Via::LoadedData},
    };
    std::vector<ReopenedFolders> rechecked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case crawls grow.html while it still fails, overwriting the fixture control's data
        // folder.
        recovered = false;
        ASSERT_EQ(startWith(server.url("/grow.html")), StartResult::Started);
        control->runHere();
        // The three errors are missing.html, late.html and p.png.
        ASSERT_EQ(model.errors.size(), 3u);
        const std::size_t before = server.requests().size();

        if (c.finalisedFirst) finaliseTemporaryData(control->dataFolder());

        recovered = true;
        SiteModel other;
        std::unique_ptr<CrawlControl> own;
        // The two new-process cases build a second control on a separate model over the same home.
        if (c.via != Via::SameControl) own = std::make_unique<CrawlControl>(home.path(), other, prompter, recorder);
        if (c.via == Via::RestoredRun) {
            ASSERT_TRUE(own->restoreStoppedRun());
        } else if (c.via == Via::LoadedData) {
            LoadOptions options;
            options.environment = {home.path(), home.path() / "CORVX.ini"};
            const LoadResult loaded =
                loadSiteData(datafile::kTemporaryFolder, other, prompter, silentProgress(), options);
            ASSERT_TRUE(loaded.loaded()) << loaded.failure;
            own->adoptLoadedData(loaded);
        }
        CrawlControl& again = own ? *own : *control;
        SiteModel& shown = own ? other : model;
        // The re-check fetches only the three failed addresses, now recovered.
        ASSERT_EQ(again.recheckErrors(), StartResult::Started);
        const RunSummary s = again.runHere();
        // Five pages (grow, a, c, missing and late) plus one for the picture in the second place.
        EXPECT_EQ(s.counts, (ListCounts{5, 1, 0, 0, 0}));
        EXPECT_TRUE(shown.pageIndexOf(server.url("/new/more/late.html")).has_value());
        // Only the errors were fetched again, not the files already listed.
        std::map<std::string, int> fetched;
        const auto seen = server.requests();
        for (std::size_t i = before; i < seen.size(); ++i) ++fetched[seen[i].target];
        EXPECT_EQ(fetched["/a.html"], 0);
        EXPECT_EQ(fetched["/c.html"], 0);
        EXPECT_GE(fetched["/missing.html"], 1);
        // Pages found before the re-check still know what links to them.
        ASSERT_FALSE(prepareLinkMapText(shown, false, again.dataFolder()).has_value());
        for (const char* path : {"/a.html", "/c.html", "/missing.html"}) {
            const LinkFromResult from = findLinkingPages(shown, server.url(path));
            EXPECT_FALSE(from.failure.has_value()) << path;
            EXPECT_FALSE(from.pages.empty()) << path;
        }
        rechecked.push_back(finaliseAndReopen(home.path(), again.dataFolder()));
    }

    // recovered is still true from the last case, so this fresh crawl sees the recovered site.
    ASSERT_EQ(startWith(server.url("/grow.html")), StartResult::Started);
    const RunSummary fresh = control->runHere();
    ASSERT_EQ(fresh.counts, (ListCounts{5, 1, 0, 0, 0}));
    const ReopenedFolders want = finaliseAndReopen(home.path(), control->dataFolder());
    // Folders that only the recovered files are in.
    ASSERT_NE(want.files.at(std::string(datafile::kPath)).find("/new/more\r\n"), std::string::npos);
    ASSERT_NE(want.files.at(std::string(datafile::kPath)).find("/pics\r\n"), std::string::npos);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(rechecked[i].files, want.files);
        EXPECT_EQ(rechecked[i].subFolders, want.subFolders);
    }
}

// The window reads its model while the crawler's thread works: the run
// builds its own and hands it over only when the caller finishes it.
TEST_F(CrawlControlTest, RunOnItsThreadLeavesTheCallersModelAloneUntilFinished) {
    ASSERT_EQ(startWith(server.url("/")), StartResult::Started);
    control->runHere();
    ASSERT_EQ(model.errors.size(), 1u);
    recovered = true;

    // Waits for the thread-ended signal, then installs a new promise, since one promise can be
    // fulfilled only once.
    const auto waitForThread = [this] {
        recorder.threadEnded.get_future().wait();
        recorder.threadEnded = std::promise<void>();
    };
    // A re-check leaves the shown pages as they were until it is finished.
    ASSERT_EQ(control->recheckErrors(), StartResult::Started);
    // The run works on its own model, so the shown model keeps four pages and still lacks
    // missing.html.
    control->runOnThread();
    waitForThread();
    EXPECT_EQ(model.pages().size(), 4u);
    EXPECT_FALSE(model.pageIndexOf(server.url("/missing.html")).has_value());
    // finish() moves the run's results into the shown model and returns its summary.
    RunSummary s = control->finish();
    EXPECT_EQ(s.counts, (ListCounts{5, 0, 0, 0, 0}));
    EXPECT_TRUE(model.errors.empty());
    EXPECT_TRUE(model.pageIndexOf(server.url("/missing.html")).has_value());

    // A new run empties the shown data at its start and fills it at its end.
    ASSERT_EQ(startWith(server.url("/a.html")), StartResult::Started);
    EXPECT_TRUE(model.pages().empty());
    control->runOnThread();
    waitForThread();
    EXPECT_TRUE(model.pages().empty());
    s = control->finish();
    // Starting from a.html, the run finds a.html and c.html.
    EXPECT_EQ(s.counts, (ListCounts{2, 0, 0, 0, 0}));
    ASSERT_EQ(model.pages().size(), 2u);
    EXPECT_EQ(model.identity.startAddress, server.url("/a.html"));
}

// A start that fails while the data folder is prepared leaves the data of
// the last run where it was, for the caller to show again.
TEST_F(CrawlControlTest, FailedPreparationKeepsTheShownData) {
    ASSERT_EQ(startWith(server.url("/")), StartResult::Started);
    control->runHere();
    ASSERT_EQ(model.pages().size(), 4u);
    // A folder where the last run's address file goes cannot be removed.
    fs::create_directories(home.path() / "url.tmp" / "in-the-way");
    prompter.asked.clear();
    EXPECT_EQ(startWith(server.url("/a.html")), StartResult::Failed);
    // The observer hears that the run did not start, and the last run's four pages and one error
    // stay shown.
    EXPECT_EQ(recorder.notStarted, 1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, kCannotStartCaption);
    EXPECT_EQ(model.pages().size(), 4u);
    EXPECT_EQ(model.errors.size(), 1u);
    EXPECT_TRUE(control->ready());
    EXPECT_FALSE(control->crawlRunning());

    // With the obstacle gone, the same start succeeds.
    fs::remove_all(home.path() / "url.tmp");
    ASSERT_EQ(startWith(server.url("/a.html")), StartResult::Started);
    EXPECT_EQ(control->runHere().counts, (ListCounts{2, 0, 0, 0, 0}));
}

// Records that cannot be written end the run as failed, never as done or
// stopped by the user.
TEST_F(CrawlControlTest, RecordsThatCannotBeWrittenEndTheRunAsFailed) {
    ASSERT_EQ(startWith(server.url("/long.html")), StartResult::Started);
    // Lowers the file-size limit for its lifetime and restores both the limit and the signal
    // handler when it goes out of scope.
    struct FileSizeLimit {
        rlimit before{};
        void (*handler)(int) = nullptr;
        explicit FileSizeLimit(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &before);
            // Past the limit a write fails with EFBIG instead of a signal.
            handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = before;
            limit.rlim_cur = bytes;
            // Only the soft limit changes, so the destructor can raise it back to its earlier
            // value.
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, handler);
        }
    };
    RunSummary s;
    {
        // 2048 bytes is less than the long page's record, so writing that record fails.
        const FileSizeLimit limit(2048);
        // The run sits inside the scope, so the limit is restored before the assertions and
        // teardown write any files.
        s = control->runHere();
    }
    EXPECT_EQ(s.outcome, RunOutcome::Failed);
    EXPECT_NE(s.failure.find("ファイルに書き込めません"), std::string::npos) << s.failure;
    EXPECT_TRUE(control->ready());
}

}  // namespace
}  // namespace corvane
