/*
 * Tests saving the temporary data as named saved data, overwriting saved data from what a
 * ChangeSet records, and copying open saved data under a second name. It also tests finding which
 * saved data a last run belongs to, and the file tasks used along the way. Each test starts from a
 * Saving with a finished run in _TemporaryData and a model marked temporary. saveAs and
 * overwriteSave take the SaveContext, which shares the home, model, change log and prompter.
 * Results are read back through the registry, the description files and loadSiteData, and messages
 * through the prompter's recorded texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "common/ini.h"
#include "common/linefile.h"
#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_fixture.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_rename.h"
#include "sitedata/saved_data_save_as.h"
#include "sitedata/saved_data_tasks.h"
#include "sitedata/site_data_reader.h"
#include "sitedata/site_loader.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"

// Saving the temporary data under a name, overwriting by change letters,
// copying open data, and opening what was saved.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompter;
using test::TempHome;

// Members are built in declaration order, so ctx refers to a home, model, log and prompter that
// already exist; the registry reads the same CORVX.ini that saving writes.
struct Saving {
    TempHome home;
    SiteModel model;
    ChangeSet log;
    ScriptedPrompter prompter;
    SaveContext ctx{home.path(), model, log, prompter};
    SavedDataRegistry registry{home.file("CORVX.ini"), home.path()};

    Saving() {
        // A fresh three-page run, with the model marked as holding temporary data, is what saveAs
        // saves.
        test::writeFinishedRun(home.path());
        model.identity.temporary = true;
    }
    fs::path temp() const { return home.path() / datafile::kTemporaryFolder; }
    fs::path saveTemporaryAs(const std::string& name) {
        // On failure, the last prompt text is printed to explain it; the folder always goes under
        // <home>/saved.
        EXPECT_EQ(saveAs(ctx, {name, home.file("saved").string()}), SaveAsResult::Saved) << prompter.texts().back();
        return home.file("saved") / name;
    }
    // Opens saved data into a fresh model, as the list dialog does.
    void open(const std::string& name) {
        // The model is replaced and the log cleared, so later saves see only changes made after
        // opening.
        model = SiteModel();
        LoadResult r = loadSiteData(name, model, prompter);
        ASSERT_TRUE(r.loaded()) << r.failure;
        log.clear();
    }
};

std::string bytesOf(const fs::path& p) { return test::readFileBytes(p); }

TEST(SaveRoutine, TheTemporaryDataSavedUnderANewNameIsCompressedDescribedAndRegistered) {
    Saving s;
    const fs::path target = s.saveTemporaryAs("サイト");

    // Each list the run wrote becomes a .cvz whose expanded bytes equal the .cvx.
    for (auto stem : {"List", "BinList", "OuterList", "Error", "Links", "Links2", "Links3", "Links4", "Icons", "Path",
                      "Tree", "ImgIdx", "Folders"}) {
        const std::string name = stem;
        ASSERT_TRUE(fs::exists(target / (name + ".cvz"))) << name;
        EXPECT_EQ(expandFile(target / (name + ".cvz")), bytesOf(s.temp() / (name + ".cvx"))) << name;
    }
    // Lists the run never wrote are not made up.
    EXPECT_FALSE(fs::exists(target / "Redirect.cvz"));
    EXPECT_FALSE(fs::exists(target / "Rqsts.cvz"));

    IniFile temporary(s.temp() / datafile::kDescription);
    EXPECT_EQ(temporary.readString("site_data", "registered"), "1");
    EXPECT_EQ(temporary.readString("site_data", "data_name"), "サイト");
    EXPECT_EQ(temporary.readString("site_data", "data_path"), target.string());
    EXPECT_EQ(IniFile(target / "サイト.exp").readString("site_data", "URL"), test::kSiteStart);

    IniFile& ini = s.registry.ini();
    EXPECT_EQ(ini.readString("saved data", "サイト"), target.string());
    EXPECT_EQ(ini.readString("サイト", "URL"), test::kSiteStart);
    // The registry section gets counts taken from the run: three pages checked, and the single
    // external link counted as unchecked.
    EXPECT_EQ(ini.readString("サイト", "check_list_cvx"), "1");
    EXPECT_EQ(ini.readString("サイト", "checked"), "3");
    EXPECT_EQ(ini.readString("サイト", "unchecked_outerlinks"), "1");  // none checked yet: all of them
    EXPECT_FALSE(ini.keyExists("サイト", "unmeasured"));
    // registered is kept in the temporary description only, never in the registry section.
    EXPECT_FALSE(ini.keyExists("サイト", "registered"));
    EXPECT_EQ(ini.readString("directories", "save_data"), s.home.file("saved").string());

    EXPECT_EQ(s.model.identity.currentDataName, "サイト");
    // The model now names the saved data, with a trailing slash on its folder, and is no longer
    // temporary.
    EXPECT_EQ(s.model.identity.currentDataFolder, target.string() + "/");
    EXPECT_FALSE(s.model.identity.temporary);
    EXPECT_EQ(s.prompter.texts().back(), "「サイト」を保存しました。");
}

TEST(SaveRoutine, WhatIsSavedOpensToTheSameListsAsTheTemporaryData) {
    Saving s;
    s.saveTemporaryAs("site");
    SiteModel fromTemporary;
    ASSERT_TRUE(loadSiteData("_TemporaryData", fromTemporary, s.prompter).loaded());
    s.open("site");
    EXPECT_EQ(s.model.pages(), fromTemporary.pages());
    EXPECT_EQ(s.model.resources(), fromTemporary.resources());
    EXPECT_EQ(s.model.externalLinks, fromTemporary.externalLinks);
    EXPECT_EQ(s.model.errors, fromTemporary.errors);
    EXPECT_EQ(s.model.folderPaths.toVector(), fromTemporary.folderPaths.toVector());
    EXPECT_EQ(s.model.identity.startAddress, test::kSiteStart);
    EXPECT_EQ(s.model.identity.currentDataName, "site");
}

TEST(SaveRoutine, AfterAPageRefreshOverwriteRewritesOnlyThePageListAndTheIcons) {
    Saving s;
    const fs::path target = s.saveTemporaryAs("site");
    s.open("site");

    // Every file is dated an hour back, so a rewrite shows as a newer time; the .cvz bytes are
    // kept to prove the rest are untouched.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(target)) {
        fs::last_write_time(e.path(), past);
        if (e.path().extension() == ".cvz") before[e.path().filename().string()] = bytesOf(e.path());
    }
    PageEntry refreshed = s.model.pages()[1];
    refreshed.title = "更新後の題";
    ASSERT_TRUE(s.model.replacePage(1, refreshed));
    // Only Change::Pages is logged, which limits the overwrite to the page list and the icons.
    s.log = {Change::Pages};
    ASSERT_TRUE(overwriteSave(s.ctx));

    // A successful overwrite clears the log.
    EXPECT_TRUE(s.log.empty());
    for (const auto& [file, bytes] : before) {
        const bool rewritten = file == "List.cvz" || file == "Icons.cvz";
        EXPECT_EQ(fs::last_write_time(target / file) > past, rewritten) << file;
        if (!rewritten) {
            EXPECT_EQ(bytesOf(target / file), bytes) << file;
        }
    }
    s.open("site");
    EXPECT_EQ(s.model.pages()[1].title, "更新後の題");
    EXPECT_EQ(s.prompter.texts().back(), "「site」のデータを更新しました。");
}

TEST(SaveRoutine, UnchangedSavedDataSavedUnderASecondNameAsksThenCopies) {
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        Saving s;
        const fs::path first = s.saveTemporaryAs("first");
        s.open("first");
        // url.tmp in the first folder must be copied to the second and stay in the first.
        test::writeFileBytes(first / "url.tmp", "queue");
        // The same setup runs once with No and once with Yes as the answer.
        s.prompter = ScriptedPrompter(ScriptedPrompter::answering(answer));

        const SaveAsResult r = saveAs(s.ctx, {"second", s.home.file("saved").string()});
        ASSERT_FALSE(s.prompter.asked.empty());
        EXPECT_EQ(s.prompter.asked.front().text, "「first」を現在のデータで置き換えますか？");
        const fs::path second = s.home.file("saved") / "second";
        if (answer == PromptAnswer::No) {
            EXPECT_EQ(r, SaveAsResult::Failed);
            EXPECT_FALSE(s.registry.find("second"));
            EXPECT_FALSE(fs::exists(second / "List.cvz"));
            continue;
        }
        ASSERT_EQ(r, SaveAsResult::Saved);
        for (const auto& e : fs::directory_iterator(first)) {
            // Nodes.cvz is left out of the byte comparison.
            if (e.path().extension() == ".cvz" && e.path().filename() != "Nodes.cvz") {
                EXPECT_EQ(bytesOf(second / e.path().filename()), bytesOf(e.path())) << e.path();
            }
        }
        EXPECT_TRUE(fs::exists(second / "second.exp"));
        // A saved folder's resume list is copied, not taken away.
        EXPECT_EQ(bytesOf(second / "url.tmp"), "queue");
        EXPECT_TRUE(fs::exists(first / "url.tmp"));
        EXPECT_EQ(s.registry.list().front().name, "second");
    }
}

TEST(SaveRoutine, ResumeFilesOfTheProgramFolderMoveIntoTheSavedFolder) {
    Saving s;
    // url.tmp and TMP_ in the program folder go with the run being saved, and are moved rather
    // than copied.
    test::writeFileBytes(s.home.file("url.tmp"), "left");
    fs::create_directories(s.home.file("TMP_"));
    test::writeFileBytes(s.home.file("TMP_") / "part", "x");
    const fs::path target = s.saveTemporaryAs("site");
    EXPECT_EQ(bytesOf(target / "url.tmp"), "left");
    EXPECT_EQ(bytesOf(target / "TMP_" / "part"), "x");
    EXPECT_FALSE(fs::exists(s.home.file("url.tmp")));
    EXPECT_FALSE(fs::exists(s.home.file("TMP_")));
}

TEST(SaveRoutine, AFullSaveOverOlderDataLeavesNoListOfTheOlderRun) {
    Saving s;
    const fs::path target = s.home.file("saved") / "site";
    fs::create_directories(target);
    // Lists an older run left in the folder, compressed, including a List.cvx.
    for (auto f : {"Rqsts.cvz", "Chkd.cvz", "Redirect.cvz", "Nodes.cvz", "Search.cvz", "List.cvx"})
        compressBytesToFile("stale\r\n", target / f);
    // The run was started from that saved data.
    s.registry.put("site", target.string(), true);
    IniFile(s.temp() / datafile::kDescription).write({{"site_data", "data_name", "site"}});
    s.model.identity = {};
    s.model.identity.currentDataName = "site";
    s.model.identity.currentDataFolder = target.string() + "/";
    s.model.identity.temporary = true;  // a crawl of saved data just ended
    // A crawl change makes this a full save, which must clear the older run's files as it writes.
    s.log = {Change::Crawl};
    ASSERT_TRUE(overwriteSave(s.ctx));
    for (auto f : {"Rqsts.cvz", "Chkd.cvz", "Redirect.cvz", "Nodes.cvz", "Search.cvz", "List.cvx"})
        EXPECT_FALSE(fs::exists(target / f)) << f;
    EXPECT_TRUE(fs::exists(target / "List.cvz"));
}

// A later run of saved data is overwritten into the saved data's folder,
// wherever the open data was read from and wherever it last knew the
// folder to be; the temporary folder is never registered.
TEST(SaveRoutine, OverwritingTheLastRunOfSavedDataWritesItsRegisteredFolder) {
    // Three ways the model can know the saved data: loaded from the temporary folder, set directly
    // after a crawl, or set directly with the folder moved afterwards.
    enum class Open { Reopened, CrawlEnded, MovedSince };
    struct Case {
        const char* name;
        Open open;
    };
    const Case cases[] = {
        {"reopened from the temporary folder", Open::Reopened},
        {"its crawl just ended", Open::CrawlEnded},
        {"the saved data moved since", Open::MovedSince},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saving s;
        fs::path folder = s.saveTemporaryAs("site");
        // A new run of the saved data's site, as a crawl started from it leaves it.
        fs::remove_all(s.temp());
        test::writeFinishedRun(s.home.path(), 5);
        IniFile(s.temp() / datafile::kDescription)
            .write({{"site_data", "data_name", "site"},
                    {"site_data", "data_path", folder.string()},
                    {"site_data", "registered", "0"}});
        s.model = SiteModel();
        s.log.clear();
        if (c.open == Open::Reopened) {
            ASSERT_TRUE(loadSiteData("_TemporaryData", s.model, s.prompter).loaded());
        } else {
            s.model.identity.temporary = true;
            s.model.identity.currentDataName = "site";
            s.model.identity.currentDataUrl = test::kSiteStart;
            s.model.identity.currentDataFolder = folder.string() + "/";
            s.log = {Change::Crawl};
        }
        if (c.open == Open::MovedSince) {
            fs::create_directories(s.home.file("elsewhere"));
            // After the move, the model and the description still hold the old folder, yet the
            // save must go to the new one.
            ASSERT_TRUE(moveSavedData(s.registry, "site", s.home.file("elsewhere"), s.prompter).changed);
            folder = s.home.file("elsewhere") / "site";
        }

        ASSERT_TRUE(overwriteSave(s.ctx)) << s.prompter.texts().back();
        EXPECT_EQ(s.prompter.texts().back(), "「site」のデータを更新しました。");
        EXPECT_EQ(s.registry.folderOf("site"), folder);
        EXPECT_EQ(s.registry.list().size(), 1u);
        // The folder now holds the new run's five-page list.
        EXPECT_EQ(expandFile(folder / "List.cvz"), bytesOf(s.temp() / "List.cvx"));
        EXPECT_EQ(IniFile(folder / "site.exp").readString("site_data", "data_path"), folder.string());
        IniFile temporary(s.temp() / datafile::kDescription);
        EXPECT_EQ(temporary.readString("site_data", "registered"), "1");
        EXPECT_EQ(temporary.readString("site_data", "data_path"), folder.string());
        // No site.exp is left in the temporary folder, which is never registered as saved data.
        EXPECT_FALSE(fs::exists(s.temp() / "site.exp"));
        EXPECT_EQ(s.model.identity.currentDataFolder, folder.string() + "/");
        EXPECT_FALSE(s.model.identity.temporary);
    }
}

// Which saved data the last run belongs to, by its description and the
// addresses the saved data start at.
TEST(SaveRoutine, TheSavedDataOfTheLastRun) {
    using Status = LastRunOwner::Status;
    struct Case {
        const char* name;
        std::string dataName;  // in the run's description
        std::vector<std::pair<std::string, std::string>> saved;  // name, start address
        Status status;
        std::string owner;
    };
    const std::string here = test::kSiteStart;
    const std::string other = "http://other.example/";
    // A named run is found by its name without case. An unnamed one is found by its start address
    // only when one entry starts there; two entries there give Several.
    const Case cases[] = {
        {"named and registered", "Site", {{"x", here}, {"site", other}}, Status::Found, "site"},
        {"named but gone", "gone", {{"x", here}}, Status::None, ""},
        {"the only one at its address", "", {{"x", other}, {"y", here}}, Status::Found, "y"},
        {"two at its address", "", {{"x", here}, {"y", here}}, Status::Several, ""},
        {"none at its address", "", {{"x", other}}, Status::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saving s;
        for (const auto& [name, url] : c.saved) {
            // Entries get folders under home that are never created; only the registry is
            // consulted.
            s.registry.put(name, s.home.file(name).string(), false);
            s.registry.writeDescription(name, {{"URL", url}});
        }
        IniFile(s.temp() / datafile::kDescription).write({{"site_data", "data_name", c.dataName}});
        const LastRunOwner owner = findLastRunOwner(s.registry);
        EXPECT_EQ(owner.status, c.status);
        // Entry fields are checked only when an owner was found.
        if (c.status != Status::Found) continue;
        EXPECT_EQ(owner.entry.name, c.owner);
        EXPECT_EQ(owner.entry.folder, s.home.file(c.owner).string());
    }
    Saving s;
    // With no temporary folder, there is no run at all.
    fs::remove_all(s.temp());
    EXPECT_EQ(findLastRunOwner(s.registry).status, Status::NoRun);
}

// What the last run's data cannot be overwritten into: nothing is written
// or registered, and the user is told.
TEST(SaveRoutine, LastRunWithoutItsSavedDataIsNotOverwritten) {
    struct Case {
        const char* name;
        std::string dataName;  // in the run's description and the open data
        std::vector<std::string> savedAtItsAddress;
    };
    const Case cases[] = {
        {"its saved data was deleted", "gone", {}},
        {"several saved data start at its address", "", {"one", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saving s;
        for (const auto& name : c.savedAtItsAddress) {
            // Each saved copy starts from an empty identity marked temporary, so saveAs treats it
            // as new temporary data.
            s.model.identity = {};
            s.model.identity.temporary = true;
            s.saveTemporaryAs(name);
        }
        IniFile(s.temp() / datafile::kDescription)
            .write({{"site_data", "data_name", c.dataName}, {"site_data", "registered", "0"}});
        const auto before = s.registry.list();
        s.model = SiteModel();
        s.model.identity.temporary = true;
        s.model.identity.currentDataName = c.dataName;
        if (!c.dataName.empty())
            s.model.identity.currentDataFolder = (s.home.file("saved") / c.dataName).string() + "/";
        // Earlier save messages are cleared, so only the overwrite's messages are compared.
        s.prompter.asked.clear();

        std::string failure;
        EXPECT_FALSE(overwriteSave(s.ctx, &failure));
        EXPECT_FALSE(failure.empty());
        // The user gets one short message, while the failure string carries the reason.
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string>{"データを保存できませんでした。"});
        EXPECT_FALSE(fs::exists(s.home.file("saved") / "gone"));
        const auto after = s.registry.list();
        ASSERT_EQ(after.size(), before.size());
        // No entry's folder changed.
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].folder, before[i].folder);
    }
}

TEST(SaveRoutine, WithoutTheTemporaryFolderNothingIsRegistered) {
    Saving s;
    fs::remove_all(s.temp());
    // The missing folder is reported with its path, and neither an entry nor the save_data
    // directory is written.
    EXPECT_EQ(saveAs(s.ctx, {"site", s.home.file("saved").string()}), SaveAsResult::Failed);
    EXPECT_EQ(s.prompter.texts().back(),
              "データを保存できませんでした。: フォルダ " + s.temp().string() + " が見つかりません。");
    EXPECT_TRUE(s.registry.list().empty());
    EXPECT_FALSE(s.registry.ini().keyExists("directories", "save_data"));
}

// Save as: names the dialog sends back, with nothing written.
TEST(SaveAs, RefusedNamesWriteNothing) {
    struct Case {
        std::string name;
        std::string message;  // empty: the dialog just shows again
    };
    // An empty name asks again silently; reserved names compare without case; SITE clashes with
    // the saved site.
    const std::vector<Case> cases = {
        {"", ""},
        {"tmp_", "この名前は使用できません。"},
        {"_temporarydata", "この名前は使用できません。"},
        {"Html", "この名前は使用できません。"},
        {"SITE", "この名前は既に登録されています。別の名前を設定してください。"},
        {"a/b", "名前に「/」「\\」は使えません（フォルダ名になるため）。"},
        {"..", "名前に「.」「..」は使えません（フォルダ名になるため）。"},
        {"a\tb", "名前に制御文字は使えません。"},
        {"[x]", "名前に「[」「]」「=」は使えません（設定ファイルの項目名になるため）。"},
        {"options", "「options」は設定ファイルで使われている名前です。"},
    };
    Saving s;
    s.saveTemporaryAs("site");
    for (const auto& c : cases) {
        s.prompter.asked.clear();
        // Each refused name returns AskAgain, so the dialog reopens with its message.
        EXPECT_EQ(saveAs(s.ctx, {c.name, s.home.file("other").string()}), SaveAsResult::AskAgain) << c.name;
        EXPECT_EQ(s.prompter.asked.empty() ? "" : s.prompter.asked.back().text, c.message) << c.name;
    }
    // The other folder was never created, so nothing was written for any case.
    EXPECT_FALSE(fs::exists(s.home.file("other")));
    EXPECT_EQ(s.registry.list().size(), 1u);
}

TEST(SaveAs, AnEmptyFolderShowsTheDialogAgain) {
    Saving s;
    // An empty folder asks again without registering anything.
    EXPECT_EQ(saveAs(s.ctx, {"site", ""}), SaveAsResult::AskAgain);
    EXPECT_TRUE(s.registry.list().empty());
}

TEST(FileTasks, EveryTaskRunsAndEachFailureIsReported) {
    // Six tasks, each marking done; those with i divisible by 3 (t0 and t3) then throw.
    std::vector<int> done(6, 0);
    std::vector<FileTask> tasks;
    for (int i = 0; i < 6; ++i)
        tasks.push_back({"t" + std::to_string(i), static_cast<std::uint64_t>(i), [&done, i] {
                             done[static_cast<std::size_t>(i)] = 1;
                             if (i % 3 == 0) throw Error("bad " + std::to_string(i));
                         }});
    std::vector<std::string> started;
    // The callback records each label as its task starts.
    auto failures = runFileTasks(tasks, [&](const std::string& l) { started.push_back(l); }, 2);
    EXPECT_EQ(done, std::vector<int>(6, 1));
    EXPECT_EQ(started.size(), 6u);
    EXPECT_EQ(started.front(), "t5");  // the largest first
    ASSERT_EQ(failures.size(), 2u);
    // Failures come back in task order, each with its message.
    EXPECT_EQ(failures[0].label, "t0");
    EXPECT_EQ(failures[1].message, "bad 3");
}

}  // namespace
}  // namespace corvane
