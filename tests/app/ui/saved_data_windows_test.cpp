#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <deque>
#include <fstream>
#include <QFileDialog>
#include <QToolBar>
#include <functional>
#include <thread>

#include "app/ui/main_window.h"
#include "views/page_lists.h"
#include "views/ui/list_models.h"
#include "app/ui/saved_data_windows.h"
#include "common/ini.h"
#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_fixture.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_save_as.h"
#include "support/http_test_server.h"
#include "support/scripted_prompter.h"
#include "support/temp_home.h"

using namespace corvane;

namespace {

// Each time a save form comes up, the next step fills or cancels it; the
// names it was prefilled with are kept.
struct SaveFormScript {
    std::deque<QString> names;  // empty text: cancel
    QStringList prefills;
    void arm() {
        QTimer::singleShot(20, [this] {
            auto* form = qobject_cast<SaveDataDialog*>(QApplication::activeModalWidget());
            if (!form) return arm();
            prefills << form->name();
            const QString name = names.empty() ? QString() : names.front();
            if (!names.empty()) names.pop_front();
            if (name.isEmpty()) {
                form->reject();
                return;
            }
            form->nameEdit()->setText(name);
            form->accept();
            // A refused name brings the form back; a script that is done stops
            // polling, since it may not outlive its test.
            if (!names.empty()) arm();
        });
    }
};

void serveSite(test::LocalHttpServer& server) {
    server.server().Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>top: a/b</title></head><body><a href=\"p1.html\">1</a>"
                        "<a href=\"p2.html\">2</a><a href=\"gone.html\">x</a></body></html>",
                        "text/html");
    });
    server.server().Get(R"(/p(\d)\.html)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><head><title>page " + std::string(req.matches[1]) + "</title></head></html>",
                        "text/html");
    });
    server.start();
}

std::unique_ptr<MainWindow> makeWindow(const test::TempHome& home, Prompter& prompter) {
    MainWindowOptions o;
    o.folder = home.path();
    o.prompter = &prompter;
    auto w = std::make_unique<MainWindow>(std::move(o));
    w->show();
    return w;
}

std::vector<std::string> registeredNames(MainWindow& w) {
    std::vector<std::string> names;
    for (const auto& e : w.registry().list()) names.push_back(e.name);
    return names;
}

const std::string& startPage(MainWindow& w) { return static_cast<TextBrowserWidget*>(w.startBrowser())->lastPage(); }

// The restore menu's entry with this caption, as the menu is when it drops down.
QAction* restoreMenuItem(MainWindow& w, const QString& caption) {
    QMenu* menu = w.restoreButton()->menu();
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

const QString kLastRunItem = QStringLiteral("最後に探査を実行した未登録のサイトデータ(&L)");

// A site whose pages answer slowly enough to stop a crawl of it midway.
void serveSlowSite(test::LocalHttpServer& server) {
    server.server().Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
        std::string body = "<html><head><title>top</title></head><body>";
        for (int i = 0; i < 12; ++i) body += "<a href=\"s" + std::to_string(i) + ".html\">p</a>\n";
        res.set_content(body + "</body></html>", "text/html");
    });
    server.server().Get(R"(/s(\d+)\.html)", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        res.set_content("<html><head><title>slow</title></head></html>", "text/html");
    });
    server.start();
}

// Crawls the slow site and stops after a few pages: the rows shown then, or
// 0 when the run did not stop in time.
int crawlAndStop(MainWindow& w, const test::LocalHttpServer& server, QSignalSpy& ended) {
    w.addressBox()->setEditText(QString::fromStdString(server.url("/index.html")));
    w.startCrawl();
    if (!QTest::qWaitFor([&] { return w.listModel(ListTab::Pages)->rowCount() >= 3; }, 20000)) return 0;
    w.stopOrResume();
    if (!QTest::qWaitFor([&] { return ended.count() == 1; }, 20000)) return 0;
    return w.listModel(ListTab::Pages)->rowCount();
}

}  // namespace

class SavedDataWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // File dialogs as widgets, so that a test can fill them in.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void renamerOffersOnlyUsableTargets_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("note");  // a part of the text under the input
        QTest::newRow("empty name") << 0 << "" << false << "※登録名がフォルダ名として使用されます。";
        QTest::newRow("same name") << 0 << "Site" << false << "※登録名がフォルダ名として使用されます。";
        QTest::newRow("slash") << 0 << "a/b" << false << "ファイル名には次の文字は使えません";
        QTest::newRow("vertical bar") << 0 << "a|b" << false << "ファイル名には次の文字は使えません";
        QTest::newRow("folder exists") << 0 << "Other" << false << "既に登録済みのデータ名です。";
        QTest::newRow("new name") << 0 << "新しい名前" << true << "上記の名前に変更しますか？";
        QTest::newRow("same parent") << 1 << "" << false << "既に登録済みです。";
        QTest::newRow("new parent") << 1 << "moved" << true << "上記のディレクトリに変更しますか？";
        QTest::newRow("no parent") << 1 << "-" << false << "ディレクトリ（青字の部分）を変更します。";
    }
    void renamerOffersOnlyUsableTargets() {
        QFETCH(int, page);
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(QString, note);
        test::TempHome home;
        std::filesystem::create_directories(home.path() / "Site");
        std::filesystem::create_directories(home.path() / "Other");
        std::filesystem::create_directories(home.path() / "moved");
        std::ofstream(home.path() / "Site" / "Site.exp") << "[site_data]\r\nURL=http://example.test/\r\n";
        SavedDataRegistry registry(home.file("CORVX.ini"), home.path());
        registry.put("Site", (home.path() / "Site").string(), true);
        test::ScriptedPrompter prompter;
        DataIdentity open;
        RenameDataDialog renamer(registry, "Site", prompter, &open);
        renamer.pages()->setCurrentIndex(page);
        if (page == 0) {
            renamer.nameEdit()->setText(input);
        } else {
            // Empty: the folder it is in now; "-": nothing chosen.
            const QString parent = input.isEmpty() ? QString::fromStdString(home.path().string())
                                   : input == "-" ? QString()
                                                  : QString::fromStdString((home.path() / input.toStdString()).string());
            renamer.parentEdit()->setText(parent);
        }
        QCOMPARE(renamer.okButton()->isEnabled(), ok);
        QVERIFY2(renamer.noteText().contains(note), qPrintable(renamer.noteText()));
        if (!ok) return;
        renamer.okButton()->click();
        QVERIFY2(renamer.result() == QDialog::Accepted,
                 prompter.asked.empty() ? "" : prompter.asked.back().text.c_str());
        const auto entry = registry.find(renamer.resultName());
        QVERIFY(entry.has_value());
        QVERIFY(std::filesystem::is_directory(entry->folder));
        QVERIFY(!std::filesystem::exists(home.path() / "Site"));
        if (page == 1) QVERIFY(prompter.sawCaption("登録データの変更"));
    }

    // A hand-edited entry named like a section of the settings is not
    // changed; the user is told why instead of an OK that does nothing.
    void renamerExplainsARefusalOfTheEngine() {
        test::TempHome home;
        std::filesystem::create_directories(home.path() / "Data");
        SavedDataRegistry registry(home.file("CORVX.ini"), home.path());
        registry.put("Data", (home.path() / "Data").string(), true);
        test::ScriptedPrompter prompter;
        RenameDataDialog renamer(registry, "Data", prompter, nullptr);
        renamer.nameEdit()->setText(QStringLiteral("New"));
        QVERIFY(renamer.okButton()->isEnabled());
        renamer.okButton()->click();
        QCOMPARE(renamer.result(), int(QDialog::Rejected));
        QCOMPARE(prompter.asked.size(), size_t(1));
        QCOMPARE(prompter.asked[0].caption, std::string("警告"));
        QVERIFY(std::filesystem::exists(home.path() / "Data"));
        QVERIFY(registry.find("Data").has_value());
    }

    // Saved data of a stopped run offers the resume once opened, and the
    // resume fetches what the stop left.
    void openedStoppedRunCanBeResumed() {
        test::TempHome home;
        test::LocalHttpServer server;
        serveSlowSite(server);
        test::ScriptedPrompter prompter;
        auto w = makeWindow(home, prompter);
        QSignalSpy ended(w.get(), &MainWindow::runEnded);
        const int stoppedAt = crawlAndStop(*w, server, ended);
        QVERIFY(stoppedAt > 0 && stoppedAt < 13);
        SaveFormScript script;
        script.names = {"Stopped"};
        script.arm();
        w->saveAsCommand();
        QCOMPARE(registeredNames(*w), std::vector<std::string>{"Stopped"});
        w.reset();

        w = makeWindow(home, prompter);
        QVERIFY(w->openSavedData("Stopped"));
        QCOMPARE(w->listModel(ListTab::Pages)->rowCount(), stoppedAt);
        QVERIFY(w->stopAction()->isEnabled());
        QCOMPARE(w->stopAction()->text(), QStringLiteral("再開"));
        QSignalSpy resumed(w.get(), &MainWindow::runEnded);
        w->stopOrResume();
        QTRY_COMPARE_WITH_TIMEOUT(resumed.count(), 1, 30000);
        QCOMPARE(w->listModel(ListTab::Pages)->rowCount(), 13);  // the index and the twelve
    }

    // The last run of saved data, reopened and overwritten, updates the
    // saved data's own folder, which stays registered.
    void overwritingTheReopenedLastRunUpdatesItsSavedData() {
        test::TempHome home;
        test::writeFinishedRun(home.path());
        test::ScriptedPrompter prompter;
        {
            SiteModel model;
            model.identity.temporary = true;
            ChangeSet log;
            SaveContext ctx(home.path(), model, log, prompter);
            QCOMPARE(saveAs(ctx, {"Site", home.file("saved").string()}), SaveAsResult::Saved);
        }
        const std::filesystem::path saved = home.file("saved") / "Site";
        const std::filesystem::path temporary = home.path() / datafile::kTemporaryFolder;
        // A later crawl of the saved site, not saved yet.
        std::filesystem::remove_all(temporary);
        test::writeFinishedRun(home.path(), 5);
        IniFile(temporary / datafile::kDescription)
            .write({{"site_data", "data_name", "Site"},
                    {"site_data", "data_path", saved.string()},
                    {"site_data", "registered", "0"}});

        auto w = makeWindow(home, prompter);
        QAction* lastRun = restoreMenuItem(*w, kLastRunItem);
        QVERIFY(lastRun);
        lastRun->trigger();
        QCOMPARE(w->listModel(ListTab::Pages)->rowCount(), 5);
        QVERIFY(w->overwriteAction()->isEnabled());
        prompter.asked.clear();
        w->overwriteAction()->trigger();

        QCOMPARE(prompter.texts(), std::vector<std::string>{"「Site」のデータを更新しました。"});
        QCOMPARE(w->registry().folderOf("Site"), saved);
        QCOMPARE(expandFile(saved / "List.cvz"), test::readFileBytes(temporary / "List.cvx"));
        QVERIFY(!std::filesystem::exists(temporary / "Site.exp"));
        QCOMPARE(w->model().identity.currentDataFolder, saved.string() + "/");
        QVERIFY(!w->overwriteAction()->isEnabled());
    }

    // A crawl stopped and never saved is reopened after a restart, from the
    // restore menu or the start page, and resumed to its end.
    void stoppedRunIsResumedAfterARestart_data() {
        QTest::addColumn<bool>("fromStartPage");
        QTest::newRow("restore menu") << false;
        QTest::newRow("start page link") << true;
    }
    void stoppedRunIsResumedAfterARestart() {
        QFETCH(bool, fromStartPage);
        test::TempHome home;
        test::LocalHttpServer server;
        serveSlowSite(server);
        test::ScriptedPrompter prompter;
        auto w = makeWindow(home, prompter);
        QSignalSpy ended(w.get(), &MainWindow::runEnded);
        const int stoppedAt = crawlAndStop(*w, server, ended);
        QVERIFY(stoppedAt > 0 && stoppedAt < 13);
        w.reset();

        prompter.asked.clear();
        w = makeWindow(home, prompter);
        if (fromStartPage) {
            QVERIFY(startPage(*w).find("CORVX00A") != std::string::npos);
            static_cast<TextBrowserWidget*>(w->startBrowser())->followLink("CORVX00A");
        } else {
            QAction* lastRun = restoreMenuItem(*w, kLastRunItem);
            QVERIFY(lastRun);
            lastRun->trigger();
        }
        QVERIFY2(prompter.asked.empty(), prompter.asked.empty() ? "" : prompter.asked[0].text.c_str());
        QCOMPARE(w->listModel(ListTab::Pages)->rowCount(), stoppedAt);
        QCOMPARE(w->stopAction()->text(), QStringLiteral("再開"));
        QVERIFY(w->stopAction()->isEnabled());
        QSignalSpy resumed(w.get(), &MainWindow::runEnded);
        w->stopOrResume();
        QTRY_COMPARE_WITH_TIMEOUT(resumed.count(), 1, 30000);
        QCOMPARE(w->listModel(ListTab::Pages)->rowCount(), 13);  // the index and the twelve
    }

    void savedDataFromCrawlToDeletion() {
        test::TempHome home;
        test::LocalHttpServer server;
        serveSite(server);
        test::ScriptedPrompter prompter;
        auto w = makeWindow(home, prompter);
        QVERIFY(!w->saveAsAction()->isEnabled());
        QVERIFY(!w->restoreButton()->isEnabled());

        QSignalSpy ended(w.get(), &MainWindow::runEnded);
        w->addressBox()->setEditText(QString::fromStdString(server.url("/index.html")));
        w->startCrawl();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        const int pages = w->listModel(ListTab::Pages)->rowCount();
        const int errors = w->listModel(ListTab::Errors)->rowCount();
        QVERIFY(pages >= 3);
        QVERIFY(errors >= 1);
        QVERIFY(w->saveAsAction()->isEnabled());
        QVERIFY(w->restoreButton()->isEnabled());  // the last run's data

        // The title prefills the name with its unusable characters replaced;
        // a name that differs only in case from a saved one asks again.
        SaveFormScript script;
        script.names = {"Site", "SITE", ""};
        script.arm();
        w->saveAsCommand();
        w->saveAsCommand();
        QCOMPARE(script.prefills.size(), 3);
        QCOMPARE(script.prefills[0], QStringLiteral("top_ a_b"));
        QVERIFY(prompter.sawCaption("保存成功"));
        QVERIFY(prompter.sawCaption("登録済み"));
        QCOMPARE(registeredNames(*w), std::vector<std::string>{"Site"});
        QVERIFY(std::filesystem::exists(home.path() / "Site" / "List.cvz"));
        QVERIFY(std::filesystem::exists(home.path() / "Site" / "Site.exp"));
        QCOMPARE(w->model().identity.currentDataName, std::string("Site"));
        QVERIFY(startPage(*w).find(">Site<") != std::string::npos);
        QVERIFY(w->changeLog().empty());
        QVERIFY(!w->overwriteAction()->isEnabled());

        // Saving the open data under a second name asks to copy it; meanwhile
        // the tool bars and the address bar take no input.
        std::vector<bool> barsEnabledWhileAsked;
        prompter.onAsk = [&](const PromptRequest& r) {
            if (r.text.find("置き換えますか") == std::string::npos) return;
            for (QToolBar* bar : w->findChildren<QToolBar*>()) barsEnabledWhileAsked.push_back(bar->isEnabled());
        };
        script.names = {"Second"};
        script.arm();
        w->saveAsCommand();
        prompter.onAsk = nullptr;
        QCOMPARE(registeredNames(*w), (std::vector<std::string>{"Second", "Site"}));
        QVERIFY(!barsEnabledWhileAsked.empty());
        for (bool enabled : barsEnabledWhileAsked) QVERIFY(!enabled);
        for (QToolBar* bar : w->findChildren<QToolBar*>()) QVERIFY(bar->isEnabled());

        // A new run of the open data's address offers overwriting it.
        w->startCrawl();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 20000);
        QVERIFY(w->changeLog().contains(Change::Crawl));
        QVERIFY(w->overwriteAction()->isEnabled());
        // Quitting now would lose what the run changed: the close asks first.
        prompter.asked.clear();
        prompter.script = {PromptAnswer::Cancel};
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(prompter.asked.size(), size_t(1));
        QCOMPARE(prompter.asked[0].text, std::string("「Second」のデータが更新されています。\n上書きしますか？"));
        prompter.asked.clear();
        w->overwriteAction()->trigger();
        QVERIFY(prompter.sawCaption("データ更新"));
        QVERIFY(w->changeLog().empty());
        QVERIFY(!w->overwriteAction()->isEnabled());
        w.reset();

        // A new window opens saved data from the start page's link and
        // fills its lists from it.
        prompter.asked.clear();
        w = makeWindow(home, prompter);
        QCOMPARE(w->listModel(ListTab::Pages)->rowCount(), 0);
        static_cast<TextBrowserWidget*>(w->startBrowser())->followLink("CORVX03XSitezzz");
        QCOMPARE(w->model().identity.currentDataName, std::string("Site"));
        QCOMPARE(w->listModel(ListTab::Pages)->rowCount(), pages);
        QCOMPARE(w->listModel(ListTab::Errors)->rowCount(), errors);
        QVERIFY(w->tabs()->isTabVisible(w->tabs()->indexOf(w->listTab(ListTab::Errors))));
        QVERIFY(w->addressBox()->currentText().contains(QStringLiteral("/index.html")));
        // The type column shows the content type, not the stored character-set code.
        QCOMPARE(w->listModel(ListTab::Pages)->text(0, pagecol::Type), QStringLiteral("text/html"));
        QVERIFY(w->progressText(0).startsWith(QStringLiteral("未検査")));
        QVERIFY(w->progressText(1).startsWith(QStringLiteral("検査済み")));
        QVERIFY(w->saveAsAction()->isEnabled());

        // The restore menu: the list command, the last run, a separator,
        // then the names in list order with the open one ticked.
        QMenu* menu = w->restoreButton()->menu();
        emit menu->aboutToShow();
        const auto actions = menu->actions();
        QCOMPARE(actions.size(), 5);
        QCOMPARE(actions[0]->text(), QStringLiteral("データリストを開く(&D)"));
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(actions[3]->text(), QStringLiteral("Second"));
        QVERIFY(!actions[3]->isChecked());
        QCOMPARE(actions[4]->text(), QStringLiteral("Site"));
        QVERIFY(actions[4]->isChecked());

        // The list dialog selects the open data and shows its details.
        w->showSavedList();
        SavedDataListWindow* list = w->savedList();
        QCOMPARE(list->list()->count(), 2);
        QCOMPARE(list->list()->currentItem()->text(), QStringLiteral("Site"));
        QVERIFY(list->details()->toPlainText().contains(QStringLiteral("このデータのエクスポート：　可能")));

        // Dropping an entry elsewhere rewrites the order, and the start page follows.
        QVERIFY(list->list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
        QCOMPARE(registeredNames(*w), (std::vector<std::string>{"Site", "Second"}));
        QVERIFY(startPage(*w).find(">Site<") < startPage(*w).find(">Second<"));

        // Renaming the open data: a forbidden character or the old name keeps
        // OK disabled; a new name renames the folder and the open data.
        list->list()->setCurrentRow(0);
        bool checked = false;
        QTimer::singleShot(50, [&] {
            auto* renamer = qobject_cast<RenameDataDialog*>(QApplication::activeModalWidget());
            if (!renamer) return;
            renamer->nameEdit()->setText(QStringLiteral("a:b"));
            const bool forbidden = !renamer->okButton()->isEnabled() &&
                                   renamer->noteText().startsWith(QStringLiteral("ファイル名には次の文字は使えません"));
            renamer->nameEdit()->setText(QStringLiteral("Site"));
            const bool same = !renamer->okButton()->isEnabled();
            renamer->nameEdit()->setText(QStringLiteral("Second"));  // that folder exists
            const bool taken = !renamer->okButton()->isEnabled();
            renamer->nameEdit()->setText(QStringLiteral("Renamed"));
            checked = forbidden && same && taken && renamer->okButton()->isEnabled();
            renamer->okButton()->click();
        });
        list->changeSelected();
        QVERIFY(checked);
        QCOMPARE(registeredNames(*w), (std::vector<std::string>{"Renamed", "Second"}));
        QVERIFY(std::filesystem::exists(home.path() / "Renamed" / "List.cvz"));
        QVERIFY(!std::filesystem::exists(home.path() / "Site"));
        QCOMPARE(w->model().identity.currentDataName, std::string("Renamed"));

        // A copied folder is registered from its description file under the
        // file's name; the last run's description is refused.
        list->hide();
        std::filesystem::create_directories(home.path() / "elsewhere");
        std::filesystem::copy(home.path() / "Second", home.path() / "elsewhere" / "Copy");
        std::filesystem::rename(home.path() / "elsewhere" / "Copy" / "Second.exp",
                                home.path() / "elsewhere" / "Copy" / "Copied.exp");
        prompter.asked.clear();
        QVERIFY(!w->importDescription(home.path() / "_TemporaryData" / "_TemporaryData.exp"));
        QVERIFY(prompter.sawCaption("登録不可"));
        // The import command asks for the file with a file dialog.
        const QString copied = QString::fromStdString((home.path() / "elsewhere" / "Copy" / "Copied.exp").string());
        QString dialogTitle;
        std::function<void()> answerDialog = [&] {
            QFileDialog* dialog = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) dialog = d;
            if (!dialog) {
                QTimer::singleShot(20, answerDialog);
                return;
            }
            dialogTitle = dialog->windowTitle();
            // Typed into the name box, as a user would.
            auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameBox);
            nameBox->setText(copied);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
        QTimer::singleShot(20, answerDialog);
        w->importCommand();
        QCOMPARE(dialogTitle, QStringLiteral("サイトデータのインポート"));
        QCOMPARE(registeredNames(*w), (std::vector<std::string>{"Copied", "Renamed", "Second"}));
        QVERIFY(list->isVisible());
        QCOMPARE(list->list()->count(), 3);
        QVERIFY(startPage(*w).find(">Copied<") != std::string::npos);

        // Deleting the selected entries asks once and empties the list.
        list->refresh();
        list->list()->selectAll();
        prompter.asked.clear();
        list->deleteSelected();
        QCOMPARE(prompter.asked.size(), size_t(1));
        QCOMPARE(prompter.asked[0].text,
                 std::string("これらのフォルダとフォルダ内のすべてのファイルを削除してもよろしいですか?"));
        QVERIFY(registeredNames(*w).empty());
        QVERIFY(!std::filesystem::exists(home.path() / "Renamed"));
        QVERIFY(!std::filesystem::exists(home.path() / "Second"));
        QVERIFY(!std::filesystem::exists(home.path() / "elsewhere" / "Copy"));
        QVERIFY(!list->openButton()->isEnabled());
        QVERIFY(!list->deleteButton()->isEnabled());
        QVERIFY(startPage(*w).find("登録済みデータ") == std::string::npos);
        prompter.asked.clear();
        list->openSelected();
        QCOMPARE(prompter.asked.size(), size_t(1));
        QCOMPARE(prompter.asked[0].text, std::string("登録データがありません。"));
    }
};

QTEST_MAIN(SavedDataWindowsTest)
#include "saved_data_windows_test.moc"
