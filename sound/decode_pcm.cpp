// decode_pcm.cpp - channel mapping, rate conversion and integer PCM.
#include "sound/decode_pcm.h"

#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

// Mono is copied to both sides at full level; with two or more channels only the first two samples
// of each frame are kept, so a six-channel frame keeps samples 0 and 1. out is resized to exactly
// frames*2 floats.
void ToStereo(const float* in, int channels, int64_t frames, std::vector<float>* out) {
    out->resize((size_t)frames * 2);
    float* o = out->data();
    if (channels == 1) {
        for (int64_t i = 0; i < frames; i++) o[2 * i] = o[2 * i + 1] = in[i];
    } else {
        for (int64_t i = 0; i < frames; i++) {
            o[2 * i] = in[i * channels];
            o[2 * i + 1] = in[i * channels + 1];
        }
    }
}

// swr_free accepts a null context, so this also runs when nothing is open; Open calls it first to
// drop an earlier set-up.
void StereoResampler::Close() {
    SwrContext* s = (SwrContext*)swr;
    swr_free(&s);
    swr = nullptr;
    rate = 0;
}

// At MixerRate no resampler is made: swr stays null and Convert passes frames through unchanged,
// but rate is still recorded for ConvertedFrames. Returns false for a rate SourceRateUsable
// rejects or when libswresample cannot be set up.
bool StereoResampler::Open(int source_rate) {
    Close();
    if (!SourceRateUsable(source_rate)) return false;
    if (source_rate != MixerRate) {
        AVChannelLayout st = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* s = nullptr;
        if (swr_alloc_set_opts2(&s, &st, AV_SAMPLE_FMT_FLT, MixerRate, &st, AV_SAMPLE_FMT_FLT,
                                source_rate, 0, nullptr) < 0 || swr_init(s) < 0) {
            swr_free(&s);
            return false;
        }
        swr = s;
    }
    rate = source_rate;
    return true;
}

// A null in drains what the filter holds (and adds nothing when passing through). Input goes in
// slices of ResampleSliceInput(rate) frames so each resize stays bounded, and the do-while runs
// once even with zero frames, which a drain needs.
void StereoResampler::Convert(const float* in, int frames, std::vector<float>* out) {
    if (!swr) {
        if (in) out->insert(out->end(), in, in + (size_t)frames * 2);
        return;
    }
    SwrContext* s = (SwrContext*)swr;
    int slice = ResampleSliceInput(rate);
    do {
        int n = frames < slice ? frames : slice;
        // Room for the output of this slice and, when draining, for what
        // the filter still holds.
        int room = swr_get_out_samples(s, n) + (int)swr_get_delay(s, MixerRate) + 32;
        size_t at = out->size();
        out->resize(at + (size_t)room * 2);
        uint8_t* o = (uint8_t*)(out->data() + at);
        const uint8_t* i = (const uint8_t*)in;
        int got = swr_convert(s, &o, room, in ? &i : nullptr, in ? n : 0);
        // The vector is shrunk back to what swr_convert produced; a negative result counts as no
        // output.
        out->resize(at + (size_t)(got > 0 ? got : 0) * 2);
        if (in) in += (size_t)n * 2;
        frames -= n;
    } while (frames > 0);
}

// The target sound is emptied first, so Begin's run_start is 0 for the first run.
WholeSound::WholeSound(MixerSound* sound, int64_t expected) : out(sound) {
    *out = MixerSound();
    // Room for the expected frames and for the filter's overshoot before a
    // cut, so that the vector is not grown (and copied) at its end.
    if (expected > MaxSoundFrames) expected = MaxSoundFrames;
    out->samples.reserve((size_t)(expected > 0 ? expected : 0) * 2 + 4 * ResampleSliceFrames * 2);
}

bool WholeSound::Begin(int rate) {
    run_start = out->samples.size();
    run_frames = 0;
    return resampler.Open(rate);
}

bool WholeSound::Add(const float* stereo, int frames) {
    // Checks, before converting anything, the converted length of this whole run including the new
    // block plus the frames of earlier runs (run_start counts floats, hence the /2).
    if ((int64_t)run_start / 2 + ConvertedFrames(run_frames + frames, resampler.rate) > MaxSoundFrames) return false;
    resampler.Convert(stereo, frames, &out->samples);
    run_frames += frames;
    return true;
}

void WholeSound::End() {
    // The run's end is fixed from its input length, so the filter's overshoot from the tail
    // silence is cut off and a shorter output is padded with zeros.
    size_t end = run_start + (size_t)ConvertedFrames(run_frames, resampler.rate) * 2;
    if (resampler.swr) {
        // Silence behind the run pushes its end through the filter.
        float tail[2 * 256] = {};
        resampler.Convert(tail, 256, &out->samples);
        resampler.Convert(nullptr, 0, &out->samples);
    }
    out->samples.resize(end, 0.0f);
    SilenceBadSamples(out->samples.data() + run_start, end - run_start);
    out->frames = (int64_t)(out->samples.size() / 2);
    resampler.Close();
}

void SilenceBadSamples(float* v, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!(std::fabs(v[i]) <= MixerMaxSample)) v[i] = 0.0f;  // NaN fails the test too
}

// Returns 0 for a layout it will not read. Bits are rounded up to whole bytes: 12 bits in 2
// channels gives 2*2 = 4 bytes per frame, and for such bit counts block_align must equal that.
size_t PcmFrameBytes(const RiffWave& w) {
    if (w.channels < 1 || w.channels > MaxSourceChannels || w.bits < 8 || w.bits > 32 || !SourceRateUsable(w.rate))
        return 0;
    size_t frame = (size_t)(w.bits + 7) / 8 * w.channels;
    if (w.bits % 8 != 0 && w.block_align != frame) return 0;
    return frame;
}

// Samples are little-endian signed except 8-bit, which is unsigned around 128. Three bytes are put
// in the top of a 32-bit value and shifted back to extend the sign: FF FF 7F gives 0x7FFFFF, just
// under 1.0. Any width other than 1 to 3 reads four bytes.
void PcmToFloat(const uint8_t* p, size_t count, int bytes, float* out) {
    for (size_t i = 0; i < count; i++, p += bytes) {
        float v;
        switch (bytes) {
        case 1: v = ((int)p[0] - 128) / 128.0f; break;
        case 2: v = (int16_t)(p[0] | p[1] << 8) / 32768.0f; break;
        case 3: v = (float)((int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8) / 8388608.0f; break;
        default: v = (float)(int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24) / 2147483648.0f; break;
        }
        out[i] = v;
    }
}

// A partial frame at the end of the data is dropped by the division; the whole length is checked
// against MaxSoundFrames before decoding starts.
bool PcmToMixer(const RiffWave& w, const uint8_t* data, MixerSound* out) {
    size_t frame_bytes = PcmFrameBytes(w);
    if (!frame_bytes) return false;
    int bytes = (int)(frame_bytes / w.channels);
    int64_t frames = (int64_t)(w.data_size / frame_bytes);
    if (ConvertedFrames(frames, (int)w.rate) > MaxSoundFrames) return false;
    WholeSound whole(out, ConvertedFrames(frames, (int)w.rate));
    if (!whole.Begin((int)w.rate)) return false;
    // A block at a time: nothing but the sound grows with its length.
    std::vector<float> flat, stereo;
    for (int64_t at = 0; at < frames;) {
        int n = frames - at < ResampleSliceFrames ? (int)(frames - at) : ResampleSliceFrames;
        flat.resize((size_t)n * w.channels);
        PcmToFloat(data + (size_t)at * frame_bytes, flat.size(), bytes, flat.data());
        ToStereo(flat.data(), w.channels, n, &stereo);
        whole.Add(stereo.data(), n);
        at += n;
    }
    whole.End();
    return true;
}

// Pads with silence up to frames; a longer sound is left as it is.
void PadSound(MixerSound* s, int64_t frames) {
    if (s->frames >= frames) return;
    s->samples.resize((size_t)frames * 2, 0.0f);
    s->frames = frames;
}
