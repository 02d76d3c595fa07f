// Damaged and unusual sound files through the commands that play them, in
// headless games with --audio-out; each file gets one answer on every path
// that plays its format.  Chained Ogg files whose parts differ in channels
// and rate play each part at its pitch and length; a rate or channel count
// out of the decoders' bounds, in any part, is a sound that cannot be read,
// taking no memory to speak of, and the lowest rate read plays in bounded
// memory; of more channels the front left and right are heard; a wave of
// integer PCM is read alike everywhere (its block size passed over for
// whole-byte samples, 12 bits in 2 bytes, packed samples not read), never
// as noise; NaN, infinite and absurdly loud samples are silence in their
// own voice while the others sound on; an empty Ogg file beside the Ogg
// plug-in plays nothing.  No run may crash (the sanitizer tree runs the
// same games).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/sound/audio_out.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/game_folder.h"

namespace {

// A mono float wave of silence at `rate` holding NaN, infinities and
// samples no sound holds.
std::string NanWave(int frames, int rate) {
    const float bad[] = {NAN, INFINITY, -INFINITY, 3e38f, -1e30f};
    std::string d;
    for (int i = 0; i < frames; i++) {
        float v = i % 2000 == 1000 ? bad[i / 2000 % 5] : 0.0f;
        uint32_t u;
        memcpy(&u, &v, 4);
        PutLe32(&d, u);
    }
    return WaveFile(FormatRecord(3, 1, rate, 32, 4), d);
}

// A mono wave of 8-bit (or 32-bit float) samples of a tone at `rate`.
std::string LowRateWave(int frames, int rate, bool as_float) {
    std::string d;
    for (int i = 0; i < frames; i++) {
        double v = 0.4 * std::sin(i * 0.3);
        if (!as_float) {
            d += (char)(uint8_t)std::lrint(128 + 127 * v);
            continue;
        }
        float f = (float)v;
        uint32_t u;
        memcpy(&u, &f, 4);
        PutLe32(&d, u);
    }
    return as_float ? WaveFile(FormatRecord(3, 1, rate, 32, 4), d) : WaveFile(FormatRecord(1, 1, rate, 8, 1), d);
}

// A stereo wave of a 330 Hz tone, 1 s at half of full scale, stating
// `bits` and `block_align`; its samples in 16 bits, the low ones cleared
// for fewer bits.
std::string StatedPcmWave(int bits, int block_align) {
    std::string d = ToneSamples(44100, 330, 44100, 2, 0.5);
    for (size_t i = 0; i < d.size(); i += 2) d[i] = (char)((uint8_t)d[i] & (uint8_t)(0xFF << (16 - bits)));
    return WaveFile(FormatRecord(1, 2, 44100, bits, block_align), d);
}

// What a run must show.
enum Check {
    Tone330,       // 330 Hz on both sides in every half second of the span,
                   // 660 Hz in none, nothing beyond the tone's level
    Tone330Once,   // the same, and sound for 1000 ms (+30 for FFmpeg's chains)
    Silence,       // nothing sounds, in memory close to a plain run's
    SoundsBounded, // something sounds, in memory close to a plain run's
    SineUntouched, // the 440 Hz sine at its level throughout, no gap
};

struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string script;
    Check check;
};

struct Heard {
    RunResult run;
    std::vector<int16_t> samples;
};

Heard Play(const std::vector<std::pair<std::string, std::string>>& files, const std::string& script) {
    std::string dir = MakeGameFolder();
    for (const auto& f : files) WriteGameFile(dir, f.first, f.second);
    WriteScript(dir, "*define\ngame\n*start\n" + script + "\nwait 2600\nend\n");
    std::string wav = dir + ".wav";
    Heard h;
    h.run = RunOrva({"--headless", "--audio-out", wav, "--max-ms", "20000", dir}, dir);
    h.samples = ReadAudioOut(wav);
    return h;
}

// This process's own peak resident size.  A child's peak as wait4 gives it
// is never below the spawning process's at the spawn (the child began in
// its memory), so a child's bound allows for it.
long OwnPeakKb() {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
    return 0;
}

// The first and the last frame louder than a whisper on the left.
std::pair<size_t, size_t> Span(const std::vector<int16_t>& s) {
    size_t first = s.size() / 2, last = 0;
    for (size_t i = 0; i < s.size() / 2; i++) {
        if (std::abs(s[2 * i]) <= 100) continue;
        if (first > i) first = i;
        last = i;
    }
    return {first, last};
}

TEST(BadSounds, EachFileThroughTheCommandsThatPlayIt) {
    // Chains of a 0.5 s stereo part at 44.1 kHz and a 0.5 s part of other
    // channels or rate, all at 330 Hz.
    std::string stereo = ToneOgg(0.5, 330, 44100, 2, 0.5);
    std::string mono22 = stereo + ToneOgg(0.5, 330, 22050, 1, 0.5, 0, 2);
    std::string mono44 = stereo + ToneOgg(0.5, 330, 44100, 1, 0.5, 0, 2);
    std::string stereo22 = stereo + ToneOgg(0.5, 330, 22050, 2, 0.5, 0, 2);
    std::string three22 = stereo + ToneOgg(0.5, 330, 22050, 3, 0.5, 0, 2);
    // Three channels in the Vorbis order: left, centre, right.
    std::string centre660 = ToneOggChannels(1.0, {330, 660, 330}, 44100, 0.5);
    // A part at 200001 Hz between two that play.
    std::string bad_middle = stereo + OggStatingRate(ToneOgg(0.5, 330, 44100, 2, 0.5, 0, 2), 200001) +
                             ToneOgg(0.5, 330, 44100, 2, 0.5, 0, 3);
    std::string ch33 = ToneOgg(0.5, 330, 8000, 33, 0.5), ch32 = ToneOgg(1.0, 330, 44100, 32, 0.5);
    std::string align3 = StatedPcmWave(16, 3), bits12 = StatedPcmWave(12, 4), packed12 = StatedPcmWave(12, 3);
    // Rates no sound card plays: 1 Hz, 44100 times as many frames.
    std::string w1_8 = WaveFile(FormatRecord(1, 1, 1, 8, 1), std::string(200000, '\x80'));
    std::string w1_16 = WaveFile(FormatRecord(1, 2, 1, 16, 4), std::string(88000, '\0'));
    std::string w1_float = WaveFile(FormatRecord(3, 1, 1, 32, 4), std::string(80000, '\0'));
    std::string o1 = OggStatingRate(ToneOgg(0.2, 330, 8000, 1, 0.5), 1);
    // The lowest rate read, 100 Hz: 441 times as many frames.
    std::string w100_8 = LowRateWave(200000, 100, false), w100_float = LowRateWave(1000, 100, true);
    std::string o100 = OggStatingRate(ToneOgg(0.2, 330, 8000, 1, 0.5), 100);
    std::string sine = ToneWave(3.0, 440, 44100, 2, 0.3), nan = NanWave(22050, 22050);
    const std::string dll = "oggdec.dll", plugin = "ovogg2.dll";

    const Case cases[] = {
        {"chain of stereo and mono 22 kHz: mp3", {{"x.ogg", mono22}}, "mp3 \"x.ogg\"", Tone330Once},
        {"the same named .mp3: mp3", {{"x.mp3", mono22}}, "mp3 \"x.mp3\"", Tone330Once},
        {"the same named .wav: wave", {{"x.wav", mono22}}, "wave \"x.wav\"", Tone330Once},
        {"the same: bgm", {{"x.ogg", mono22}}, "bgm \"x.ogg\"", Tone330},
        {"the same: dwave", {{"x.ogg", mono22}, {dll, ""}}, "dwave 1,\"x.ogg\"", Tone330Once},
        {"the same: loopbgm intro and loop part", {{"x.ogg", mono22}, {dll, ""}}, "loopbgm \"x.ogg\",\"x.ogg\"",
         Tone330},
        {"the same: bgm through the Ogg plug-in", {{"x.ogg", mono22}, {plugin, ""}}, "bgm \"x.ogg\"", Tone330},
        {"chain of stereo and mono 44 kHz: bgm", {{"x.ogg", mono44}}, "bgm \"x.ogg\"", Tone330},
        {"chain of stereo 44 and 22 kHz: bgm", {{"x.ogg", stereo22}}, "bgm \"x.ogg\"", Tone330},
        {"the same: waveloop", {{"x.wav", stereo22}}, "waveloop \"x.wav\"", Tone330},
        {"the same: dwaveloop", {{"x.ogg", stereo22}, {dll, ""}}, "dwaveloop 1,\"x.ogg\"", Tone330},
        {"chain with three channels at 22 kHz: mp3", {{"x.ogg", three22}}, "mp3 \"x.ogg\"", Tone330Once},
        {"the same: bgm", {{"x.ogg", three22}}, "bgm \"x.ogg\"", Tone330},
        {"three channels, the centre at 660 Hz: bgm", {{"x.ogg", centre660}}, "bgm \"x.ogg\"", Tone330},
        {"the same: dwave", {{"x.ogg", centre660}, {dll, ""}}, "dwave 1,\"x.ogg\"", Tone330Once},
        {"the same: bgm through the Ogg plug-in", {{"x.ogg", centre660}, {plugin, ""}}, "bgm \"x.ogg\"", Tone330},
        {"32 channels: mp3", {{"x.ogg", ch32}}, "mp3 \"x.ogg\"", Tone330Once},
        {"the same: dwave", {{"x.ogg", ch32}, {dll, ""}}, "dwave 1,\"x.ogg\"", Tone330Once},

        {"16-bit stereo wave stating block size 3: mp3", {{"b.wav", align3}}, "mp3 \"b.wav\"", Tone330Once},
        {"the same: bgm", {{"b.wav", align3}}, "bgm \"b.wav\"", Tone330},
        {"the same: wave", {{"b.wav", align3}}, "wave \"b.wav\"", Tone330Once},
        {"the same: waveloop", {{"b.wav", align3}}, "waveloop \"b.wav\"", Tone330},
        {"the same: dwave", {{"b.wav", align3}}, "dwave 1,\"b.wav\"", Tone330Once},
        {"the same: loopbgm", {{"b.wav", align3}}, "loopbgm \"b.wav\",\"b.wav\"", Tone330},
        {"12-bit stereo wave in 16-bit containers: mp3", {{"b.wav", bits12}}, "mp3 \"b.wav\"", Tone330Once},
        {"the same: wave", {{"b.wav", bits12}}, "wave \"b.wav\"", Tone330Once},
        {"the same: dwave", {{"b.wav", bits12}}, "dwave 1,\"b.wav\"", Tone330Once},
        {"the same: loopbgm", {{"b.wav", bits12}}, "loopbgm \"b.wav\",\"b.wav\"", Tone330},
        {"12-bit stereo wave packed in 3 bytes a frame: bgm", {{"b.wav", packed12}}, "bgm \"b.wav\"", Silence},
        {"the same: dwave", {{"b.wav", packed12}}, "dwave 1,\"b.wav\"", Silence},

        {"1 Hz 8-bit mono wave: bgm", {{"a.wav", w1_8}}, "bgm \"a.wav\"", Silence},
        {"the same: wave", {{"a.wav", w1_8}}, "wave \"a.wav\"", Silence},
        {"the same: dwave", {{"a.wav", w1_8}}, "dwave 1,\"a.wav\"", Silence},
        {"the same: loopbgm", {{"a.wav", w1_8}}, "loopbgm \"a.wav\",\"a.wav\"", Silence},
        {"1 Hz 16-bit stereo wave: waveloop", {{"a.wav", w1_16}}, "waveloop \"a.wav\"", Silence},
        {"the same: dwaveloop", {{"a.wav", w1_16}}, "dwaveloop 1,\"a.wav\"", Silence},
        {"1 Hz float wave: dwave", {{"a.wav", w1_float}}, "dwave 1,\"a.wav\"", Silence},
        {"the same: bgm", {{"a.wav", w1_float}}, "bgm \"a.wav\"", Silence},
        {"1 Hz Ogg: bgm", {{"a.ogg", o1}}, "bgm \"a.ogg\"", Silence},
        {"the same: dwave", {{"a.ogg", o1}, {dll, ""}}, "dwave 1,\"a.ogg\"", Silence},
        {"the same: bgm through the Ogg plug-in", {{"a.ogg", o1}, {plugin, ""}}, "bgm \"a.ogg\"", Silence},
        {"chain with a 200001 Hz part, with the Ogg plug-in: mp3", {{"a.ogg", bad_middle}, {plugin, ""}},
         "mp3 \"a.ogg\"", Silence},
        {"the same: bgm", {{"a.ogg", bad_middle}, {plugin, ""}}, "bgm \"a.ogg\"", Silence},
        {"the same: dwave", {{"a.ogg", bad_middle}, {plugin, ""}}, "dwave 1,\"a.ogg\"", Silence},
        {"the same: loopbgm", {{"a.ogg", bad_middle}, {plugin, ""}}, "loopbgm \"a.ogg\",\"a.ogg\"", Silence},
        {"the same without the plug-in: bgm", {{"a.ogg", bad_middle}}, "bgm \"a.ogg\"", Silence},
        {"the same named .wav: wave", {{"a.wav", bad_middle}}, "wave \"a.wav\"", Silence},
        {"33-channel Ogg, with the Ogg plug-in: bgm", {{"a.ogg", ch33}, {plugin, ""}}, "bgm \"a.ogg\"", Silence},
        {"the same: dwave", {{"a.ogg", ch33}, {dll, ""}}, "dwave 1,\"a.ogg\"", Silence},
        {"the same: loopbgm", {{"a.ogg", ch33}, {dll, ""}}, "loopbgm \"a.ogg\",\"a.ogg\"", Silence},
        {"the same without the plug-in: bgm", {{"a.ogg", ch33}}, "bgm \"a.ogg\"", Silence},
        {"100 Hz 8-bit wave: bgm", {{"a.wav", w100_8}}, "bgm \"a.wav\"", SoundsBounded},
        {"the same: wave", {{"a.wav", w100_8}}, "wave \"a.wav\"", SoundsBounded},
        {"100 Hz float wave (FFmpeg): bgm", {{"a.wav", w100_float}}, "bgm \"a.wav\"", SoundsBounded},
        {"the same: dwave", {{"a.wav", w100_float}}, "dwave 1,\"a.wav\"", SoundsBounded},
        {"100 Hz Ogg: bgm", {{"a.ogg", o100}}, "bgm \"a.ogg\"", SoundsBounded},
        {"the same: dwave", {{"a.ogg", o100}, {dll, ""}}, "dwave 1,\"a.ogg\"", SoundsBounded},

        {"NaN, infinities and absurd levels in a dwave over bgm", {{"s.wav", sine}, {"n.wav", nan}},
         "bgm \"s.wav\"\nwait 300\ndwave 1,\"n.wav\"", SineUntouched},
        {"NaN and infinities in bgm (FFmpeg) under dwave", {{"s.wav", sine}, {"n.wav", nan}},
         "dwave 1,\"s.wav\"\nwait 300\nbgm \"n.wav\"", SineUntouched},
        {"NaN and infinities in a wave under dwaveloop", {{"s.wav", sine}, {"n.wav", nan}},
         "dwaveloop 1,\"s.wav\"\nwait 300\nwave \"n.wav\"", SineUntouched},

        {"empty Ogg beside the plug-in: bgm", {{"e.ogg", ""}, {plugin, ""}}, "bgm \"e.ogg\"", Silence},
        {"the same: loopbgm", {{"e.ogg", ""}, {plugin, ""}}, "loopbgm \"e.ogg\",\"e.ogg\"", Silence},
        {"the same: dwave", {{"e.ogg", ""}, {plugin, ""}}, "dwave 1,\"e.ogg\"", Silence},
    };

    // A plain run that loads FFmpeg: the memory the bounded runs may take.
    Heard plain = Play({{"f.wav", FloatToneWave(1.0, 440, 22050, 0.5)}},
                       "bgm \"f.wav\"\ndwave 1,\"f.wav\"");
    ASSERT_EQ(plain.run.status, 0) << plain.run.err;
    const long slack_kb = 24 * 1024;

    for (const Case& c : cases) {
        Heard h = Play(c.files, c.script);
        ASSERT_EQ(h.run.status, 0) << c.what << ": " << h.run.err;
        EXPECT_TRUE(h.run.boxes.empty()) << c.what << ": " << h.run.boxes[0];
        const std::vector<int16_t>& s = h.samples;
        ASSERT_GE(s.size() / 2, 44100u * 3) << c.what;
        std::pair<size_t, size_t> span = Span(s);
        switch (c.check) {
        case Tone330:
        case Tone330Once: {
            ASSERT_LT(span.first, 44100u) << c.what << ": no sound";
            size_t halves = c.check == Tone330Once ? 2 : 4;
            for (size_t k = 0; k < halves; k++) {
                size_t from = span.first + k * 22050 + 2205, to = from + 17640;
                for (int side = 0; side < 2; side++) {
                    EXPECT_GT(ToneAmplitude(s, from, to, side, 330), 8000) << c.what << ": half " << k;
                    EXPECT_LT(ToneAmplitude(s, from, to, side, 660), 1500) << c.what << ": half " << k;
                }
            }
            // Half of full scale, and no misread sample beyond it.
            int16_t peak = 0;
            for (int16_t v : s) peak = std::max<int16_t>(peak, (int16_t)std::abs(v));
            EXPECT_LT(peak, 19000) << c.what;
            if (c.check == Tone330Once) {
                double ms = (double)(span.second + 1 - span.first) * 1000 / 44100;
                EXPECT_GE(ms, 990) << c.what;
                EXPECT_LE(ms, 1030) << c.what;
            }
            break;
        }
        case Silence:
        case SoundsBounded:
            if (c.check == Silence)
                EXPECT_EQ(span.second, 0u) << c.what << ": sound at frame " << span.first;
            else
                EXPECT_LT(span.first, 44100u) << c.what << ": no sound";
            EXPECT_LE(h.run.peak_rss_kb, std::max(plain.run.peak_rss_kb, OwnPeakKb()) + slack_kb)
                << c.what << ": peak " << h.run.peak_rss_kb / 1024 << " MB, a plain run "
                << plain.run.peak_rss_kb / 1024 << " MB";
            break;
        case SineUntouched: {
            // 0.3 of full scale; the bad sound starts 300 ms in and lasts 500.
            double rms = 0.3 * 32767 / std::sqrt(2.0);
            for (size_t k = 0; k < 20; k++) {
                size_t from = span.first + k * 4410, to = from + 4410;
                EXPECT_NEAR(Rms(s, from, to, 0), rms, rms * 0.02) << c.what << ": at " << k * 100 << " ms";
            }
            EXPECT_LE(LongestSilence(s, span.first, span.first + 88200), 1u) << c.what;
            break;
        }
        }
    }
}

}  // namespace
