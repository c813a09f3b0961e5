/*
 * Tests the message-box prompter with Japanese translations installed. A polling helper finds the
 * modal box and acts on it, while the test calls ask or askSwitchable, which wait in the box's own
 * event loop until it closes. One test ticks the box's check box and expects both the in-memory
 * setting and the ini key switched off. A data-driven test checks title, text, icon, default
 * button, the Yes caption and the answer for Enter, Escape and clicked buttons.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "config/switchable_message.h"
#include "app/ui/message_box_prompter.h"
#include "support/temp_home.h"

using namespace corvane;

namespace {

// Runs `act` on the next modal message box once it is shown.
void whenBoxShown(std::function<void(QMessageBox*)> act) {
    // The timer has no parent and deletes itself with deleteLater once a box is found. It fires
    // inside the nested event loop that the blocking prompt runs.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Ticks that find no visible message box do nothing, so polling goes on every 10 ms until
        // one shows.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            // Stopping before act means a later tick cannot act on the same box again while act
            // clicks or closes it.
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start(10);
}

}  // namespace

class MessageBoxPrompterTest : public QObject {
    Q_OBJECT
private slots:
    // Every expected caption below is in Japanese, so a failed translation install stops the whole
    // suite here.
    void initTestCase() { QVERIFY(installJapaneseTranslations(*QCoreApplication::instance())); }

    void tickedBoxSwitchesTheCorrectionQuestionOff() {
        test::TempHome home;
        IniFile ini(home.file("CORVX.ini"));
        Settings settings;
        QVERIFY(settings.warnBeforeSpellcheck);
        MessageBoxPrompter prompter;
        QString checkText;
        // Runs during askSwitchable's modal loop, so checkText is filled before the comparisons
        // after it returns.
        whenBoxShown([&](QMessageBox* box) {
            QVERIFY(box->checkBox());
            checkText = box->checkBox()->text();
            box->checkBox()->setChecked(true);
            box->button(QMessageBox::Yes)->click();
        });
        PromptRequest r{"入力された URL に無効な構文が見つかりました。\n\n自動補正しますか？", "Corvane",
                        PromptIcon::Warning, PromptButtons::YesNo};
        QCOMPARE(askSwitchable(ini, settings, SwitchableMessage::AddressCorrection, r, prompter), PromptAnswer::Yes);
        QCOMPARE(checkText, QStringLiteral("次回からこのメッセージを表示しない(&D)"));
        // Ticking the check box switches the setting off in memory and writes "0" to the options
        // section of the ini.
        QVERIFY(!settings.warnBeforeSpellcheck);
        QCOMPARE(ini.readString("options", "warn_before_spellcheck"), std::string("0"));
    }

    // Title, icon, buttons in Japanese, the preselected button, and the
    // answer of each way the box can be closed.
    void boxesShowTheirRequest_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("preselected");  // -1: none
        QTest::addColumn<int>("press");        // a standard button, or 0 for Escape
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes/no, No preselected, Enter")
            << int(PromptButtons::YesNo) << int(PromptAnswer::No) << -1 << int(QMessageBox::No) << int(PromptAnswer::No);
        // With nothing preselected, Yes is the default, and Escape answers No when there is no
        // Cancel button.
        QTest::newRow("yes/no, Escape") << int(PromptButtons::YesNo) << -1 << 0 << int(QMessageBox::Yes)
                                        << int(PromptAnswer::No);
        QTest::newRow("yes/no/cancel, Escape") << int(PromptButtons::YesNoCancel) << -1 << 0 << int(QMessageBox::Yes)
                                               << int(PromptAnswer::Cancel);
        QTest::newRow("yes/no/cancel, Yes") << int(PromptButtons::YesNoCancel) << -1 << int(QMessageBox::Yes)
                                            << int(QMessageBox::Yes) << int(PromptAnswer::Yes);
        QTest::newRow("ok") << int(PromptButtons::Ok) << -1 << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                            << int(PromptAnswer::Ok);
    }
    void boxesShowTheirRequest() {
        QFETCH(int, buttons);
        QFETCH(int, preselected);
        QFETCH(int, press);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        PromptRequest r{"本文 <b>そのまま</b>", "確認", PromptIcon::Question, PromptButtons(buttons)};
        if (preselected >= 0) {
            r.preselected = PromptAnswer(preselected);
            r.hasPreselected = true;
        }
        MessageBoxPrompter prompter;
        QString title, text, yesText;
        int icon = 0, shownDefault = 0;
        whenBoxShown([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            shownDefault = box->standardButton(box->defaultButton());
            if (auto* yes = box->button(QMessageBox::Yes)) yesText = yes->text();
            // -1 presses Return, which takes the default button.
            if (press == -1) QTest::keyClick(box, Qt::Key_Return);
            else if (press == 0) QTest::keyClick(box, Qt::Key_Escape);
            else box->button(QMessageBox::StandardButton(press))->click();
        });
        QCOMPARE(int(prompter.ask(r)), answer);
        QCOMPARE(title, QStringLiteral("確認"));
        // The markup is expected back verbatim, so the body reaches the box unchanged.
        QCOMPARE(text, QStringLiteral("本文 <b>そのまま</b>"));
        QCOMPARE(icon, int(QMessageBox::Question));
        QCOMPARE(shownDefault, defaultButton);
        // The Ok box has no Yes button, so yesText stays empty and this check is skipped.
        if (!yesText.isEmpty()) QVERIFY2(yesText.contains(QStringLiteral("はい")), qPrintable(yesText));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MessageBoxPrompterTest)
#include "message_box_prompter_test.moc"
