#pragma once
#include <string>
#include <string_view>

// What the starting and finishing sound settings ask for.
namespace corvane {

enum class SoundCue { Starting, Finishing };

struct SoundChoice {
    enum class Kind { None, BuiltIn, File };
    Kind kind = Kind::None;
    std::string file;  // for File
};

// "default" the program's own sound, "nothing" (or an empty value) none,
// anything else the path of a sound file.
SoundChoice soundChoice(std::string_view setting);

// The program's own sound for a cue: a short chime as a 16-bit mono PCM
// WAV file, rising at the start and falling at the end.
std::string builtInSoundWav(SoundCue cue);

}  // namespace corvane
