// Music played by a game in a window on a private X server, its sound
// written by SDL's file-writing device: the real device path, with the
// device's thread calling the mixer and the sound thread marking the
// hand-over.  The loop part of intro-and-loop music follows the intro
// without silence, for a wave pair and for an Ogg pair in a game that ships
// the Ogg plug-in; sounds that need FFmpeg at the story's very start, while
// it is still being loaded, are heard.  Skipped, saying why, only where
// Xvfb cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/sound/audio_out.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/game_folder.h"
#include "tests/support/xvfb.h"

namespace {

// The exit status of the game once it ended within ms (killed after that).
int EndOf(pid_t game, int ms) {
    int status = 0;
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (waitpid(game, &status, WNOHANG) != game) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<int16_t> RawSamples(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() / 4 * 2);
    memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

TEST(RealWindow, TheLoopPartFollowsTheIntroOnTheDevice) {
    XvfbServer x(640, 480);
    if (x.name.empty()) GTEST_SKIP() << "no real-window test: " << x.why;
    struct {
        const char *library, *ext;
    } cases[] = {{"", "wav"}, {"ovogg2.dll", "ogg"}};
    for (const auto& c : cases) {
        std::string dir = MakeGameFolder(), ext = c.ext, raw = dir + ".raw";
        if (*c.library) WriteGameFile(dir, c.library, "");
        auto tone = [&](double hz) {
            return ext == "ogg" ? ToneOgg(1.0, hz, 44100, 2, 0.5) : ToneWave(1.0, hz, 44100, 2, 0.5);
        };
        WriteGameFile(dir, "intro." + ext, tone(1100));
        WriteGameFile(dir, "loop." + ext, tone(1300));
        WriteScript(dir, "*define\ngame\n*start\nloopbgm \"intro." + ext + "\",\"loop." + ext +
                             "\"\nwait 2500\nend\n");
        pid_t game = StartWindowGame(dir, x.name, raw);
        ASSERT_GT(game, 0);
        ASSERT_EQ(EndOf(game, 60000), 0) << ext;
        std::vector<int16_t> s = RawSamples(raw);
        size_t start = FirstSound(s), seam = start + 44100;
        ASSERT_LT(seam + 44100, s.size() / 2) << ext << ": " << s.size() / 2 << " frames written";
        EXPECT_LE(LongestSilence(s, start, seam + 44100), 1u) << ext << ": silence at the hand-over";
        EXPECT_GT(ToneAmplitude(s, seam - 2205, seam - 10, 0, 1100), 12000) << ext << ": the intro";
        EXPECT_GT(ToneAmplitude(s, seam + 10, seam + 2205, 0, 1300), 12000) << ext << ": the loop part";
    }
}

// The story's first statements play music and a wave that need FFmpeg (a
// wave of float samples; a rate to convert), which loads on a thread of its
// own from the window's showing: both wait for it and are heard.
TEST(RealWindow, SoundsNeedingFfmpegAtTheStorysStart) {
    XvfbServer x(640, 480);
    if (x.name.empty()) GTEST_SKIP() << "no real-window test: " << x.why;
    std::string dir = MakeGameFolder(), raw = dir + ".raw";
    WriteGameFile(dir, "m.wav", FloatToneWave(1.0, 440, 44100, 0.5));
    WriteGameFile(dir, "v.wav", ToneWave(1.0, 1000, 22050, 1, 0.5));
    WriteScript(dir, "*define\ngame\n*start\nbgm \"m.wav\"\nwave \"v.wav\"\nwait 800\nend\n");
    pid_t game = StartWindowGame(dir, x.name, raw);
    ASSERT_GT(game, 0);
    ASSERT_EQ(EndOf(game, 60000), 0);
    std::vector<int16_t> s = RawSamples(raw);
    size_t start = FirstSound(s);
    ASSERT_LT(start + 22050, s.size() / 2) << s.size() / 2 << " frames written";
    EXPECT_NEAR(ToneAmplitude(s, start + 4410, start + 22050, 0, 440), 16383, 16383 * 0.05) << "the music";
    EXPECT_NEAR(ToneAmplitude(s, start + 4410, start + 22050, 0, 1000), 16383, 16383 * 0.05) << "the wave";
}

}  // namespace
