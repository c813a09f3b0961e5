/*
 * Tests the saved-data registry kept in CORVX.ini, together with the cleanup, reorder, rename,
 * move, import, delete and restore-menu commands run on it. The "saved data" section lists names
 * in display order with their folders, and each name also has a section of its own. Each test
 * builds a Registry, whose add writes a saved folder and registers it the way saving does. The
 * tests then check both the folders on disk and the INI contents. Prompts go to a
 * ScriptedPrompter, whose recorded texts are compared with the messages the user would see.
 */
#include <gtest/gtest.h>

#include "common/ini.h"
#include "sitedata/saved_data_cleanup.h"
#include "sitedata/saved_data_delete.h"
#include "sitedata/saved_data_fixture.h"
#include "sitedata/saved_data_import.h"
#include "sitedata/saved_data_list.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_rename.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"

// The registry in CORVX.ini and the list dialog's commands on it.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompter;
using test::TempHome;

// One throwaway home with its INI file and a prompter; members are built in declaration order, so
// home exists before registry takes its paths.
struct Registry {
    TempHome home;
    SavedDataRegistry registry{home.file("CORVX.ini"), home.path()};
    ScriptedPrompter prompter;

    // A saved folder as saving leaves it, registered at the end of the list.
    fs::path add(const std::string& name, bool withData = true) {
        // Every saved folder made here lives under <home>/saved/<name>.
        const fs::path folder = home.file("saved") / name;
        fs::create_directories(folder);
        if (withData) {
            // List.cvz and <name>.exp mark the folder as holding saved data; without them the
            // folder is bare, which cleanup treats differently.
            test::writeFileBytes(folder / "List.cvz", "x");
            test::writeFileBytes(folder / (name + ".exp"), "[site_data]\r\nURL=http://example.jp/\r\n");
        }
        // The order is read, extended and written back whole, so the new name lands last.
        auto list = registry.list();
        list.push_back({name, folder.string()});
        registry.writeOrder(list);
        // Each entry's URL ends in its own name, which lets tests tell sections apart after a
        // rename.
        registry.writeDescription(name, {{"URL", "http://example.jp/" + name}, {"data_path", folder.string()}});
        return folder;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : registry.list()) out.push_back(e.name);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST(RegistryCleanup, VanishedFoldersLeaveSilentlyAndKeptOnesGetTheirDescription) {
    Registry r;
    const fs::path kept = r.add("kept");
    const fs::path gone = r.add("gone");
    const fs::path bare = r.add("bare", false);
    // gone's folder vanishes while its entry stays, so cleanup has to drop the entry without a
    // prompt.
    fs::remove_all(gone);
    // The Update key is set only in the registry; cleanup must carry it into kept.exp.
    r.registry.ini().writeString("kept", "Update", "2024/01/02 03:04:05");

    CleanupResult result = cleanUpRegistry(r.registry);
    EXPECT_EQ(r.names(), (Names{"kept", "bare"}));
    EXPECT_EQ(result.removed, Names{"gone"});
    EXPECT_FALSE(r.registry.ini().sectionExists("gone"));
    EXPECT_EQ(IniFile(kept / "kept.exp").readString("site_data", "Update"), "2024/01/02 03:04:05");
    // A folder without saved data in it is listed but gets no file planted.
    EXPECT_FALSE(fs::exists(bare / "bare.exp"));
}

TEST(RegistryCleanup, AnEntryWithoutDataPathUsesItsListedFolder) {
    Registry r;
    const fs::path folder = r.home.file("elsewhere");
    fs::create_directories(folder);
    // An entry written straight into the list section, with no section of its own and so no
    // data_path.
    r.registry.ini().writeString("saved data", "old", folder.string());
    cleanUpRegistry(r.registry);
    EXPECT_EQ(r.registry.folderOf("old"), folder);
    EXPECT_EQ(r.names(), Names{"old"});
}

TEST(Registry, ReorderMovesOneEntryAndRewritesTheSection) {
    struct Case {
        std::string name;
        std::size_t position;
        Names order;
    };
    // Each case reorders a, b, c. "A" matches a without case and moves it to the end, giving b, c,
    // a. Position 99 also lands at the end. Moving b to 1 leaves the order unchanged.
    for (const auto& c : std::vector<Case>{{"c", 0, {"c", "a", "b"}},
                                           {"A", 2, {"b", "c", "a"}},
                                           {"a", 99, {"b", "c", "a"}},
                                           {"b", 1, {"a", "b", "c"}}}) {
        Registry r;
        for (auto n : {"a", "b", "c"}) r.add(n);
        EXPECT_TRUE(r.registry.reorder(c.name, c.position));
        EXPECT_EQ(r.names(), c.order) << c.name;
        // The key order of the section itself must match the listed order, not only the list read
        // back.
        EXPECT_EQ(r.registry.ini().keys("saved data"), c.order) << c.name;
    }
    Registry r;
    EXPECT_FALSE(r.registry.reorder("none", 0));
}

TEST(Rename, TheFolderTheDescriptionAndTheSectionTakeTheNewNameInPlace) {
    Registry r;
    r.add("a");
    const fs::path old = r.add("b");
    r.add("c");
    DataIdentity open;
    open.currentDataName = "b";
    // The open data's folder carries a trailing slash, and must still carry one after the rename.
    open.currentDataFolder = old.string() + "/";

    // Passing the open identity lets the rename update its name and folder in place.
    ASSERT_TRUE(renameSavedData(r.registry, "b", "新しい", r.prompter, &open).changed);
    const fs::path now = r.home.file("saved") / "新しい";
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(now / "新しい.exp"));
    EXPECT_EQ(r.names(), (Names{"a", "新しい", "c"}));
    EXPECT_FALSE(r.registry.ini().sectionExists("b"));
    EXPECT_EQ(r.registry.ini().readString("新しい", "URL"), "http://example.jp/b");
    EXPECT_EQ(r.registry.ini().readString("新しい", "data_path"), now.string());
    EXPECT_EQ(open.currentDataName, "新しい");
    EXPECT_EQ(open.currentDataFolder, now.string() + "/");
}

TEST(Rename, AChangeOfCaseKeepsTheSection) {
    Registry r;
    r.add("site");
    ASSERT_TRUE(renameSavedData(r.registry, "site", "Site", r.prompter).changed);
    EXPECT_EQ(r.names(), Names{"Site"});
    EXPECT_EQ(r.registry.ini().readString("Site", "URL"), "http://example.jp/site");
    // A change of case renames the section rather than leaving the old one beside it, so only two
    // sections remain.
    EXPECT_EQ(r.registry.ini().sections().size(), 2u);  // "saved data" and "Site"
}

TEST(Rename, RefusalsLeaveEverythingAsItWas) {
    struct Case {
        std::string newName;
        std::string message;   // shown through the prompter
        bool disabled = false; // OK would have stayed disabled
    };
    // Empty and unchanged names only keep OK disabled, with no message; every other case shows a
    // message and changes nothing.
    const std::vector<Case> cases = {
        {"", "", true},
        {"b", "", true},
        {"x:y", "ファイル名には次の文字は使えません：\n　　　　　　:　\\　?　*　<　>　\"　|"},
        {"..", "名前に「.」「..」は使えません（フォルダ名になるため）。"},
        {"a=b", "名前に「[」「]」「=」は使えません（設定ファイルの項目名になるため）。"},
        {"TMP_", "この名前は使用できません。"},
        {"A", "「A」は既に登録済みのデータ名です。別の名前を使用して下さい。"},          // another entry
        {"folder", "「folder」は既に登録済みのデータ名です。別の名前を使用して下さい。"},  // a folder
    };
    for (const auto& c : cases) {
        Registry r;
        r.add("a");
        const fs::path b = r.add("b");
        // A folder named folder beside the saved ones, with no entry, still blocks a rename to
        // that name.
        fs::create_directories(r.home.file("saved") / "folder");
        ChangeOutcome out = renameSavedData(r.registry, "b", c.newName, r.prompter);
        EXPECT_FALSE(out.changed) << c.newName;
        EXPECT_EQ(!out.disabledReason.empty(), c.disabled) << c.newName;
        // When no prompt was shown, the message compares as empty.
        EXPECT_EQ(r.prompter.asked.empty() ? "" : r.prompter.asked.back().text, c.message) << c.newName;
        EXPECT_TRUE(fs::exists(b / "b.exp")) << c.newName;
        EXPECT_EQ(r.names(), (Names{"a", "b"})) << c.newName;
    }
}

TEST(Move, TheFolderGoesToTheNewParentAndTheEntryFollows) {
    Registry r;
    const fs::path old = r.add("site");
    const fs::path parent = r.home.file("other");
    fs::create_directories(parent);
    ASSERT_TRUE(moveSavedData(r.registry, "site", parent, r.prompter).changed);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(parent / "site" / "site.exp"));
    EXPECT_EQ(r.registry.folderOf("site"), parent / "site");
    EXPECT_EQ(r.registry.ini().readString("saved data", "site"), (parent / "site").string());
    EXPECT_EQ(r.prompter.texts().back(), "保存先を変更しました");

    // An occupied target and the folder itself as parent are refused.
    fs::create_directories(r.home.file("full") / "site");
    // <home>/full already contains a site folder, so the move is refused with a reason.
    EXPECT_EQ(moveSavedData(r.registry, "site", r.home.file("full"), r.prompter).disabledReason,
              "既に登録済みです。別のディレクトリを選択して下さい。");
    // Moving into its own folder is refused, and the earlier move's result stays in place.
    EXPECT_FALSE(moveSavedData(r.registry, "site", parent / "site", r.prompter).changed);
    EXPECT_TRUE(fs::exists(parent / "site" / "site.exp"));
}

TEST(Import, RefusedDescriptionFilesRegisterNothing) {
    struct Case {
        std::string file;
        std::string content;
        std::string message;
    };
    const std::string valid = "[site_data]\r\nURL=http://example.jp/\r\n";
    // Each refused file name comes with a valid [site_data] body, so only the name causes the
    // refusal; SITE clashes with site without case.
    const std::vector<Case> cases = {
        {"_TemporaryData.exp", valid, "「_TemporaryData」はバックアップ専用です。登録できません。"},
        {"SITE.exp", valid, "「SITE」はすでに登録済みです。別のデータを選ぶか、データ名を変更してください。"},
        {"a=b.exp", valid, "名前に「[」「]」「=」は使えません（設定ファイルの項目名になるため）。"},
        {"html.exp", valid, "この名前は使用できません。"},
    };
    for (const auto& c : cases) {
        Registry r;
        r.add("site");
        const fs::path dir = r.home.file("copied");
        fs::create_directories(dir);
        test::writeFileBytes(dir / c.file, c.content);
        EXPECT_FALSE(importSavedData(r.registry, dir / c.file, r.prompter)) << c.file;
        EXPECT_EQ(r.prompter.texts().back(), c.message) << c.file;
        EXPECT_EQ(r.names(), Names{"site"}) << c.file;
    }
    Registry r;
    // A file with no site_data section, and a file that does not exist, both fail without adding
    // an entry.
    test::writeFileBytes(r.home.file("empty.exp"), "[other]\r\nURL=x\r\n");
    EXPECT_FALSE(importSavedData(r.registry, r.home.file("empty.exp"), r.prompter));
    EXPECT_FALSE(importSavedData(r.registry, r.home.file("missing.exp"), r.prompter));
    EXPECT_TRUE(r.names().empty());
}

TEST(Import, AFolderThatAnotherEntryUsesIsRefused) {
    Registry r;
    const fs::path site = r.add("site");
    // link resolves to the site folder, so a path through it names the same folder by another
    // route.
    fs::create_symlink(site, r.home.file("link"));
    // The folder itself, and the same through a link: an alias whose
    // deletion would take the entry's files with it.
    for (const fs::path& file : {site / "alias.exp", r.home.file("link") / "alias.exp"}) {
        SCOPED_TRACE(file.string());
        // The file is always written inside site; the second path reaches it through the link.
        test::writeFileBytes(site / "alias.exp", "[site_data]\r\nURL=http://example.jp/\r\n");
        ASSERT_FALSE(importSavedData(r.registry, file, r.prompter));
        // The message shows the folder as given, made absolute and normalised, not the link's
        // target.
        const std::string folder = folderText(fs::absolute(file).lexically_normal().parent_path());
        EXPECT_EQ(r.prompter.texts().back(),
                  "フォルダ“" + folder + "”は登録済みの「site」のデータが使用しています。別のフォルダを選んでください。");
        EXPECT_EQ(r.prompter.asked.back().caption, "登録済みです");
        EXPECT_EQ(r.names(), Names{"site"});
        EXPECT_FALSE(r.registry.ini().sectionExists("alias"));
    }
}

TEST(Import, TheFilesKeysBecomeTheSectionAndTheNameGoesToTheTop) {
    Registry r;
    r.add("first");
    const fs::path dir = r.home.file("from another machine");
    fs::create_directories(dir);
    test::writeFileBytes(dir / "copied.exp",
                         "[site_data]\r\nURL=http://example.jp/\r\ndata_path=C:\\old\r\nUpdate=2020/01/01 00:00:00\r\n");
    ASSERT_TRUE(importSavedData(r.registry, dir / "copied.exp", r.prompter));
    EXPECT_EQ(r.names(), (Names{"copied", "first"}));
    // data_path is taken from where the file was found, not from the value inside it; other keys
    // such as Update are kept.
    EXPECT_EQ(r.registry.ini().readString("copied", "data_path"), dir.string());
    EXPECT_EQ(r.registry.ini().readString("copied", "Update"), "2020/01/01 00:00:00");
    // The imported entry sits first, and its details count it as exportable.
    EXPECT_TRUE(savedDataDetails(r.registry, r.registry.list().front()).exportable);
}

TEST(Delete, AnEntryPointingAtAFolderWithoutItsDescriptionDeletesNothing) {
    Registry r;
    // A hand-edited entry naming someone's folder.
    const fs::path precious = r.home.file("documents");
    fs::create_directories(precious);
    test::writeFileBytes(precious / "List.cvz", "mine");
    test::writeFileBytes(precious / "letter.txt", "mine");
    // An entry with a folder but no section, pointing at a folder that holds List.cvz but no
    // site.exp.
    r.registry.writeOrder({{"site", precious.string()}});

    DeleteOutcome out = deleteSavedData(r.registry, {"site"}, r.prompter);
    EXPECT_TRUE(out.deleted.empty());
    EXPECT_EQ(out.refused, Names{"site"});
    EXPECT_TRUE(fs::exists(precious / "List.cvz"));
    EXPECT_TRUE(fs::exists(precious / "letter.txt"));
    EXPECT_EQ(r.names(), Names{"site"});
    // The refusal message names the description file that was looked for.
    EXPECT_NE(r.prompter.texts().back().find("site.exp"), std::string::npos);
}

TEST(Delete, TheProgramFolderAndItsParentsAreNeverDeleted) {
    Registry r;
    test::writeFileBytes(r.home.file("site.exp"), "");
    // The entry names the program folder itself, which does hold site.exp, and still nothing is
    // deleted.
    r.registry.writeOrder({{"site", r.home.path().string()}});
    EXPECT_TRUE(deleteSavedData(r.registry, {"site"}, r.prompter).deleted.empty());
    EXPECT_TRUE(fs::exists(r.home.file("site.exp")));
}

TEST(Delete, TwoAdjacentEntriesGoWithTheirFolders) {
    Registry r;
    r.add("a");
    const fs::path b = r.add("b");
    const fs::path c = r.add("c");
    r.add("d");
    // Resume leftovers in c must not keep the folder from being removed.
    fs::create_directories(c / "TMP_");
    test::writeFileBytes(c / "url.tmp", "q");
    DeleteOutcome out = deleteSavedData(r.registry, {"b", "c"}, r.prompter);
    EXPECT_EQ(out.deleted, (Names{"b", "c"}));
    // Two names get one question in the plural form.
    EXPECT_EQ(r.prompter.asked.front().text, "これらのフォルダとフォルダ内のすべてのファイルを削除してもよろしいですか?");
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(c));
    EXPECT_EQ(r.names(), (Names{"a", "d"}));
    EXPECT_FALSE(r.registry.ini().sectionExists("b"));
}

TEST(Delete, OtherFilesKeepTheFolderAndNoKeepsEverything) {
    Registry r;
    const fs::path folder = r.add("site");
    test::writeFileBytes(folder / "notes.txt", "keep");
    // The prompt is answered No, which reports declined and keeps every file.
    r.prompter = ScriptedPrompter(ScriptedPrompter::answering(PromptAnswer::No));
    EXPECT_TRUE(deleteSavedData(r.registry, {"site"}, r.prompter).declined);
    EXPECT_TRUE(fs::exists(folder / "List.cvz"));
    EXPECT_EQ(r.prompter.asked.front().text,
              "フォルダ「site」とフォルダ内のすべてのファイルを削除してもよろしいですか?");

    r.prompter = ScriptedPrompter(ScriptedPrompter::answering(PromptAnswer::Yes));
    EXPECT_EQ(deleteSavedData(r.registry, {"site"}, r.prompter).deleted, Names{"site"});
    EXPECT_FALSE(fs::exists(folder / "List.cvz"));
    EXPECT_FALSE(fs::exists(folder / "site.exp"));
    // notes.txt is not saved data, so the folder stays with it while the data files and the entry
    // go.
    EXPECT_EQ(test::readFileBytes(folder / "notes.txt"), "keep");
    EXPECT_TRUE(r.names().empty());
}

TEST(RestoreMenu, TheLastRunComesFirstAndTheOpenDataIsChecked) {
    Registry r;
    r.add("a");
    r.add("b");
    // Without a finished run, the menu holds the list item, a separator and one item per entry.
    EXPECT_EQ(restoreMenu(r.registry, "").size(), 4u);  // list, separator, a, b
    test::writeFinishedRun(r.home.path());
    // The run adds a last-run item and its separator; "B" checks the b entry regardless of case.
    auto items = restoreMenu(r.registry, "B");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[1].kind, RestoreItem::Kind::LastRun);
    // The hint joins the run's date and its start address with a CRLF.
    EXPECT_EQ(items[1].hint, "実施日時:2023/03/15 18:00:00\r\n開始アドレス： http://example.jp/");
    EXPECT_EQ(items[2].kind, RestoreItem::Kind::Separator);
    EXPECT_FALSE(items[3].checked);
    EXPECT_TRUE(items[4].checked);
    EXPECT_EQ(items[4].hint, "http://example.jp/b");
}

}  // namespace
}  // namespace corvane
