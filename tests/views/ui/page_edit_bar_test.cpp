// The edit tool bars on the light text browser, which records what they send
// and answers as a document would: design mode and visibility, the values
// asked before a command, the undo and redo buttons, the link drop-down and
// saving.
#include <QAction>
#include <QApplication>
#include <QFontComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "common/encoding.h"
#include "support/temp_home.h"
#include "views/page_edit.h"
#include "views/ui/page_edit_bar.h"

using namespace corvane;

namespace {

// Answers scripts after the caller returns, as an engine does.
class RecordingBrowser : public TextBrowserWidget {
public:
    // Every script handed to evaluate, in call order; tests clear it before each case and compare
    // the whole sequence, so an extra or missing evaluation fails.
    std::vector<std::string> scripts;
    std::vector<BrowserCommand> commands;
    // Computes the reply for each script; when unset every script is answered with an empty
    // string, which the save tests treat as no answer at all.
    std::function<std::string(const std::string& script)> answer;

    // Records the script and computes the result at once, but delivers it through a zero-delay
    // timer, so the callback runs only after the caller has returned and the event loop has
    // turned; this is why checks on the effects use QTRY_ or qWait. A null callback is recorded
    // and never answered.
    void evaluate(const std::string& script, std::function<void(const std::string&)> done) override {
        scripts.push_back(script);
        const std::string result = answer ? answer(script) : std::string();
        if (done) QTimer::singleShot(0, this, [done, result] { done(result); });
    }
    // Records the command, then forwards it to the base class so the browser still carries it out.
    void command(BrowserCommand c) override {
        commands.push_back(c);
        TextBrowserWidget::command(c);
    }
    // How often exactly this script was evaluated; the drop-down test uses it to prove one query
    // per opening.
    int count(const std::string& script) const {
        return static_cast<int>(std::count(scripts.begin(), scripts.end(), script));
    }
};

// Looks the command up in the table and aborts the run with qFatal when the name is absent, so a
// renamed command fails loudly instead of dereferencing null.
const EditCommand& cmd(std::string_view name) {
    const EditCommand* c = findEditCommand(name);
    if (!c) qFatal("no command %s", std::string(name).c_str());
    return *c;
}

// Only the address is set; every other request field keeps its default.
NavigateRequest request(std::string address) {
    NavigateRequest r;
    r.address = std::move(address);
    return r;
}

// Uses the explicit length, so the view need not be null-terminated.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

class PageEditBarTest : public QObject {
    Q_OBJECT

private:
    // Owns the browser and the bar through its layout; cleanup deletes only this widget.
    QWidget* host_ = nullptr;
    RecordingBrowser* browser_ = nullptr;
    PageEditBar* bar_ = nullptr;
    // What the colour and address dialogs return; an empty optional stands for a cancelled dialog.
    std::optional<QColor> colour_;
    std::optional<QString> address_;
    // Each message passed to showError, in order.
    QStringList errors_;

private slots:
    // Runs before each test function: fresh widgets and dialog hooks, so no state or modal dialog
    // carries over between tests, and a shown host so visibility and focus checks mean something.
    void init() {
        host_ = new QWidget;
        browser_ = new RecordingBrowser;
        bar_ = new PageEditBar(browser_);
        auto* layout = new QVBoxLayout(host_);
        layout->addWidget(browser_);
        layout->addWidget(bar_);
        colour_.reset();
        address_.reset();
        errors_.clear();
        // The hooks ignore their prompt and starting colour and return whatever the test has put
        // in the members at the time of the call.
        bar_->askColour = [this](const QString&, const QColor&) { return colour_; };
        bar_->askAddress = [this](const QString&) { return address_; };
        bar_->showError = [this](const QString& text) { errors_ << text; };
        host_->show();
    }
    void cleanup() { delete host_; }

    void enterAndLeaveSwitchDesignModeAndTheBar() {
        QSignalSpy entered(bar_, &PageEditBar::entered);
        QSignalSpy left(bar_, &PageEditBar::left);
        QVERIFY(!bar_->isVisible());

        bar_->enter();
        QVERIFY(bar_->active());
        QVERIFY(browser_->designMode());
        QVERIFY(bar_->isVisible());
        // A second enter while active must not emit entered again.
        bar_->enter();
        QCOMPARE(entered.count(), 1);

        // Leaving through the bar's own item must take the same path as leave(): design mode off,
        // bar hidden, one left signal.
        bar_->action(q(pageedit::kLeaveHint))->trigger();
        QVERIFY(!bar_->active());
        QVERIFY(!browser_->designMode());
        QVERIFY(!bar_->isVisible());
        QCOMPARE(left.count(), 1);
        // leave() while already inactive emits nothing: the count stays at 1.
        bar_->leave();
        QCOMPARE(left.count(), 1);

        // A navigation takes design mode away before the owner calls leave().
        bar_->enter();
        // The bar is still active after the navigation, so the later leave() must still hide it
        // and emit left, bringing the count to 2.
        browser_->navigate(request("http://h.test/b.html"));
        QVERIFY(!browser_->designMode());
        bar_->leave();
        QVERIFY(!bar_->isVisible());
        QCOMPARE(left.count(), 2);
    }

    void enterAndEveryCommandGiveTheBrowserTheFocus() {
        // The application reports a focus widget only for the active window, so the host is
        // activated first.
        QApplication::setActiveWindow(host_);
        QVERIFY(QTest::qWaitForWindowActive(host_));
        // The widget that takes the keys, not the browser's frame.
        auto browserHasFocus = [this] {
            QWidget* w = QApplication::focusWidget();
            // True only when a child of the browser holds the focus, never the browser itself.
            return w && w != browser_ && browser_->isAncestorOf(w);
        };
        bar_->fontSizeField()->setFocus();
        bar_->enter();
        // Focus moves asynchronously, hence the retrying check.
        QTRY_VERIFY(browserHasFocus());
        // Choosing a size goes back to the page.
        bar_->fontSizeField()->setFocus();
        QTRY_VERIFY(!browserHasFocus());
        // Setting a value sends the font size command, which must hand the focus back to the page.
        bar_->fontSizeField()->setValue(3);
        QTRY_VERIFY(browserHasFocus());
    }

    // The font size field and font box carry the caption as tooltip; every other command is an
    // action found by its caption, whose tooltip is the hint, or the caption when the hint is
    // empty.
    void everyCommandOfTheTableHasItsItem() {
        for (const EditCommand& c : editCommands()) {
            const QString caption = q(c.caption);
            if (c.value == EditValue::FontSize) {
                QCOMPARE(bar_->fontSizeField()->toolTip(), caption);
                QCOMPARE(bar_->fontSizeField()->value(), pageedit::kInitialFontSize);
                continue;
            }
            if (c.value == EditValue::FontName) {
                QCOMPARE(bar_->fontBox()->toolTip(), caption);
                continue;
            }
            QAction* a = bar_->action(caption);
            QVERIFY2(a, qPrintable(caption));
            QCOMPARE(a->text(), caption);
            QCOMPARE(a->toolTip(), q(c.hint.empty() ? c.caption : c.hint));
        }
        // The link commands sit in the drop-down.
        QCOMPARE(bar_->linkButton()->toolTip(), q(pageedit::kLinkDropDown));
        // Exactly two items, CreateLink then Unlink; the drop-down test reads them by position.
        QCOMPARE(bar_->linkMenu()->actions().size(), 2);
        QCOMPARE(bar_->linkMenu()->actions()[0]->text(), q(cmd("CreateLink").caption));
        QCOMPARE(bar_->linkMenu()->actions()[1]->text(), q(cmd("Unlink").caption));
        for (auto text : {pageedit::kSourceCaption, pageedit::kSaveCaption, pageedit::kLeaveHint})
            QVERIFY(bar_->action(q(text)));
        QCOMPARE(bar_->objectName(), QStringLiteral("TBDock3"));
    }

    void commandsSendTheirScriptWithTheValueAskedAndNothingWhenCancelled() {
        struct Case {
            const char* name;
            std::function<void(PageEditBarTest&)> act;
            // An empty script means the case expects nothing sent, as for a cancelled dialog.
            std::string script;  // empty: nothing may be sent
            std::vector<BrowserCommand> commands;
        };
        auto click = [](const char* text) {
            return [text](PageEditBarTest& t) { t.bar_->action(QString::fromUtf8(text))->trigger(); };
        };
        auto withColour = [click](QColor c, const char* text) {
            return [c, text, click](PageEditBarTest& t) {
                // An invalid QColor is the case table's way of saying cancel: it becomes an empty
                // optional.
                t.colour_ = c.isValid() ? std::optional<QColor>(c) : std::nullopt;
                click(text)(t);
            };
        };
        auto withAddress = [click](std::optional<QString> a, const char* text) {
            return [a, text, click](PageEditBarTest& t) {
                t.address_ = a;
                click(text)(t);
            };
        };
        // The font name comes from the box itself, so the expected script uses a name the box
        // really offers.
        const QString font = bar_->fontBox()->itemText(bar_->fontBox()->count() - 1);
        const std::vector<Case> cases{
            {"bold", click("太字"), editCommandScript(cmd("Bold")), {}},
            {"pure red", withColour(QColor(255, 0, 0), "表面色"), editCommandScript(cmd("ForeColor"), "#FF0000"), {}},
            {"background", withColour(QColor(0x12, 0x34, 0xAB), "背景色"), editCommandScript(cmd("BackColor"), "#1234AB"), {}},
            {"colour cancelled", withColour(QColor(), "表面色"), {}, {}},
            {"image", withAddress(QStringLiteral(" img/a b.png "), "イメージの挿入"),
             editCommandScript(cmd("InsertImage"), "img/a b.png"), {}},
            {"image cancelled", withAddress(std::nullopt, "イメージの挿入"), {}, {}},
            {"link left empty", withAddress(QStringLiteral("  "), "ハイパーリンクの挿入"), {}, {}},
            {"link", withAddress(QStringLiteral("http://h.test/\"x\""), "ハイパーリンクの挿入"),
             editCommandScript(cmd("CreateLink"), "http://h.test/\"x\""), {}},
            {"text size", [](PageEditBarTest& t) { t.bar_->fontSizeField()->setValue(5); },
             editCommandScript(cmd("FontSize"), "5"), {}},
            {"font", [font](PageEditBarTest& t) {
                 const int i = t.bar_->fontBox()->findText(font);
                 t.bar_->fontBox()->setCurrentIndex(i);
                 // setCurrentIndex alone does not emit activated, the signal for a user's choice,
                 // so the test emits it by hand.
                 emit t.bar_->fontBox()->activated(i);
             },
             editCommandScript(cmd("FontName"), font.toStdString()), {}},
            {"cut", click("切り取り"), editCommandScript(cmd("Cut")), {BrowserCommand::Cut}},
            {"paste", click("貼り付け"), editCommandScript(cmd("Paste")), {BrowserCommand::Paste}},
            {"undo", click("元に戻す"), editCommandScript(cmd("Undo")), {BrowserCommand::Undo}},
            {"redo", click("繰り返し"), editCommandScript(cmd("Redo")), {BrowserCommand::Redo}},
        };
        // The table also fixes the value forms: pure red goes out as "#FF0000", the image address
        // " img/a b.png " is trimmed to "img/a b.png" with its inner space kept, an address of
        // blanks sends nothing and quotes pass unchanged.
        bar_->enter();
        for (const Case& c : cases) {
            browser_->scripts.clear();
            browser_->commands.clear();
            c.act(*this);
            // After the page's own action the state is read a second time,
            // once the first answer is back.
            std::vector<std::string> expected;
            // For "bold" this gives one script and no command; for "cut" the same script twice
            // plus the Cut command; for "colour cancelled" nothing.
            if (!c.script.empty()) expected.push_back(c.script);
            if (!c.commands.empty()) expected.push_back(c.script);
            QTRY_VERIFY2(browser_->scripts == expected, c.name);
            // Waiting and checking again proves that no late script follows the expected ones.
            QTest::qWait(10);
            QVERIFY2(browser_->scripts == expected, c.name);
            QVERIFY2(browser_->commands == c.commands, c.name);
        }

        // Out of edit mode the items do nothing.
        bar_->leave();
        browser_->scripts.clear();
        bar_->action(QStringLiteral("太字"))->trigger();
        bar_->save();
        QVERIFY(browser_->scripts.empty());
    }

    void undoAndRedoFollowWhatTheDocumentReports() {
        struct Step {
            const char* caption;
            std::string answer;
            bool undo;
            bool redo;
        };
        // Entering enables both: typing is not reported.
        const std::vector<Step> steps{
            {"切り取り", "11", true, true},
            {"元に戻す", "101", false, true},
            {"繰り返し", "110", true, false},
            {"太字", "1", true, false},  // reports nothing
            {"削除", "10", false, false},
            {"イメージの挿入", "11", true, false},
        };
        // Gives the image item an address, so its step does not end as a cancelled dialog.
        address_ = QStringLiteral("a.png");
        bar_->enter();
        QAction* undo = bar_->action(QStringLiteral("元に戻す"));
        QAction* redo = bar_->action(QStringLiteral("繰り返し"));
        QVERIFY(undo->isEnabled() && redo->isEnabled());
        for (const Step& s : steps) {
            browser_->answer = [&s](const std::string&) { return s.answer; };
            bar_->action(QString::fromUtf8(s.caption))->trigger();
            // The answers fix the mapping: "101" after undo turns undo off and redo on, while "1"
            // after bold leaves both buttons as they were.
            QTRY_VERIFY2(undo->isEnabled() == s.undo && redo->isEnabled() == s.redo, s.caption);
        }
        // The first reading may come before the page's action has landed.
        int calls = 0;
        // The first reading answers "111", the second "101"; the buttons must end as the second
        // says, and calls must be exactly 2.
        browser_->answer = [&calls](const std::string&) { return std::string(++calls == 1 ? "111" : "101"); };
        undo->trigger();
        QTRY_VERIFY(!undo->isEnabled() && redo->isEnabled());
        QCOMPARE(calls, 2);
        // Leaving and entering again enables both buttons whatever the last report said.
        bar_->leave();
        bar_->enter();
        QVERIFY(undo->isEnabled() && redo->isEnabled());
    }

    void theLinkDropDownAsksTheDocumentEachTimeItOpens() {
        const std::array<std::string_view, 2> names{"CreateLink", "Unlink"};
        const std::string asked = commandsEnabledScript(names);
        QAction* create = bar_->linkMenu()->actions()[0];
        QAction* unlink = bar_->linkMenu()->actions()[1];
        bar_->enter();
        // An empty answer must leave both items disabled.
        for (const std::string answer : {"01", "10", ""}) {
            browser_->answer = [answer](const std::string&) { return answer; };
            // Emitting the signal by hand tests the query without opening a popup.
            emit bar_->linkMenu()->aboutToShow();
            // Nothing runs on an old answer.
            QVERIFY(!create->isEnabled() && !unlink->isEnabled());
            // "01" enables only Unlink, "10" only CreateLink, "" neither.
            const bool createOn = answer.starts_with('1');
            const bool unlinkOn = answer.size() > 1 && answer[1] == '1';
            QTRY_VERIFY(create->isEnabled() == createOn && unlink->isEnabled() == unlinkOn);
            // The wait and second check prove that no later change overturns the answer.
            QTest::qWait(20);
            QCOMPARE(create->isEnabled(), createOn);
            QCOMPARE(unlink->isEnabled(), unlinkOn);
        }
        // Three openings, so exactly three queries.
        QCOMPARE(browser_->count(asked), 3);
    }

    void sourceAsksForTheShownAddress() {
        browser_->navigate(request("http://h.test/a.html"));
        QSignalSpy source(bar_, &PageEditBar::sourceRequested);
        bar_->enter();
        bar_->action(q(pageedit::kSourceCaption))->trigger();
        QCOMPARE(source.count(), 1);
        // The signal carries the address the browser currently shows.
        QCOMPARE(source[0][0].toString(), QStringLiteral("http://h.test/a.html"));
    }

    void saveWritesTheLocalFileInItsCharacterSetAndStaysInEditMode() {
        test::TempDir dir;
        const auto path = dir.path() / "日本 page.html";
        // The existing file is CP932 with CRLF line ends, the form the written file must keep.
        const std::string old = fromUtf8("<html><body>旧</body></html>\r\n", "CP932");
        test::writeFileBytes(path, old);
        browser_->navigate(request(QUrl::fromLocalFile(QString::fromStdString(path.string())).toEncoded().toStdString()));
        // Precondition: this local file address is one the edit save accepts as a path.
        QVERIFY(editSavePath(browser_->currentAddress()));
        // Only the edited-source script is answered: a first line naming the character set, then
        // the source.
        browser_->answer = [](const std::string& script) -> std::string {
            if (script != editedSourceScript()) return {};
            return "Shift_JIS\n<html><body><p>日本<b>語</b></p>\n<img " + std::string(pageedit::kClearedImageAttribute) +
                   "=\"x.png\" src=\"\"></body></html>";
        };
        QSignalSpy saved(bar_, &PageEditBar::saved);
        bar_->enter();
        bar_->action(q(pageedit::kSaveCaption))->trigger();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(saved[0][0].toString(), QString::fromStdString(path.string()));
        QVERIFY(errors_.isEmpty());
        // Traced from the answer: LF becomes CRLF, a trailing CRLF is added, the cleared image
        // attribute's value goes back into src in place of the empty one, and the text is encoded
        // to CP932 for Shift_JIS.
        QCOMPARE(test::readFileBytes(path),
                 fromUtf8("<html><body><p>日本<b>語</b></p>\r\n<img src=\"x.png\"></body></html>\r\n", "CP932"));
        // Saving keeps the bar active and the page in design mode.
        QVERIFY(bar_->active());
        QVERIFY(browser_->designMode());
    }

    void aFailedSaveShowsTheErrorAndKeepsTheFile() {
        struct Case {
            const char* name;
            std::string answer;
            QString error;
        };
        const std::vector<Case> cases{
            // An empty answer must not empty the file.
            {"no answer", "", QStringLiteral("ページのソースを取得できません: ")},
            {"charset only", "Shift_JIS", QStringLiteral("ページのソースを取得できません: ")},
            {"unwritable set", "replacement\n<html></html>", QStringLiteral("この文字コードでは保存できません: replacement")},
        };
        test::TempDir dir;
        const auto path = dir.path() / "page.html";
        test::writeFileBytes(path, "<html>old</html>\r\n");
        browser_->navigate(request("file://" + path.string()));
        bar_->enter();
        for (const Case& c : cases) {
            errors_.clear();
            browser_->answer = [&c](const std::string&) { return c.answer; };
            bar_->save();
            // The answer arrives through the timer, so the error appears only after the event loop
            // runs.
            QTRY_VERIFY2(errors_.size() == 1, c.name);
            QVERIFY2(errors_[0].startsWith(c.error), qPrintable(errors_[0]));
            QCOMPARE(test::readFileBytes(path), std::string("<html>old</html>\r\n"));
        }
    }

    void aPageThatIsNoLocalFileGoesToSaveAs() {
        test::TempDir dir;
        // A web address and a local file that does not exist both count as no local file.
        for (const std::string& address :
             std::vector<std::string>{"http://h.test/a.html", "file://" + (dir.path() / "gone.html").string()}) {
            browser_->navigate(request(address));
            bar_->enter();
            browser_->scripts.clear();
            QSignalSpy saveAs(bar_, &PageEditBar::saveAsRequested);
            bar_->save();
            // The request is emitted at once, without asking the page for its source.
            QCOMPARE(saveAs.count(), 1);
            QVERIFY(browser_->scripts.empty());
            bar_->leave();
        }
    }

    void anotherPageShownBeforeTheSourceArrivesIsNotWrittenOver() {
        test::TempDir dir;
        const auto path = dir.path() / "page.html";
        test::writeFileBytes(path, "<html>old</html>\r\n");
        browser_->navigate(request("file://" + path.string()));
        // The answer is queued when save asks, but arrives only after the navigation below.
        browser_->answer = [](const std::string&) { return std::string("UTF-8\n<html>other page</html>"); };
        QSignalSpy saved(bar_, &PageEditBar::saved);
        bar_->enter();
        bar_->save();
        browser_->navigate(request("http://h.test/other.html"));
        // Gives the queued answer time to arrive before the checks.
        QTest::qWait(50);
        QCOMPARE(saved.count(), 0);
        QVERIFY(errors_.isEmpty());
        // The stale source must not reach the file: no save, no error and the old bytes remain.
        QCOMPARE(test::readFileBytes(path), std::string("<html>old</html>\r\n"));
    }
};

// Builds the application and runs each private slot between init and cleanup.
QTEST_MAIN(PageEditBarTest)

#include "page_edit_bar_test.moc"
