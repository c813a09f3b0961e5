/*
 * Tests SoundPlayer::sourceFor, which turns a sound setting into a playable path. "default" writes
 * the cue's built-in WAV to a file and returns that file's path, and "nothing" gives an empty
 * path. Any other value is taken as a file path and returned only if the file exists. play is then
 * called with a missing file and with the default, without checking any output.
 */
#include <QFile>
#include <QtTest>

#include "app/ui/sound_player.h"
#include "support/temp_home.h"

using namespace corvane;

class SoundPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void settingsBecomeFilesToPlay() {
        test::TempDir dir;
        const std::string chosen = (dir.path() / "bell.wav").string();
        test::writeFileBytes(dir.path() / "bell.wav", builtInSoundWav(SoundCue::Finishing));
        SoundPlayer player;

        const QString start = player.sourceFor(SoundCue::Starting, "default");
        QVERIFY(!start.isEmpty());
        QFile written(start);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().toStdString(), builtInSoundWav(SoundCue::Starting));
        // Each cue gets its own written file, so the Finishing path differs from the Starting one.
        QVERIFY(player.sourceFor(SoundCue::Finishing, "default") != start);

        QCOMPARE(player.sourceFor(SoundCue::Starting, "nothing"), QString());
        QCOMPARE(player.sourceFor(SoundCue::Starting, chosen), QString::fromStdString(chosen));
        // A chosen file that has gone is silence, not an error.
        QCOMPARE(player.sourceFor(SoundCue::Starting, (dir.path() / "gone.wav").string()), QString());
        player.play(SoundCue::Starting, (dir.path() / "gone.wav").string());
        player.play(SoundCue::Finishing, "default");
    }
};

QTEST_MAIN(SoundPlayerTest)
#include "sound_player_test.moc"
