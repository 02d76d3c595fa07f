// Music and the MCI wave through the engine's own decoders (RIFF waves of
// integer PCM, Ogg Vorbis through libvorbisfile): what they read gives the
// samples FFmpeg's decoding of the same file gives, a file of their format
// they refuse is refused (FFmpeg could read it otherwise than the channels
// do), other files are left to FFmpeg, and in whole games the music and
// the wave sound, loop and stop as before.  FFmpeg, loaded
// ahead on a thread of its own, serves a call made while it is still being
// loaded: in-process, and in a game whose first statements need it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sound/decode_ffmpeg.h"
#include "sound/decode_stream.h"
#include "sound/mixer.h"
#include "tests/sound/audio_out.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/game_folder.h"

namespace {

// A sine at half level in integer PCM of `bits` bits, `channels` alike.
std::string PcmTone(int frames, double hz, int rate, int channels, int bits) {
    std::string d;
    for (int i = 0; i < frames; i++) {
        double v = 0.5 * std::sin(2 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; c++) {
            switch (bits) {
            case 8: d += (char)(uint8_t)std::lrint(128 + 127 * v); break;
            case 16: PutLe16(&d, (uint16_t)(int16_t)std::lrint(32767 * v)); break;
            case 24: {
                int32_t s = (int32_t)std::lrint(8388607 * v);
                for (int b = 0; b < 3; b++) d += (char)(s >> (8 * b));
                break;
            }
            default: PutLe32(&d, (uint32_t)(int32_t)std::lrint(2147483647.0 * v)); break;
            }
        }
    }
    return d;
}

std::string PcmFormat(int channels, int rate, int bits) {
    return FormatRecord(1, channels, rate, bits, channels * bits / 8);
}

std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id;
    PutLe32(&c, (uint32_t)body.size());
    c += body;
    if (body.size() & 1) c += '\0';
    return c;
}

std::string Riff(const std::string& chunks) {
    std::string w = "RIFF";
    PutLe32(&w, (uint32_t)(4 + chunks.size()));
    return w + "WAVE" + chunks;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    static std::string dir = MakeGameFolder();
    WriteGameFile(dir, name, bytes);
    return dir + "/" + name;
}

std::vector<float> ReadAll(MixerSource* s) {
    std::vector<float> out;
    float buf[1000 * 2];
    for (int n; (n = s->Read(buf, 1000)) > 0;) out.insert(out.end(), buf, buf + n * 2);
    return out;
}

float MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) most = std::max(most, std::fabs(a[i] - b[i]));
    return most;
}

// What the own decoder reads, it reads as FFmpeg does: the same frames at
// the mixer's rate, to float rounding, and the same again after a rewind.
TEST(MusicStream, OwnDecoderGivesWhatFfmpegGives) {
    std::string tone = PcmTone(4410, 440, 44100, 2, 16);
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"16-bit stereo at 44100 Hz", Riff(Chunk("fmt ", PcmFormat(2, 44100, 16)) + Chunk("data", tone))},
        {"16-bit mono at 22050 Hz", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16)) +
                                         Chunk("data", PcmTone(5000, 440, 22050, 1, 16)))},
        {"8-bit mono at 11025 Hz", Riff(Chunk("fmt ", PcmFormat(1, 11025, 8)) +
                                        Chunk("data", PcmTone(3001, 300, 11025, 1, 8)))},
        {"24-bit stereo at 48000 Hz", Riff(Chunk("fmt ", PcmFormat(2, 48000, 24)) +
                                           Chunk("data", PcmTone(4800, 440, 48000, 2, 24)))},
        {"32-bit mono at 32000 Hz", Riff(Chunk("fmt ", PcmFormat(1, 32000, 32)) +
                                         Chunk("data", PcmTone(3200, 440, 32000, 1, 32)))},
        {"a text chunk holding \"data\" before the data",
         Riff(Chunk("fmt ", PcmFormat(2, 44100, 16)) + Chunk("LIST", "INFO" + Chunk("ICMT", "metadata")) +
              Chunk("data", tone))},
        {"a chunk of odd length before the format, one after the data",
         Riff(Chunk("junk", "abc") + Chunk("fmt ", PcmFormat(2, 44100, 16)) + Chunk("data", tone) +
              Chunk("id3 ", "tag"))},
        {"data size stated past the end", Riff(Chunk("fmt ", PcmFormat(2, 44100, 16))) + "data\xff\xff\xff\x7f" + tone},
        {"data size stated as 0 (a file still being written)",
         Riff(Chunk("fmt ", PcmFormat(2, 44100, 16))) + std::string("data\0\0\0\0", 8) + tone},
        {"the data before the format", Riff(Chunk("data", tone) + Chunk("fmt ", PcmFormat(2, 44100, 16)))},
        {"block size not the frame's", Riff(Chunk("fmt ", FormatRecord(1, 1, 22050, 16, 4)) +
                                            Chunk("data", PcmTone(2205, 440, 22050, 1, 16)))},
    };
    for (const Case& c : cases) {
        std::string path = WriteFile("w.wav", c.file);
        std::unique_ptr<MixerSource> own = OpenRiffStream(path.c_str());
        std::unique_ptr<MixerSource> ffmpeg = OpenFfmpegFile(path.c_str());
        ASSERT_TRUE(own) << c.what;
        ASSERT_TRUE(ffmpeg) << c.what;
        std::vector<float> a = ReadAll(own.get()), b = ReadAll(ffmpeg.get());
        ASSERT_GT(a.size(), 2000u) << c.what;
        EXPECT_EQ(a.size(), b.size()) << c.what;
        EXPECT_LE(MaxDifference(a, b), 1e-5f) << c.what;
        ASSERT_TRUE(own->Rewind()) << c.what;
        EXPECT_EQ(ReadAll(own.get()), a) << c.what << ": after a rewind";
    }
}

// An Ogg Vorbis file is read by libvorbisfile to what FFmpeg's decoding of
// it gives, within the two decoders' rounding (the first 12000 frames: at
// the end of a part FFmpeg's length may be some ms off), and as long as it
// was made.
TEST(MusicStream, VorbisStreamGivesWhatFfmpegGives) {
    struct Case {
        const char* what;
        std::string file;
        size_t frames;  // at MixerRate
    } cases[] = {
        {"stereo at 44100 Hz", ToneOgg(0.5, 440, 44100, 2, 0.5), 22050},
        {"mono at 22050 Hz", ToneOgg(0.5, 440, 22050, 1, 0.5), 22050},
        {"stereo at 48000 Hz", ToneOgg(0.3, 1000, 48000, 2, 0.5), 13230},
        {"two chained parts alike", ToneOgg(0.3, 440, 44100, 2, 0.5) + ToneOgg(0.3, 880, 44100, 2, 0.5, 0, 2),
         26460},
        {"three channels, the centre apart", ToneOggChannels(0.5, {440, 1000, 440}, 44100, 0.5), 22050},
        {"six channels, all apart", ToneOggChannels(0.5, {440, 550, 660, 770, 880, 990}, 44100, 0.5), 22050},
        {"a chained part of three channels", ToneOgg(0.3, 440, 44100, 2, 0.5) + ToneOgg(0.3, 440, 22050, 3, 0.5, 0, 2),
         26460},
    };
    for (const Case& c : cases) {
        std::string path = WriteFile("m.ogg", c.file);
        std::unique_ptr<MixerSource> own = OpenVorbisStream(path.c_str());
        std::unique_ptr<MixerSource> ffmpeg = OpenFfmpegFile(path.c_str());
        ASSERT_TRUE(own) << c.what;
        ASSERT_TRUE(ffmpeg) << c.what;
        std::vector<float> a = ReadAll(own.get()), b = ReadAll(ffmpeg.get());
        EXPECT_EQ(a.size() / 2, c.frames) << c.what;
        size_t common = 12000 * 2;
        ASSERT_GE(a.size(), common) << c.what;
        ASSERT_GE(b.size(), common) << c.what;
        a.resize(common);
        b.resize(common);
        EXPECT_LE(MaxDifference(a, b), 1e-5f) << c.what;
        ASSERT_TRUE(own->Rewind()) << c.what;
        std::vector<float> again = ReadAll(own.get());
        again.resize(common);
        EXPECT_EQ(again, a) << c.what << ": after a rewind";
    }
}

// Waves the own decoder does not read go to FFmpeg (compressed and float
// data, the extensible format record), or are no music at all.
TEST(MusicStream, OtherWavesAreLeftToFfmpeg) {
    std::string pcm = PcmTone(2205, 440, 22050, 1, 16);
    std::string extensible = FormatRecord(0xFFFE, 1, 22050, 16, 2);
    PutLe16(&extensible, 22);      // extra bytes
    PutLe16(&extensible, 16);      // valid bits
    PutLe32(&extensible, 4);       // front centre
    PutLe32(&extensible, 1);       // the PCM sub-format
    extensible += std::string("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    struct Case {
        const char* what;
        std::string file;
        bool ffmpeg;  // FFmpeg decodes it
    } cases[] = {
        {"mu-law", Riff(Chunk("fmt ", FormatRecord(7, 1, 22050, 8, 1) + std::string("\0\0", 2)) +
                        Chunk("data", std::string(2205, '\x7f'))),
         true},
        {"IEEE float", Riff(Chunk("fmt ", FormatRecord(3, 1, 22050, 32, 4)) + Chunk("data", std::string(8820, '\0'))),
         true},
        {"extensible PCM", Riff(Chunk("fmt ", extensible) + Chunk("data", pcm)), true},
        {"no RIFF and WAVE words", "junkjunkjunk" + Chunk("fmt ", PcmFormat(1, 22050, 16)) + Chunk("data", pcm),
         false},
        {"no data", Riff(Chunk("fmt ", PcmFormat(1, 22050, 16))), false},
    };
    for (const Case& c : cases) {
        std::string path = WriteFile("o.wav", c.file);
        EXPECT_FALSE(OpenRiffStream(path.c_str())) << c.what;
        std::unique_ptr<MixerSource> s = OpenSoundStream(path.c_str());
        if (!c.ffmpeg) {
            EXPECT_FALSE(s) << c.what;
            continue;
        }
        ASSERT_TRUE(s) << c.what;
        EXPECT_GT(ReadAll(s.get()).size(), 2000u) << c.what;
    }
}

// A wave of integer PCM is the own decoder's alone, read as the channels
// read it: the block size is passed over for whole-byte samples, 12 bits
// are read in 2 bytes; one it refuses (samples packed across bytes, a rate
// out of the bounds) is not handed to FFmpeg, which would read it as noise
// or otherwise.
TEST(MusicStream, IntegerPcmIsReadByTheOwnDecoderAlone) {
    std::string tone = PcmTone(4410, 440, 44100, 2, 16);
    std::string plain = Riff(Chunk("fmt ", PcmFormat(2, 44100, 16)) + Chunk("data", tone));
    struct Case {
        const char* what;
        std::string file;
        bool reads;  // as `plain`, sample for sample
    } cases[] = {
        {"16-bit stereo stating block size 3",
         Riff(Chunk("fmt ", FormatRecord(1, 2, 44100, 16, 3)) + Chunk("data", tone)), true},
        {"12 bits in 2 bytes", Riff(Chunk("fmt ", FormatRecord(1, 2, 44100, 12, 4)) + Chunk("data", tone)), true},
        {"12 bits packed in 3 bytes a frame",
         Riff(Chunk("fmt ", FormatRecord(1, 2, 44100, 12, 3)) + Chunk("data", tone)), false},
        {"4 bits", Riff(Chunk("fmt ", FormatRecord(1, 2, 44100, 4, 1)) + Chunk("data", tone)), false},
        {"1 Hz", Riff(Chunk("fmt ", FormatRecord(1, 2, 1, 16, 4)) + Chunk("data", tone)), false},
        {"33 channels", Riff(Chunk("fmt ", FormatRecord(1, 33, 44100, 16, 66)) + Chunk("data", tone)), false},
    };
    std::unique_ptr<MixerSource> reference = OpenRiffStream(WriteFile("p.wav", plain).c_str());
    ASSERT_TRUE(reference);
    std::vector<float> expected = ReadAll(reference.get());
    for (const Case& c : cases) {
        std::string path = WriteFile("i.wav", c.file);
        std::unique_ptr<MixerSource> s = OpenSoundStream(path.c_str());
        ASSERT_EQ((bool)s, c.reads) << c.what;
        if (s) {
            EXPECT_EQ(ReadAll(s.get()), expected) << c.what;
        }
    }
}

// An Ogg file libvorbisfile opens is its alone: a part out of the bounds
// makes the whole file one that cannot be read, not one FFmpeg plays up to
// that part.  Ogg files it does not open are left to FFmpeg.
TEST(MusicStream, OggFilesLibvorbisfileRefusesAreRefused) {
    std::string first = ToneOgg(0.3, 440, 44100, 2, 0.5);
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"a chained part at 200001 Hz", first + OggStatingRate(ToneOgg(0.3, 440, 44100, 2, 0.5, 0, 2), 200001)},
        {"a chained part at 99 Hz", first + OggStatingRate(ToneOgg(0.3, 440, 44100, 2, 0.5, 0, 2), 99)},
        {"33 channels", ToneOgg(0.1, 440, 8000, 33, 0.5)},
        {"a chained part of 33 channels", first + ToneOgg(0.1, 440, 8000, 33, 0.5, 0, 2)},
        {"no Vorbis after the page mark", "OggS" + std::string(200, '\x01')},
    };
    for (const Case& c : cases) {
        std::string path = WriteFile("o.ogg", c.file);
        EXPECT_FALSE(OpenVorbisStream(path.c_str())) << c.what;
        EXPECT_FALSE(OpenSoundStream(path.c_str())) << c.what;
    }
}

// A call made just after the load began waits for the library it needs and
// then works; beginning again changes nothing.
TEST(MusicStream, FfmpegServesACallWhileItIsLoaded) {
    std::string path = WriteFile("m.ogg", ToneOgg(0.5, 440, 22050, 1, 0.5));
    PlatBeginMediaLoad();
    std::unique_ptr<MixerSource> s = OpenFfmpegFile(path.c_str());
    PlatBeginMediaLoad();
    ASSERT_TRUE(s);
    EXPECT_NEAR((double)ReadAll(s.get()).size() / 2, 22050, 1100);
}

struct Heard {
    RunResult run;
    std::vector<int16_t> samples;
    std::vector<std::string> trace;  // without the "t=MS " stamps
};

Heard PlayHeard(const std::string& dir, const std::string& script) {
    WriteScript(dir, script);
    std::string name = dir.substr(dir.rfind('/') + 1);
    std::string wav = dir + "/../" + name + ".wav", trace = dir + "/../" + name + ".trace";
    setenv("ORVA_SOUND_TRACE", trace.c_str(), 1);
    Heard h;
    h.run = RunOrva({"--headless", "--audio-out", wav, "--max-ms", "20000", dir}, dir);
    unsetenv("ORVA_SOUND_TRACE");
    h.samples = ReadAudioOut(wav);
    std::ifstream t(trace);
    for (std::string line; std::getline(t, line);)
        h.trace.push_back(line.substr(line.find(' ') == std::string::npos ? 0 : line.find(' ') + 1));
    return h;
}

size_t CountLines(const Heard& h, const std::string& part) {
    size_t n = 0;
    for (const std::string& l : h.trace) n += l.find(part) != std::string::npos;
    return n;
}

// Whether the tone sounds at about half level in the 100 ms from frame `at`.
bool ToneAt(const Heard& h, size_t at, double hz) {
    if ((at + 4410) * 2 > h.samples.size()) return false;
    return std::fabs(ToneAmplitude(h.samples, at, at + 4410, 0, hz) - 16383) < 16383 * 0.03;
}

// Wave and Ogg Vorbis music (22050 Hz mono, 0.4 s) in whole games, read by
// the engine's own decoders: heard at its level, once or looping from its
// start (a loop point needs the Ogg plug-in), until its stop.
TEST(MusicStream, MusicPlaysThroughTheOwnDecoders) {
    const std::string riff = "stream \"m.wav\" riff pcm channels=1 rate=22050 bits=16";
    const std::string vorbis = "stream \"m.ogg\" vorbis channels=1 rate=22050";
    struct Case {
        std::string command, stop;
        bool loops;
        std::string decoder;  // its trace line
    } cases[] = {
        {"bgm \"m.wav\"", "bgmstop", true, riff},
        {"bgm \"(0.2)m.wav\"", "bgmstop", true, riff},
        {"mp3 \"m.wav\"", "bgmstop", false, riff},
        {"wave \"m.wav\"", "wavestop", false, riff},
        {"waveloop \"m.wav\"", "wavestop", true, riff},
        {"bgm \"m.ogg\"", "bgmstop", true, vorbis},
        {"bgmonce \"m.ogg\"", "bgmstop", false, vorbis},
    };
    for (const Case& c : cases) {
        std::string dir = MakeGameFolder();
        WriteGameFile(dir, "m.wav", ToneWave(0.4, 440, 22050, 1, 0.5));
        WriteGameFile(dir, "m.ogg", ToneOgg(0.4, 440, 22050, 1, 0.5));
        Heard h = PlayHeard(dir, "*define\ngame\n*start\n" + c.command + "\nwait 1500\n" + c.stop +
                                     "\nwait 300\nend\n");
        ASSERT_EQ(h.run.status, 0) << c.command << h.run.err;
        EXPECT_GE(CountLines(h, c.decoder), 1u) << c.command;
        EXPECT_EQ(CountLines(h, "ffmpeg"), 0u) << c.command;
        size_t start = FirstSound(h.samples);
        ASSERT_LT(start + 44100 * 17 / 10, h.samples.size() / 2) << c.command;
        EXPECT_TRUE(ToneAt(h, start + 4410, 440)) << c.command << ": the first pass";
        EXPECT_EQ(ToneAt(h, start + 44100 * 6 / 10, 440), c.loops) << c.command << ": a second pass";
        EXPECT_EQ(ToneAt(h, start + 44100 * 11 / 10, 440), c.loops) << c.command << ": a third pass";
        EXPECT_LT(Rms(h.samples, start + 44100 * 16 / 10, start + 44100 * 17 / 10, 0), 1.0)
            << c.command << ": silent after the stop";
    }
}

// A game whose first statements play music and a wave that need FFmpeg
// (a wave of float samples, a rate to convert), loaded headless at its
// first use: both sound.
TEST(MusicStream, SoundsNeedingFfmpegAtTheVeryStart) {
    std::string dir = MakeGameFolder();
    WriteGameFile(dir, "m.wav", FloatToneWave(1.0, 440, 44100, 0.5));
    WriteGameFile(dir, "v.wav", ToneWave(1.0, 1000, 22050, 1, 0.5));
    Heard h = PlayHeard(dir, "*define\ngame\n*start\nbgm \"m.wav\"\nwave \"v.wav\"\nwait 800\nend\n");
    ASSERT_EQ(h.run.status, 0) << h.run.err;
    EXPECT_EQ(h.run.err, "");
    EXPECT_EQ(CountLines(h, "stream \"m.wav\" ffmpeg"), 1u);
    size_t start = FirstSound(h.samples);
    ASSERT_LT(start + 44100 / 2, h.samples.size() / 2);
    EXPECT_NEAR(ToneAmplitude(h.samples, start + 4410, start + 22050, 0, 440), 16383, 16383 * 0.03);
    EXPECT_NEAR(ToneAmplitude(h.samples, start + 4410, start + 22050, 0, 1000), 16383, 16383 * 0.03);
}

}  // namespace
