// The sound channels, the mixer and the sound thread inside the test program,
// on the headless virtual clock: when a channel ends (to the millisecond),
// the one-second minimum of short Ogg sounds, the end consumed once, looping
// channels, the wave scanner's rules and its bounds, files that cannot be
// decoded, channel numbers out of range, one mixer voice handing over to
// another at its last frame, the loop-music hand-over and ducking of the
// music under a voice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "archive/archives.h"
#include "archive/ova.h"
#include "core/error.h"
#include "ext/optional.h"
#include "tests/archive/arcpack.h"
#include "graphics/imagetag.h"
#include "platform/platform.h"
#include "sound/channels.h"
#include "sound/decode_riff.h"
#include "sound/mixer.h"
#include "sound/sound_thread.h"
#include "sound/volumes.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_folder.h"

namespace {

class Channels : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        StartHeadlessForTests();
        // The shutdown first clears whatever an earlier test left running. It leaves
        // SoundThreadStop at 1, as the shutdown test checks, so the flag is cleared before the
        // thread is started again.
        ShutdownDirectSound();
        SoundThreadStop = 0;
        MixerResetForTests();
        SoundChannels.SoundStarted = 0;
        // All four per-channel arrays are zeroed for every channel, so no channel starts out
        // loaded, looping or playing.
        for (int ch = 0; ch < ChannelCount; ch++)
            SoundChannels.ChannelVolumes[ch] = SoundChannels.ChannelBufferReady[ch] =
                SoundChannels.ChannelLooping[ch] = SoundChannels.ChannelPlaying[ch] = 0;
        LoopBgmState = 0;
        LoopBgmFiles = LoopBgmFileSet();
        // An attenuation of 0 maps to 0 hundredths of a dB, which is full level, so no volume
        // setting lowers a test sound unless the test sets one.
        VoiceVolume = SeVolume = BgmVolume = BgmBaseVolume = 0;
        BgmDownMode = BgmFadeRunning = BgmFadeOutTime = 0;
        NoLoadError = 0;
        OggDecoderLoaded = true;  // as in a game that ships "oggdec.dll"
        // The device must start before the sound thread does; the ASSERT ends the test here
        // otherwise.
        ASSERT_EQ(StartDirectSound(), 1);
        StartSoundThread();
        dir = MakeGameFolder();
    }

    void TearDown() override {
        // Loop music is stopped after every test so that its channels, state and temporary files
        // do not carry into the next one.
        StopLoopBgm();
        BgmDownMode = 0;
        // The decoder flag goes back to off, so code run after this fixture sees no Ogg decoder
        // unless it sets one.
        OggDecoderLoaded = false;
    }

    // Writing the same name again replaces the file, which the case loops below rely on when they
    // reuse one name.
    std::string File(const std::string& name, const std::string& bytes) {
        WriteGameFile(dir, name, bytes);
        return dir + "/" + name;
    }

    // Plays a loaded one-shot channel and returns the ms until it ended.
    int MsUntilEnd(int ch, int limit = 5000) {
        PlayChannel(ch, 0);
        // Polls once per virtual ms, so the result is the first ms at which the channel is
        // reported stopped, e.g. 500 for a 0.5 s tone; -1 means it still played after limit ms.
        for (int ms = 0; ms < limit; ms++) {
            if (!PollChannelPlaying(ch)) return ms;
            PlatSleep(1);
        }
        return -1;
    }
};

// ---- ends, the Ogg minimum, looping --------------------------------------------------------

TEST_F(Channels, OneShotEndsWhenItsLastSampleIsPlayed) {
    // ms is the expected play time, seconds times 1000 in every case whatever the rate or channel
    // count.
    struct Case {
        const char* what;
        int rate, channels;
        double seconds;
        int ms;
    } cases[] = {
        {"22050 Hz mono, 0.5 s", 22050, 1, 0.5, 500},
        {"44100 Hz stereo, 0.25 s", 44100, 2, 0.25, 250},
        {"11025 Hz mono, 1.2 s", 11025, 1, 1.2, 1200},
    };
    for (const Case& c : cases) {
        // Each case reloads channel 5 from the same file name, so the buffer of the case before
        // must have been released at its end.
        ASSERT_EQ(LoadChannelFile(File("t.wav", ToneWave(c.seconds, 440, c.rate, c.channels, 0.5)).c_str(), 5), 1);
        EXPECT_EQ(MsUntilEnd(5), c.ms) << c.what;
        EXPECT_EQ(SoundChannels.ChannelBufferReady[5], 0) << c.what << ": released at its end";
        // The poll inside MsUntilEnd has already taken the end, so asking again finds none.
        EXPECT_FALSE(TakeChannelEnd(5)) << c.what << ": the end is consumed once";
    }
}

TEST_F(Channels, ShortOggPlaysForOneSecondLongerOggAsLong) {
    // A 0.25 s Ogg still counts as playing for 1000 ms, while the 1.5 s one below ends at its own
    // length.
    ASSERT_EQ(LoadChannelFile(File("short.ogg", ToneOgg(0.25, 440, 22050, 1, 0.5)).c_str(), 0), 1);
    EXPECT_EQ(MsUntilEnd(0), 1000);
    ASSERT_EQ(LoadChannelFile(File("long.ogg", ToneOgg(1.5, 440, 44100, 2, 0.5)).c_str(), 0), 1);
    EXPECT_EQ(MsUntilEnd(0), 1500);
}

TEST_F(Channels, OnlyLowerCaseOggIsDecodedAsOgg) {
    std::string ogg = ToneOgg(0.25, 440, 22050, 1, 0.5);
    // The upper-case extension is not taken as Ogg, and the same bytes do not load any other way,
    // so the load fails and leaves the channel empty.
    EXPECT_EQ(LoadChannelFile(File("upper.OGG", ogg).c_str(), 3), 0);
    EXPECT_EQ(SoundChannels.ChannelBufferReady[3], 0);
    EXPECT_EQ(LoadChannelFile(File("lower.ogg", ogg).c_str(), 3), 1);
}

TEST_F(Channels, LoopingChannelIsNeverReportedPlayingNorReleasedByPolls) {
    // A 0.1 s tone played looping; the 35 polls 10 ms apart cover 350 ms, more than three passes.
    ASSERT_EQ(LoadChannelFile(File("t.wav", ToneWave(0.1, 440, 44100, 1, 0.5)).c_str(), 7), 1);
    PlayChannel(7, 1);
    for (int i = 0; i < 35; i++) {
        EXPECT_EQ(PollChannelPlaying(7), 0);
        PlatSleep(10);
    }
    EXPECT_EQ(SoundChannels.ChannelBufferReady[7], 1);
    EXPECT_TRUE(MixerBufferPlaying(7));
    // This releases the loop's buffer but, as asserted below, not its loop flag.
    StopLoopingChannels();
    EXPECT_EQ(SoundChannels.ChannelBufferReady[7], 0);
    EXPECT_EQ(SoundChannels.ChannelPlaying[7], 0);
    EXPECT_EQ(SoundChannels.ChannelLooping[7], 1) << "the loop flag stays for a later StopAllSound";
}

TEST_F(Channels, PlayGoesOnFromTheCurrentPosition) {
    ASSERT_EQ(LoadChannelFile(File("t.wav", ToneWave(1.0, 440, 44100, 2, 0.5)).c_str(), 2), 1);
    PlayChannel(2, 0);
    PlatSleep(100);
    // A second play 100 ms in does not rewind: after 200 ms the position is 200 × 44.1 = 8820
    // frames, and the play inside MsUntilEnd leaves the remaining 800 ms.
    PlayChannel(2, 0);
    PlatSleep(100);
    EXPECT_EQ(MixerBufferPosition(2), 8820);
    EXPECT_EQ(MsUntilEnd(2), 800);
}

TEST_F(Channels, PlayOnAnEmptyChannelIsNotWatchedForever) {
    // Nothing is loaded on channel 4, so the play marks nothing as playing and the poll reports 0
    // at once.
    PlayChannel(4, 0);
    EXPECT_EQ(SoundChannels.ChannelPlaying[4], 0);
    EXPECT_EQ(PollChannelPlaying(4), 0);
    // A missing file fails the load and must not leave the channel watched either.
    EXPECT_EQ(LoadChannelFile((dir + "/missing.wav").c_str(), 4), 0);
    PlayChannel(4, 0);
    EXPECT_EQ(PollChannelPlaying(4), 0);
}

TEST_F(Channels, VolumeMapsToHundredthsOfADecibel) {
    // Each attenuation unit is -25 hundredths of a dB (50 gives -1250); input is clamped to
    // 0..100, and 100 alone jumps to -10000 instead of -2500.
    struct {
        int attenuation;
        int32_t mb;
    } cases[] = {{0, 0}, {1, -25}, {50, -1250}, {99, -2475}, {100, -10000}, {-20, 0}, {140, -10000}};
    for (auto c : cases) EXPECT_EQ(ChannelMillibels(c.attenuation), c.mb) << c.attenuation;
    // The gain is 10 to the power mb / 2000, so -2000 gives 0.1; -10000 is exact silence and a
    // positive value is capped at 1.
    EXPECT_FLOAT_EQ(MixerGainOf(-2000), 0.1f);
    EXPECT_EQ(MixerGainOf(-10000), 0.0f);
    EXPECT_EQ(MixerGainOf(500), 1.0f) << "never louder than full level";
}

TEST_F(Channels, PlayAppliesVoiceAndEffectVolumesButNotTheMusicChannels) {
    std::string t = File("t.wav", ToneWave(0.1, 440, 44100, 1, 0.5));
    VoiceVolume = 30;
    SeVolume = 60;
    // At play time channel 0 takes VoiceVolume and channels 1 and 197 take SeVolume, overriding
    // the 10 set just before; 198 and 199 keep the 10.
    for (int ch : {0, 1, 197, 198, 199}) {
        ASSERT_EQ(LoadChannelFile(t.c_str(), ch), 1);
        SetChannelVolume(10, ch);
        PlayChannel(ch, 0);
    }
    EXPECT_EQ(SoundChannels.ChannelVolumes[0], 30);
    EXPECT_EQ(SoundChannels.ChannelVolumes[1], 60);
    EXPECT_EQ(SoundChannels.ChannelVolumes[197], 60);
    EXPECT_EQ(SoundChannels.ChannelVolumes[198], 10);
    EXPECT_EQ(SoundChannels.ChannelVolumes[199], 10);
}

// ---- bounds and bad files -----------------------------------------------------------------

TEST_F(Channels, ChannelNumbersOutOfRangeAreIgnored) {
    std::string t = File("t.wav", ToneWave(0.1, 440, 44100, 1, 0.5));
    // 200 and the negative numbers fall outside the channel table; every entry point must return 0
    // or false, or do nothing, for them.
    for (int ch : {-1, 200, 1000, -100000}) {
        EXPECT_EQ(LoadChannelFile(t.c_str(), ch), 0);
        SetChannelVolume(50, ch);
        PlayChannel(ch, 1);
        EXPECT_EQ(PollChannelPlaying(ch), 0);
        EXPECT_FALSE(TakeChannelEnd(ch));
        StopChannel(ch);
    }
}

TEST_F(Channels, ReleasingTwiceIsHarmless) {
    ASSERT_EQ(LoadChannelFile(File("t.wav", ToneWave(0.1, 440, 44100, 1, 0.5)).c_str(), 9), 1);
    PlayChannel(9, 0);
    // Stopping twice, then StopLoopingChannels on a channel already freed, must leave the channel
    // free and the mixer buffer unloaded.
    StopChannel(9);
    StopChannel(9);
    StopLoopingChannels();
    EXPECT_EQ(SoundChannels.ChannelBufferReady[9], 0);
    EXPECT_FALSE(MixerBufferLoaded(9));
}

TEST_F(Channels, FilesThatCannotBeDecodedAreFailedLoads) {
    // A short mono 16-bit tone used as the data in the format cases below.
    std::string pcm = ToneSamples(100, 440, 22050, 1, 0.5);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no fmt chunk", "RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd"},
        {"no data chunk", WaveFile(FormatRecord(1, 1, 22050, 16, 2), "").substr(0, 36)},
        {"fmt length cut off", std::string("RIFF\0\0\0\0WAVEfmt \x10\0", 18)},
        {"data length cut off", WaveFile(FormatRecord(1, 1, 22050, 16, 2), "").substr(0, 42)},
        {"12-bit PCM packed in 3 bytes a frame", WaveFile(FormatRecord(1, 2, 22050, 12, 3), pcm)},
        {"4-bit PCM", WaveFile(FormatRecord(1, 1, 22050, 4, 1), pcm)},
        {"no channels", WaveFile(FormatRecord(1, 0, 22050, 16, 2), pcm)},
        {"rate 0", WaveFile(FormatRecord(1, 1, 0, 16, 2), pcm)},
        {"rate 1 Hz (44100 times as many frames)", WaveFile(FormatRecord(1, 1, 1, 16, 2), pcm + pcm + pcm)},
        {"unknown format tag", WaveFile(FormatRecord(0x7A7A, 1, 22050, 16, 2), pcm)},
        {"ADPCM without its data", WaveFile(FormatRecord(2, 1, 22050, 4, 256), "\x01\x02\x03")},
        {"garbage named .ogg", "OggS but not really"},
        {"text", "hello, this is no sound at all"},
    };
    // The name follows the case: only a description containing ".ogg" is written as bad.ogg and
    // goes through the Ogg path. In the cut-off cases, 36 bytes end just after the 16-byte format
    // record, so no data chunk exists, and 42 bytes keep only two of the data length's four bytes.
    for (const Case& c : cases) {
        bool ogg = strstr(c.what, ".ogg") != nullptr;
        std::string path = File(ogg ? "bad.ogg" : "bad.wav", c.bytes);
        EXPECT_EQ(LoadChannelFile(path.c_str(), 12), 0) << c.what;
        EXPECT_EQ(SoundChannels.ChannelBufferReady[12], 0) << c.what;
    }
    // A path with no file behind it fails the same way.
    EXPECT_EQ(LoadChannelFile((dir + "/none.wav").c_str(), 12), 0) << "missing";
}

TEST_F(Channels, WaveScannerRules) {
    std::string fmt = FormatRecord(1, 2, 44100, 16, 4);
    std::string data = ToneSamples(441, 440, 44100, 2, 0.5);  // 10 ms
    // Cases with ms 10 must load and play 441 frames at 44100 Hz. The cases without the RIFF and
    // WAVE words, with a LIST chunk before fmt, with a longer fmt chunk, or with a data size past
    // the end must still play for exactly 10 ms. The last case is "ffmt " and then "fmt " with no
    // length or data after it, so it must not load.
    struct Case {
        const char* what;
        std::string bytes;
        int ms;  // -1: no load
    } cases[] = {
        {"plain", WaveFile(fmt, data), 10},
        {"no RIFF and WAVE words", "junk" + WaveFile(fmt, data).substr(12), 10},
        {"data size past the end (streamed file)", WaveFile(fmt, data, 0xFFFFFFFF), 10},
        {"fmt chunk longer than the record", WaveFile(fmt + std::string(300, '\x55'), data), 10},
        {"a chunk before the format", "RIFF\0\0\0\0WAVELIST\x04\0\0\0abcd" + WaveFile(fmt, data).substr(12), 10},
        {"a broken partial match starts no new one", "ffmt " + WaveFile(fmt, data).substr(12, 4), -1},
    };
    for (const Case& c : cases) {
        // Every case uses channel 20 and the same file name, so each load replaces the last.
        int loaded = LoadChannelFile(File("s.wav", c.bytes).c_str(), 20);
        if (c.ms < 0) {
            EXPECT_EQ(loaded, 0) << c.what;
            continue;
        }
        ASSERT_EQ(loaded, 1) << c.what;
        EXPECT_EQ(MsUntilEnd(20), c.ms) << c.what;
    }
    RiffWave w;
    // A fmt chunk of 16 + 300 bytes followed by a 2-byte data chunk, scanned directly without a
    // channel.
    std::string big = WaveFile(fmt + std::string(300, 'x'), "ab");
    ASSERT_TRUE(ScanRiffWave((const uint8_t*)big.data(), big.size(), &w));
    // format_length is the whole chunk, 16 + 300 = 316, not just the 16-byte record.
    EXPECT_EQ(w.format_length, 316u);
    EXPECT_EQ(w.data_size, 2u);
    EXPECT_EQ(w.channels, 2);
    // The copied record's last byte is padding 'x', so RiffFormatBytes reaches past the 16-byte
    // record and stays within this 316-byte chunk.
    EXPECT_EQ((unsigned char)w.format[RiffFormatBytes - 1], 'x');
}

TEST_F(Channels, CompressedAndOtherWaveFormatsAreDecoded) {
    // mu-law and 8-bit PCM: one byte a sample; float: four.
    std::string ulaw(22050 / 10, '\x7f'), u8(22050 / 10, '\x80'), f32(22050 / 10 * 4, '\0');
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"mu-law", WaveFile(FormatRecord(7, 1, 22050, 8, 1) + std::string("\0\0", 2), ulaw)},
        {"8-bit PCM", WaveFile(FormatRecord(1, 1, 22050, 8, 1), u8)},
        {"IEEE float", WaveFile(FormatRecord(3, 1, 22050, 32, 4), f32)},
    };
    // The mu-law record carries two more zero bytes after its 16: the extra-size field of the
    // extended format record, set to 0.
    for (const Case& c : cases) {
        ASSERT_EQ(LoadChannelFile(File("c.wav", c.bytes).c_str(), 30), 1) << c.what;
        EXPECT_EQ(MsUntilEnd(30), 100) << c.what;
    }
}

TEST_F(Channels, ShutdownStopsEverythingAndTheThread) {
    ASSERT_EQ(LoadChannelFile(File("t.wav", ToneWave(0.5, 440, 44100, 1, 0.5)).c_str(), 1), 1);
    // Channel 1 is left playing looped so the shutdown has a buffer to release.
    PlayChannel(1, 1);
    ShutdownDirectSound();
    EXPECT_EQ(SoundChannels.SoundStarted, 0);
    EXPECT_EQ(SoundChannels.ChannelBufferReady[1], 0);
    EXPECT_EQ(SoundThreadStop, 1);
    ShutdownDirectSound();  // twice: nothing more
    SoundThreadStop = 0;
}

// ---- loop music ---------------------------------------------------------------------------

class LoopMusic : public Channels {};

TEST_F(LoopMusic, LoopPartStartsWithinOnePassOfTheIntrosEnd) {
    // Both passes reuse the same two files, first with ducking off and then on.
    for (int down : {0, 1}) {
        BgmDownMode = down;
        File("intro.wav", ToneWave(0.3, 440, 44100, 2, 0.5));
        File("loop.wav", ToneWave(0.2, 880, 44100, 2, 0.5));
        PlayLoopBgm((dir + "/intro.wav").c_str(), (dir + "/loop.wav").c_str());
        EXPECT_EQ(LoopBgmState, 1);
        // At 299 ms into a 300 ms intro the state is still 1; six ms later, past the end and a
        // sound-thread pass, the hand-over to state 2 has happened.
        PlatSleep(299);
        EXPECT_EQ(LoopBgmState, 1) << "ducking " << down;
        PlatSleep(6);
        EXPECT_EQ(LoopBgmState, 2) << "ducking " << down;
        EXPECT_EQ(SoundChannels.ChannelBufferReady[BgmIntroChannel], 0);
        EXPECT_TRUE(MixerBufferPlaying(BgmLoopChannel));
        // 5 * 441 / 10 + 1 = 221 frames, about 5 ms at 44100 Hz, is the most the loop part may
        // have played since the hand-over.
        EXPECT_LE(MixerBufferPosition(BgmLoopChannel), 5 * 441 / 10 + 1) << "gap of at most one pass";
        // A full second covers five passes of the 0.2 s loop part, which must still be playing.
        PlatSleep(1000);
        EXPECT_TRUE(MixerBufferPlaying(BgmLoopChannel)) << "the loop part loops";
        StopLoopBgm();
        EXPECT_EQ(LoopBgmState, 0);
        // The stop clears the intro name but keeps the loop name, and releases the loop buffer.
        EXPECT_EQ(LoopBgmFiles.intro, "");
        EXPECT_EQ(LoopBgmFiles.loop, dir + "/loop.wav") << "the loop name stays";
        EXPECT_EQ(SoundChannels.ChannelBufferReady[BgmLoopChannel], 0);
    }
}

// The loop part's first frame is the one after the intro's last, in the
// render itself: from then on its position is exactly the frames played
// since the intro's end, before and after the sound thread's hand-over,
// with and without ducking, for a wave and an Ogg pair.
TEST_F(LoopMusic, LoopPartFollowsTheIntrosLastFrame) {
    // intro_ms is the intro's length, and loop_frames is the loop part's length: 0.2 s of wave is
    // 8820 frames, 1.0 s of Ogg is 44100.
    struct Case {
        const char *intro, *loop;
        int intro_ms;
        int64_t loop_frames;
    } cases[] = {{"intro.wav", "loop.wav", 300, 8820}, {"intro.ogg", "loop.ogg", 1000, 44100}};
    File("intro.wav", ToneWave(0.3, 1100, 44100, 2, 0.5));
    File("loop.wav", ToneWave(0.2, 1300, 44100, 2, 0.5));
    File("intro.ogg", ToneOgg(1.0, 1100, 44100, 2, 0.5));
    File("loop.ogg", ToneOgg(1.0, 1300, 44100, 2, 0.5));
    for (const Case& c : cases)
        for (int down : {0, 1}) {
            std::string what = std::string(c.intro) + (down ? ", ducking on" : "");
            BgmDownMode = down;
            // start marks the render count at the play, so the frames since the intro's end are
            // the frames rendered since then less intro_ms × 44.1, e.g. 300 × 441 / 10 = 13230 for
            // the wave intro.
            int64_t start = MixerRenderedFrames();
            PlayLoopBgm((dir + "/" + c.intro).c_str(), (dir + "/" + c.loop).c_str());
            int at = c.intro_ms - 1;
            // One ms before the intro's end the loop part must not be playing yet.
            PlatSleep(at);
            EXPECT_FALSE(MixerBufferPlaying(BgmLoopChannel)) << what;
            for (int after : {1, 2, 7, 300}) {
                // at holds the ms already slept since the play; this sleeps up to intro_ms +
                // after, i.e. 1, 2, 7 and then 300 ms past the intro's end.
                PlatSleep(c.intro_ms + after - at);
                at = c.intro_ms + after;
                int64_t since_end = MixerRenderedFrames() - start - (int64_t)c.intro_ms * 441 / 10;
                EXPECT_TRUE(MixerBufferPlaying(BgmLoopChannel)) << what << ", " << after << " ms after";
                // The loop part wraps, so its position is the frames since the end modulo its
                // length; for the wave pair, 300 ms after the end gives 13230 % 8820 = 4410.
                EXPECT_EQ(MixerBufferPosition(BgmLoopChannel), since_end % c.loop_frames)
                    << what << ", " << after << " ms after the intro's end";
            }
            EXPECT_EQ(LoopBgmState, 2) << what;
            StopLoopBgm();
        }
}

// A link goes with either sound: a voice loaded or released anew, or the
// link dropped, starts nothing at the other's end; untouched, it hands over
// once.
TEST_F(Channels, ALinkHandsOverOnceAndGoesWithEitherSound) {
    // 441 frames of interleaved stereo, hence twice as many samples: 10 ms at 44100 Hz.
    auto tone = std::make_shared<MixerSound>();
    tone->frames = 441;  // 10 ms
    tone->samples.assign(2 * 441, 0.25f);
    // Static so that the capture-free lambdas in cases, which must convert to plain function
    // pointers, can reach it.
    static std::shared_ptr<MixerSound> again;
    again = tone;
    struct Case {
        const char* what;
        void (*change)();
        bool follows;
    } cases[] = {
        {"untouched", [] {}, true},
        {"first released and loaded", [] { MixerReleaseBuffer(1); MixerLoadBuffer(1, again); }, false},
        {"first loaded anew", [] { MixerLoadBuffer(1, again); }, false},
        {"second released and loaded", [] { MixerReleaseBuffer(2); MixerLoadBuffer(2, again); }, false},
        {"second loaded anew", [] { MixerLoadBuffer(2, again); }, false},
        {"unlinked", [] { EXPECT_TRUE(MixerUnlinkBuffer(1)); }, false},
    };
    for (const Case& c : cases) {
        MixerLoadBuffer(1, tone);
        MixerLoadBuffer(2, tone);
        // Each pass loads both voices and links 1 to 2, then applies the case's change before
        // voice 1 plays.
        MixerLinkBuffer(1, 2, false);
        c.change();
        MixerPlayBuffer(1, false);
        // 11 ms outlasts the 10 ms voice, so by now voice 2 plays only if the link handed over.
        PlatSleep(11);
        EXPECT_EQ(MixerBufferPlaying(2), c.follows) << c.what;
        EXPECT_TRUE(MixerTakeBufferEnd(1)) << c.what;
        PlatSleep(11);
        EXPECT_EQ(MixerTakeBufferEnd(2), c.follows) << c.what << ": a one-shot follower ends too";
        // Voice 1 played again must not start voice 2, since the link is used up; the unlink below
        // then finds no link in any case.
        MixerPlayBuffer(1, false);
        PlatSleep(11);
        EXPECT_FALSE(MixerBufferPlaying(2)) << c.what << ": one hand-over per link";
        EXPECT_FALSE(MixerUnlinkBuffer(1)) << c.what;
        MixerReleaseBuffer(1);
        MixerReleaseBuffer(2);
    }
    // Drops the static's reference so the sound does not outlive the test.
    again.reset();
}

// Hand-overs in a row within one block, back and forth in the table: each
// voice starts at the frame where the one before it ended, and is mixed
// once a block.
TEST_F(Channels, HandOversFollowOneAnotherWithinOneBlock) {
    // Builds a constant stereo sound of the given length in frames, two samples per frame.
    auto sound = [](int64_t frames) {
        auto s = std::make_shared<MixerSound>();
        s->frames = frames;
        s->samples.assign((size_t)frames * 2, 0.1f);
        return s;
    };
    MixerLoadBuffer(10, sound(20));
    MixerLoadBuffer(150, sound(5));
    MixerLoadBuffer(100, sound(44100));
    // The chain 10 → 150 → 100 goes up and then down the buffer numbers, so the hand-overs cannot
    // depend on the order in which the table is walked.
    MixerLinkBuffer(10, 150, false);
    MixerLinkBuffer(150, 100, true);
    int64_t start = MixerRenderedFrames();
    MixerPlayBuffer(10, false);
    PlatSleep(10);
    EXPECT_TRUE(MixerTakeBufferEnd(10));
    EXPECT_TRUE(MixerTakeBufferEnd(150));
    // Voice 10's 20 frames and voice 150's 5 end after 25 frames, so voice 100's position is
    // everything rendered since the play less those 25.
    EXPECT_EQ(MixerBufferPosition(100), MixerRenderedFrames() - start - 25);
    MixerReleaseBuffer(10);
    MixerReleaseBuffer(150);
    MixerReleaseBuffer(100);
}

TEST_F(LoopMusic, EmptyLoopNameOrUnloadableIntroEndInState2) {
    File("intro.wav", ToneWave(0.1, 440, 44100, 2, 0.5));
    File("bad.wav", "not a sound");
    // With an empty loop name the 0.1 s intro ends and the state still reaches 2, with nothing on
    // the loop channel.
    PlayLoopBgm((dir + "/intro.wav").c_str(), "");
    PlatSleep(120);
    EXPECT_EQ(LoopBgmState, 2);
    EXPECT_FALSE(MixerBufferPlaying(BgmLoopChannel));
    // Here the intro fails to load, and the loop part, read from intro.wav, must start without
    // waiting for an intro end.
    PlayLoopBgm((dir + "/bad.wav").c_str(), (dir + "/intro.wav").c_str());
    PlatSleep(51);  // the next pass: at most 50 ms while no hand-over was pending
    EXPECT_EQ(LoopBgmState, 2) << "an intro that did not load does not hold the loop back";
    EXPECT_TRUE(MixerBufferPlaying(BgmLoopChannel));
}

TEST_F(LoopMusic, MissingFilesAreLoadErrorsUnlessNoLoadError) {
    File("intro.wav", ToneWave(0.1, 440, 44100, 2, 0.5));
    // FatalBoxOf runs the call and returns the error box's text; the message names the file as
    // passed, without the game folder.
    std::string box = FatalBoxOf([] { PlayLoopBgm("nothere.wav", "loop.wav"); }, true);
    EXPECT_EQ(box, "ロードエラー: ファイルnothere.wavを開けません。");
    // A missing loop part is reported at the PlayLoopBgm call too, even though its intro loaded.
    box = FatalBoxOf([&] { PlayLoopBgm((dir + "/intro.wav").c_str(), "gone.wav"); }, true);
    EXPECT_EQ(box, "ロードエラー: ファイルgone.wavを開けません。");
    StopLoopBgm();
    // With NoLoadError set, the same missing intro raises no box and starts nothing: the state
    // stays 0.
    NoLoadError = 1;
    PlayLoopBgm("nothere.wav", "loop.wav");
    EXPECT_EQ(LoopBgmState, 0);
    EXPECT_EQ(SoundChannels.ChannelPlaying[BgmIntroChannel], 0);
}

TEST_F(LoopMusic, ArchivedFilesPlayFromFreshTemporaryFilesDeletedAtTheStop) {
    // Names are looked up through the game folder, and archive state left by other tests is
    // dropped first.
    ASSERT_TRUE(PlatSetGameDir(dir.c_str()));
    ForgetArchiveState();
    File("arc.ova", arcpack::PackOva({{"bgm\\intro.wav", arcpack::Stored, ToneWave(0.2, 440, 44100, 2, 0.5)},
                                      {"bgm\\loop.wav", arcpack::Stored, ToneWave(0.2, 880, 44100, 2, 0.5)}}));
    // OvaMode 1 with the indexes loaded makes the backslash names below resolve inside arc.ova.
    OvaMode = 1;
    LoadArchiveIndexes();
    PlayLoopBgm("bgm\\intro.wav", "bgm\\loop.wav");
    ASSERT_TRUE(LoopBgmFiles.intro_temp);
    ASSERT_TRUE(LoopBgmFiles.loop_temp);
    // Each part gets its own temporary file under PlatTempDir, which exists while the music plays.
    std::string intro = LoopBgmFiles.intro_path, loop = LoopBgmFiles.loop_path;
    EXPECT_NE(intro, loop);
    EXPECT_EQ(intro.rfind(PlatTempDir(), 0), 0u) << intro;
    EXPECT_EQ(access(intro.c_str(), F_OK), 0);
    // 210 ms covers the 0.2 s intro plus a sound-thread pass.
    PlatSleep(210);
    EXPECT_EQ(LoopBgmState, 2);
    EXPECT_TRUE(MixerBufferPlaying(BgmLoopChannel));
    StopLoopBgm();
    EXPECT_NE(access(intro.c_str(), F_OK), 0) << "deleted at the stop";
    EXPECT_NE(access(loop.c_str(), F_OK), 0) << "deleted at the stop";
    EXPECT_FALSE(LoopBgmFiles.intro_temp || LoopBgmFiles.loop_temp);
    // Drops the archive so that later tests resolve names from plain files again.
    ForgetArchiveState();
}

TEST_F(LoopMusic, FadeOutStepsTheChannelBeingHeardAndEndsOff) {
    File("intro.wav", ToneWave(2.0, 440, 44100, 2, 0.5));
    File("loop.wav", ToneWave(0.5, 880, 44100, 2, 0.5));
    // The state 1 pass stops during the 2 s intro; the state 2 pass waits 2010 ms so that the loop
    // part is the one being heard.
    for (int state : {1, 2}) {
        PlayLoopBgm((dir + "/intro.wav").c_str(), (dir + "/loop.wav").c_str());
        if (state == 2) PlatSleep(2010);
        ASSERT_EQ(LoopBgmState, state);
        BgmVolume = 50;
        BgmFadeOutTime = 500;  // 10 ms a step from 50 to 99
        uint32_t start = PlatTicks();
        // StopLoopBgm returns only after the fade has run, so the ticks it took are the fade's 500
        // ms, give or take, bounded by 490 and 520.
        StopLoopBgm();
        uint32_t took = PlatTicks() - start;
        EXPECT_GE(took, 490u) << state;
        EXPECT_LE(took, 520u) << state;
        EXPECT_EQ(LoopBgmState, 0);
        // After the fade, the volume of the channel that was heard is put back to 50, and both
        // buffers are released.
        EXPECT_EQ(SoundChannels.ChannelVolumes[state == 2 ? BgmLoopChannel : BgmIntroChannel], 50)
            << "set back to where the fade began";
        EXPECT_EQ(SoundChannels.ChannelBufferReady[BgmIntroChannel], 0);
        EXPECT_EQ(SoundChannels.ChannelBufferReady[BgmLoopChannel], 0);
        // Reset so the next pass starts with no fade and at full level.
        BgmFadeOutTime = 0;
        BgmVolume = 0;
    }
}

// ---- ducking ------------------------------------------------------------------------------

class Ducking : public Channels {
protected:
    // BgmVolume each ms while a voice of `voice_ms` plays and `after_ms` more.
    std::vector<int> Trace(int base, int voice_ms, int after_ms, bool loop = false) {
        // The base and current music attenuation start equal; BgmDownMode 1 turns ducking on.
        BgmBaseVolume = BgmVolume = base;
        BgmDownMode = 1;
        EXPECT_EQ(LoadChannelFile(File("v.wav", ToneWave(voice_ms / 1000.0, 440, 44100, 1, 0.5)).c_str(),
                                  VoiceChannel),
                  1);
        PlayChannel(VoiceChannel, loop);
        std::vector<int> v;
        for (int ms = 0; ms < voice_ms + after_ms; ms++) {
            PlatSleep(1);
            // The clock moves before each reading, so v[i] is the music attenuation i + 1 ms after
            // the play.
            v.push_back(BgmVolume);
        }
        return v;
    }
};

TEST_F(Ducking, MusicGoesDownToHalfInStepsOfTwoAndComesBack) {
    struct {
        int base, floor;
    } cases[] = {{0, 50}, {40, 70}, {80, 90}};
    for (auto c : cases) {
        std::vector<int> v = Trace(c.base, 1000, 600);
        // last_change starts far back so that the first step is not held to the spacing rule.
        int most = c.base, last_change = -100;
        for (size_t i = 1; i < v.size(); i++) {
            if (v[i] == v[i - 1]) continue;
            // Every change is exactly 2 up or down, and changes are at least 9 ms apart; at that
            // pace 0 to 50 takes 25 steps and at least 225 ms.
            EXPECT_EQ(std::abs(v[i] - v[i - 1]), 2) << "base " << c.base << " at " << i;
            EXPECT_GT((int)i - last_change, 8) << "base " << c.base << " at " << i;
            last_change = (int)i;
            if (v[i] > most) most = v[i];
        }
        EXPECT_EQ(most, c.floor) << "base " << c.base;
        // At 990 ms, near the voice's end, the music is still at the floor; 600 ms after the voice
        // it must be back at base.
        EXPECT_EQ(v[990], c.floor) << "base " << c.base;
        EXPECT_EQ(v.back(), c.base) << "base " << c.base;
    }
}

TEST_F(Ducking, LoopingVoiceDucksNothing) {
    std::vector<int> v = Trace(0, 300, 100, true);
    // A looping voice never lowers the music at any of the 400 readings.
    for (int x : v) ASSERT_EQ(x, 0);
    // A looping voice would go on playing, so it is stopped here.
    StopChannel(VoiceChannel);
}

}  // namespace
