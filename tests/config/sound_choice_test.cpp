/*
 * Tests how a sound setting maps to a SoundChoice. "default" gives the built-in sound, "nothing"
 * or an empty setting gives none, and anything else is a file path, matched case-sensitively. The
 * built-in cue sounds are also checked to be complete WAV files.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "config/sound_choice.h"

namespace corvane {
namespace {

TEST(SoundChoice, SettingsNameTheSound) {
    struct Case {
        const char* setting;
        SoundChoice::Kind kind;
    };
    const Case cases[] = {
        {"default", SoundChoice::Kind::BuiltIn},
        {"nothing", SoundChoice::Kind::None},
        {"", SoundChoice::Kind::None},
        {"/usr/share/sounds/alsa/Front_Center.wav", SoundChoice::Kind::File},
        // Only the exact words are words; anything else is a file name.
        {"Default", SoundChoice::Kind::File},
    };
    for (const auto& c : cases) {
        const SoundChoice choice = soundChoice(c.setting);
        EXPECT_EQ(choice.kind, c.kind) << c.setting;
        EXPECT_EQ(choice.file, c.kind == SoundChoice::Kind::File ? c.setting : "") << c.setting;
    }
}

// Reads four bytes as a little-endian value, starting from the highest byte. For example, the
// bytes 22 56 00 00 (hex) give 0x5622, which is 22050.
std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

TEST(SoundChoice, BuiltInSoundsAreWholeWavFiles) {
    const std::string start = builtInSoundWav(SoundCue::Starting);
    const std::string end = builtInSoundWav(SoundCue::Finishing);
    for (const std::string* wav : {&start, &end}) {
        // 44 bytes is the size of the canonical RIFF/WAVE header checked below, so at least one
        // sample byte must follow it.
        ASSERT_GT(wav->size(), 44u);
        EXPECT_EQ(wav->substr(0, 4), "RIFF");
        // The RIFF chunk size counts everything after the "RIFF" tag and the size field itself.
        EXPECT_EQ(le32(*wav, 4), wav->size() - 8);
        EXPECT_EQ(wav->substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(wav->substr(36, 4), "data");
        // The data chunk size sits at offset 40 and covers every byte after the header.
        EXPECT_EQ(le32(*wav, 40), wav->size() - 44);
        EXPECT_EQ(le32(*wav, 24), 22050u);  // sample rate
    }
    EXPECT_NE(start, end);
}

}  // namespace
}  // namespace corvane
