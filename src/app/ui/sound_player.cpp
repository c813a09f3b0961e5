/*
 * Turns a sound setting into a playable file and plays it through one reused sound effect. The
 * program's own sounds are written as WAV files into a temporary folder on first use and found
 * there afterwards.
 */
#include "app/ui/sound_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace corvane {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() = default;

QString SoundPlayer::sourceFor(SoundCue cue, const std::string& setting) {
    const SoundChoice choice = soundChoice(setting);
    switch (choice.kind) {
        case SoundChoice::Kind::None:
            return {};
        case SoundChoice::Kind::File: {
            const QString file = QString::fromStdString(choice.file);
            // A chosen file that is missing or is not a regular file gives no sound.
            return QFileInfo(file).isFile() ? file : QString();
        }
        case SoundChoice::Kind::BuiltIn: {
            // Without a usable temporary folder the built-in sounds cannot be written and stay
            // silent.
            if (!folder_.isValid()) return {};
            const QString file =
                folder_.filePath(cue == SoundCue::Starting ? QStringLiteral("start.wav") : QStringLiteral("end.wav"));
            if (!QFileInfo::exists(file)) {
                QFile out(file);
                const std::string wav = builtInSoundWav(cue);
                if (!out.open(QIODevice::WriteOnly) ||
                    out.write(wav.data(), static_cast<qint64>(wav.size())) != static_cast<qint64>(wav.size()))
                    return {};
            }
            return file;
        }
    }
    return {};
}

void SoundPlayer::play(SoundCue cue, const std::string& setting) {
    const QString file = sourceFor(cue, setting);
    if (file.isEmpty() || QMediaDevices::defaultAudioOutput().isNull()) return;
    if (!effect_) effect_ = new QSoundEffect(this);
    // Stopping first lets a new cue cut off one still playing instead of being lost.
    effect_->stop();
    effect_->setSource(QUrl::fromLocalFile(file));
    effect_->play();
}

}  // namespace corvane
