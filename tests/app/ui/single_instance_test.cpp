/*
 * Tests SingleInstance: one instance locks a folder, and a second in the same folder fails to
 * lock, then reads the first's caption and asks it to come forward. A lock file left by a dead
 * process must not block a new instance, and the caption rule must accept only captions that name
 * the program. The first instance answers through callbacks given to listen, which run from the Qt
 * event loop. So the second must ask from another thread while the test's QTRY loop spins events.
 */
#include <QHostInfo>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/ui/single_instance.h"
#include "support/temp_home.h"

using namespace corvane;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceReadsTheCaptionAndBringsTheFirstForward() {
        test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        SingleInstance first(folder);
        QVERIFY(first.tryLock());
        int broughtForward = 0;
        // listen takes a function that returns the caption and one that runs on a bring-forward
        // request. The caption here is the progress form that the caption rule accepts, with a
        // full-width percent sign.
        QVERIFY(first.listen([] { return QStringLiteral(" 42％完了：http://a.example/"); }, [&] { ++broughtForward; }));

        SingleInstance second(folder);
        QVERIFY(!second.tryLock());
        // The second instance blocks while it asks; the first answers from its loop.
        std::optional<QString> caption;
        bool forward = false;
        std::atomic<bool> done{false};
        // A separate thread is needed. Each query blocks until answered, and the answer only comes
        // while QTRY_VERIFY below processes events on this thread.
        std::thread asker([&] {
            caption = second.runningCaption();
            forward = second.bringRunningToFront();
            done = true;
        });
        // Polls for up to ten seconds, running the event loop between checks so the first instance
        // can serve both requests.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        asker.join();
        QCOMPARE(caption.value_or(QString()), QStringLiteral(" 42％完了：http://a.example/"));
        QVERIFY(forward);
        QCOMPARE(broughtForward, 1);
    }

    void nobodyAnswersWhereNoInstanceRuns() {
        test::TempDir dir;
        SingleInstance lone(QString::fromStdString(dir.path().string()));
        // With nobody listening, the query gives no value once the 500 ms wait passes, instead of
        // blocking.
        QVERIFY(!lone.runningCaption(500).has_value());
    }

    void lockOfADeadInstanceDoesNotCount() {
        test::TempDir dir;
        // What a crashed instance leaves: a lock naming a process that is gone.
        test::writeFileBytes(dir.path() / "hCORVX.lock",
                             "999999\n" + QCoreApplication::applicationName().toStdString() + "\n" +
                                 QSysInfo::machineHostName().toStdString() + "\n");
        // The lock holds a process number, the application name and the host name, one per line.
        // Since the named process is gone, tryLock takes the lock over.
        SingleInstance instance(QString::fromStdString(dir.path().string()));
        QVERIFY(instance.tryLock());
    }

    // A plain program name and a progress caption with a full-width percent sign are accepted.
    // Another program's caption, and the same progress form with an ASCII percent sign, are
    // rejected.
    void captionRule_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("names");
        QTest::newRow("normal") << "Corvane" << true;
        QTest::newRow("crawling") << " 7％完了：http://a.example/" << true;
        QTest::newRow("other program") << "MainWindow - editor" << false;
        QTest::newRow("ascii percent") << " 7%完了：x" << false;
    }
    void captionRule() {
        QFETCH(QString, caption);
        QFETCH(bool, names);
        QCOMPARE(SingleInstance::captionNamesProgram(caption), names);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
