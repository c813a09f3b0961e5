/*
 * Turns a sound setting into one of three choices, and builds the built-in chime as a complete WAV
 * file in memory. note() appends 16-bit little-endian samples to a PCM buffer. builtInSoundWav()
 * plays two notes into that buffer, then puts in front of it the RIFF header, whose size fields
 * come from the buffer's length.
 */
#include "config/sound_choice.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace corvane {

namespace {

constexpr int kRate = 22050;

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One note with a short rise and a longer fall, so that it does not click.
void note(std::string& pcm, double frequency, double seconds) {
    // The note length is cut to whole samples: 0.22 seconds at 22050 Hz gives 4851 samples.
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Full volume is reached after 0.01 × 22050 = 220.5 samples; the fall then shrinks
        // linearly to zero at the last sample.
        const double rise = std::min(1.0, i / (0.01 * kRate));
        const double fall = 1.0 - static_cast<double>(i) / n;
        const double v = 0.35 * rise * fall * std::sin(2 * std::numbers::pi * frequency * t);
        // Negative samples pass through int16_t, so their two's-complement bits are what put16
        // writes.
        put16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
    }
}

}  // namespace

SoundChoice soundChoice(std::string_view setting) {
    if (setting == "default") return {SoundChoice::Kind::BuiltIn, {}};
    if (setting.empty() || setting == "nothing") return {};
    return {SoundChoice::Kind::File, std::string(setting)};
}

std::string builtInSoundWav(SoundCue cue) {
    std::string pcm;
    const bool rising = cue == SoundCue::Starting;
    note(pcm, rising ? 880.0 : 1318.5, 0.12);
    note(pcm, rising ? 1318.5 : 880.0, 0.22);
    std::string out = "RIFF";
    // The 36 counts the header bytes after this field up to the data chunk's size field, so the
    // total is 36 plus the samples.
    put32(out, static_cast<std::uint32_t>(36 + pcm.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<std::uint32_t>(pcm.size()));
    return out + pcm;
}

}  // namespace corvane
