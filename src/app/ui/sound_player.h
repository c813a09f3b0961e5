#pragma once
#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "config/sound_choice.h"

class QSoundEffect;

namespace corvane {

// Plays the starting and finishing sounds. Without an audio device, or
// for a file that cannot be played, nothing is heard and nothing is said.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // The file that would be played for a setting; empty for none.
    QString sourceFor(SoundCue cue, const std::string& setting);
    void play(SoundCue cue, const std::string& setting);

private:
    QTemporaryDir folder_;  // the program's own sounds, written on first use
    QSoundEffect* effect_ = nullptr;
};

}  // namespace corvane
