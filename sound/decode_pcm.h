// decode_pcm.h - sounds brought to the mixer's form: interleaved stereo float
// at MixerRate.  Mono plays at full level on both sides; of more channels the
// front left and right are kept.  Rates are converted with libswresample.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/decode_riff.h"
#include "sound/mixer.h"

// The bounds every decoder keeps.  A sound of 1 to 32 channels at a rate of
// 100 Hz to 200 kHz (what a Windows sound buffer accepts) is read; any other
// is a sound that cannot be read, a failed load.  A whole sound is at most
// 15 minutes once converted (a longer one is a failed load, not gigabytes).
constexpr int MinSourceRate = 100, MaxSourceRate = 200000;
constexpr int MaxSourceChannels = 32;
constexpr int64_t MaxSoundFrames = (int64_t)15 * 60 * MixerRate;
inline bool SourceRateUsable(int64_t rate) { return rate >= MinSourceRate && rate <= MaxSourceRate; }
// Frames at MixerRate that `frames` at `rate` become.
inline int64_t ConvertedFrames(int64_t frames, int rate) { return rate > 0 ? frames * MixerRate / rate : 0; }
// Rate conversion goes in slices of at most this many frames out (a 100 Hz
// source becomes 441 times as many frames): ResampleSliceInput(rate) source
// frames, at least 1.
constexpr int ResampleSliceFrames = 4096;
inline int ResampleSliceInput(int rate) {
    int64_t n = (int64_t)ResampleSliceFrames * rate / MixerRate;
    return n < 1 ? 1 : (int)n;
}

// Interleaved float of `channels` channels to stereo (in place of *out).
void ToStereo(const float* in, int channels, int64_t frames, std::vector<float>* out);
// NaN and infinite samples, and any beyond MixerMaxSample, become silence
// (0): a bad sample silences its own voice and never the mix.  Every
// decoder's output passes through it.
void SilenceBadSamples(float* samples, size_t count);
// Integer PCM as a wave file's format record states it, every path's one
// reading of it: each sample of 8 to 32 bits fills whole bytes, its bits
// at the top (12 bits in 2 bytes), 1 byte unsigned, more signed.  For
// samples of 8, 16, 24 or 32 bits the frame is their bytes times the
// channels whatever block size the record states; for others the block
// size must be that frame, as samples packed across bytes are not read.
// The bytes of a frame; 0 for a format out of the bounds or unread.
size_t PcmFrameBytes(const RiffWave& wave);
// The whole data to the mixer's form; false for a format the above refuses.
bool PcmToMixer(const RiffWave& wave, const uint8_t* data, MixerSound* out);
// count samples of `bytes` bytes each (little-endian; 1 byte unsigned) to
// float.
void PcmToFloat(const uint8_t* p, size_t count, int bytes, float* out);
// Pads a sound with silence to at least `frames` frames.
void PadSound(MixerSound* s, int64_t frames);

// Rate conversion as a stream: Feed stereo float at the source rate, take
// stereo float at MixerRate.
struct StereoResampler {
    void* swr = nullptr;
    int rate = 0;  // 0: not open
    ~StereoResampler() { Close(); }
    // What was open is dropped, undrained.
    bool Open(int source_rate);
    void Close();
    // Appends the converted frames of `frames` input frames (null with 0 to
    // drain) to *out, a slice at a time.
    void Convert(const float* in, int frames, std::vector<float>* out);
};

// A whole sound built a block at a time out of runs of stereo float, each
// at a rate of its own (a chained Ogg file's parts): Begin a run, Add its
// blocks, End it.  Only the sound grows with the length: it is reserved
// for the frames expected (more takes vector growth).
struct WholeSound {
    MixerSound* out;
    StereoResampler resampler;
    size_t run_start = 0;    // in floats
    int64_t run_frames = 0;  // source frames of the run
    WholeSound(MixerSound* sound, int64_t expected_frames);
    // false when the rate is out of the bounds.
    bool Begin(int rate);
    // false when the sound would grow past MaxSoundFrames.
    bool Add(const float* stereo, int frames);
    // The run's end pushed through the filter and cut to the length the
    // rates give, so that it lasts as long at MixerRate as at its own rate;
    // its bad samples silenced.
    void End();
};
