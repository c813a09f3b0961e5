#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <unistd.h>

#include "crawl/stopped_run.h"
#include "crawler_fixture.h"
#include "sitedata/link_lines.h"
#include "sitedata/run_checkpoint.h"

// A run killed in the middle of writing its files, then resumed, ends with
// the data an uninterrupted run writes. The kill is played by a write call
// that cuts one write short and from then on leaves the files as they are
// while the run goes on in memory, as if nobody were left to write.
namespace corvane::test {
namespace {

// What the data folder holds, in the form two runs can be compared in.
struct Outcome {
    std::multiset<std::string> pages, resources, externals, errors;
    std::set<std::string> links;  // "source > target#fragment"
    long long finished = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << o.pages.size() << " pages, " << o.resources.size() << " resources, " << o.externals.size()
       << " externals, " << o.errors.size() << " errors, " << o.links.size() << " links, finished " << o.finished;
    return os;
}

Outcome outcomeOf(const SiteModel& m, long long finished) {
    Outcome o;
    for (const auto& p : m.pages()) o.pages.insert(p.address);
    for (const auto& r : m.resources()) o.resources.insert(r.address);
    for (const auto& e : m.externalLinks) o.externals.insert(e.address);
    for (const auto& e : m.errors) o.errors.insert(e.address);
    for (std::size_t i = 0; i < m.linkPairs.size(); ++i) {
        const auto pair = parseLinkPairLine(m.linkPairs[i]);
        if (!pair || pair->source >= m.linkSources.size() || pair->target >= m.linkTargets.size()) {
            o.links.insert("unreadable: " + m.linkPairs[i]);
            continue;
        }
        o.links.insert(m.linkSources[pair->source] + " > " + m.linkTargets[pair->target] + "#" + pair->fragment);
    }
    o.finished = finished;
    return o;
}

// Plays a kill at the `killAt`th write: `kept` of its bytes reach the file
// (-1: half, -2: all but the last), the folder is copied as the kill leaves it to `snapshot`, and
// the write fails so that the run ends. With `diskFull` that write and every
// later one fail for want of space instead, half of the first written.
struct WriteStandIn {
    int calls = 0;
    int killAt = 0;
    long kept = -1;
    bool diskFull = false;
    std::filesystem::path folder, snapshot;

    WriteStandIn() {
        setWriteCall([this](int fd, const char* data, std::size_t size) -> long {
            ++calls;
            if (killAt == 0 || calls < killAt) return ::write(fd, data, size);
            if (diskFull) {
                if (calls == killAt && size > 1 && ::write(fd, data, size / 2) > 0) return static_cast<long>(size / 2);
                errno = ENOSPC;
                return -1;
            }
            if (calls == killAt) {
                const std::size_t part = kept == -1   ? size / 2
                                         : kept == -2 ? (size > 0 ? size - 1 : 0)
                                                      : std::min<std::size_t>(static_cast<std::size_t>(kept), size);
                if (part > 0 && ::write(fd, data, part) < 0) return -1;
                std::filesystem::copy(folder, snapshot, std::filesystem::copy_options::recursive);
            }
            errno = EIO;
            return -1;
        });
    }
    ~WriteStandIn() { setWriteCall({}); }
};

class CrawlerKillTest : public CrawlerTest {
protected:
    // Pages that link each other, with pictures, a style sheet, a broken
    // link and links out of the site.
    void serve() {
        std::string index;
        for (int i = 0; i < 8; ++i) index += "<a href=\"p" + std::to_string(i) + ".html\">p</a>";
        page("/", index + "<link rel=stylesheet href=s.css><a href=\"http://elsewhere.invalid/\">x</a>");
        for (int i = 0; i < 8; ++i) {
            const std::string n = std::to_string((i + 1) % 8), m = std::to_string((i + 3) % 8);
            page("/p" + std::to_string(i) + ".html",
                 "<a href=\"p" + n + ".html#top\">n</a><a href=\"p" + m + ".html\">m</a><img src=\"i" +
                     std::to_string(i % 3) + ".png\"><a href=\"gone" + std::to_string(i % 2) +
                     ".html\">g</a><a href=\"http://out" + std::to_string(i) + ".invalid/\">o</a>");
        }
        for (int i = 0; i < 3; ++i) file("/i" + std::to_string(i) + ".png", "PNG", "image/png");
        file("/s.css", "body { background: url(i0.png) }", "text/css");
        status("/gone0.html", 404);
        status("/gone1.html", 500);
        site.start();
    }

    // A run into `folder`, one flush per queue entry so that every entry
    // gives kill points.
    void run(const std::filesystem::path& folder, SiteModel& into, bool resume) {
        CrawlJob j(into, observer);
        const std::string start = site.url("/");
        j.settings.startAddress = start;
        j.settings.startFolder = startFolderOf(start);
        j.settings.startDepth = depthOf(start);
        j.fetch.startAddress = start;
        j.dataFolder = folder;
        j.resume = resume;
        j.recordInterval = std::chrono::milliseconds(0);
        runCrawler(j);
        lastFailure = j.failure;
    }

    // What a later process finds: the stopped run read back from the files.
    Outcome onDisk(const std::filesystem::path& folder) {
        SiteModel loaded;
        const auto stopped = loadStoppedRun(folder, loaded);
        return outcomeOf(loaded, stopped ? stopped->finished : -1);
    }

    // A kill as `stand` plays it, then what a user does next: resume, or
    // start again when nothing was left to go on from.
    Outcome killAndResume(const std::filesystem::path& folder, WriteStandIn& stand) {
        stand.folder = folder;
        stand.snapshot = folder.string() + "-killed";
        SiteModel first;
        run(folder, first, false);
        setWriteCall({});
        if (!std::filesystem::exists(stand.snapshot)) return onDisk(folder);  // no write that late
        goOn(stand.snapshot);
        return onDisk(stand.snapshot);
    }

    // Resume, or start again when the run left nothing to go on from.
    void goOn(const std::filesystem::path& folder) {
        SiteModel loaded;
        const auto stopped = loadStoppedRun(folder, loaded);
        if (stopped && !loaded.queue.empty()) {
            run(folder, loaded, true);
        } else if (loaded.pages().empty()) {
            SiteModel again;
            run(folder, again, false);
        }
    }

    std::string lastFailure;
};

TEST_F(CrawlerKillTest, AKillAtAnyWriteThenAResumeGivesTheUninterruptedData) {
    serve();
    int writes = 0;
    Outcome whole;
    {
        WriteStandIn counting;
        SiteModel m;
        run(data.path() / "whole", m, false);
        writes = counting.calls;
        whole = onDisk(data.path() / "whole");
    }
    ASSERT_EQ(lastFailure, "");
    ASSERT_EQ(whole.pages.size(), 9u);
    ASSERT_GT(writes, 40);
    // Every write, cut before its first byte, in half, and before its last.
    for (int at = 1; at <= writes; ++at)
        for (long kept : {0L, -1L, -2L}) {
            const auto folder = data.path() / ("k" + std::to_string(at) + "_" + std::to_string(-kept));
            WriteStandIn stand;
            stand.killAt = at;
            stand.kept = kept;
            const Outcome resumed = killAndResume(folder, stand);
            ASSERT_EQ(resumed, whole) << "killed at write " << at << " of " << writes << ", kept " << kept;
        }
}

// A full disk ends the run as a failure with every record whole; once
// there is room, the resume completes the data.
TEST_F(CrawlerKillTest, AFullDiskFailsTheRunWithWholeRecordsAndTheResumeCompletesIt) {
    serve();
    Outcome whole;
    {
        SiteModel m;
        run(data.path() / "whole", m, false);
        whole = onDisk(data.path() / "whole");
    }
    for (int at : {5, 23, 41}) {
        const auto folder = data.path() / ("full" + std::to_string(at));
        {
            WriteStandIn stand;
            stand.killAt = at;
            stand.diskFull = true;
            SiteModel m;
            run(folder, m, false);
        }
        EXPECT_NE(lastFailure, "") << at;
        EXPECT_NE(lastFailure.find("ファイルに書き込めません"), std::string::npos) << lastFailure;
        // Whole records only: every record file is a whole number of records.
        const std::pair<std::string_view, std::size_t> recordFiles[] = {
            {datafile::kList, datafile::kPageLines}, {datafile::kBinList, datafile::kResourceLines},
            {datafile::kOuterList, datafile::kOuterLines}, {datafile::kErrata, datafile::kErrorLines}};
        for (const auto& [name, n] : recordFiles) {
            const std::string bytes = readFileBytes(folder / name);
            EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n")) << name << " at " << at;
            EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n') % static_cast<long>(n), 0) << name << " at " << at;
        }
        lastFailure.clear();
        goOn(folder);
        EXPECT_EQ(lastFailure, "");
        EXPECT_EQ(onDisk(folder), whole) << "disk full at write " << at;
    }
}

// A run that ends well leaves no checkpoint to cut later additions off.
TEST_F(CrawlerKillTest, ACleanEndLeavesNoCheckpoint) {
    serve();
    SiteModel m;
    run(data.path() / "clean", m, false);
    EXPECT_FALSE(readCheckpoint(data.path() / "clean"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "clean" / "Ckpt.cvx"));
}

}  // namespace
}  // namespace corvane::test
