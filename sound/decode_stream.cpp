// decode_stream.cpp - a MixerSource over a RIFF wave of integer PCM, read
// from its file a block at a time on the rendering thread, converted to
// stereo float and brought to MixerRate as FFmpeg's stream would be (the
// same conversion, the resampler drained at the end).
#include "sound/decode_stream.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/decode_ffmpeg.h"
#include "sound/decode_pcm.h"
#include "sound/decode_riff.h"

namespace {

constexpr int BlockFrames = 4096;  // source frames read at a time

struct RiffSource : MixerSource {
    FILE* file = nullptr;
    RiffWave wave;
    size_t frame_bytes = 0;
    int64_t frames = 0, done = 0;  // source frames in all and read
    std::unique_ptr<StereoResampler> resampler;  // null at MixerRate
    bool drained = false;
    std::vector<uint8_t> raw;
    std::vector<float> flat, stereo;
    std::vector<float> pending;  // resampled frames not yet read
    size_t pending_at = 0;       // in floats

    ~RiffSource() override {
        if (file) fclose(file);
    }

    bool Open(const char* path) {
        file = fopen(path, "rb");
        if (!file || !WalkRiffWave(file, &wave)) return false;
        if (wave.tag != WaveFormatPcm || !PcmFormatUsable(wave)) return false;
        frame_bytes = (size_t)(wave.bits / 8) * wave.channels;
        if (wave.block_align != frame_bytes) return false;
        frames = (int64_t)(wave.data_size / frame_bytes);
        return Start();
    }

    bool Start() {
        done = 0;
        drained = false;
        pending.clear();
        pending_at = 0;
        resampler.reset();
        if ((int)wave.rate != MixerRate) {
            resampler.reset(new StereoResampler);
            if (!resampler->Open((int)wave.rate)) return false;
        }
        return fseeko(file, (off_t)wave.data_offset, SEEK_SET) == 0;
    }

    // Up to n source frames as stereo float in `stereo`; 0 at the end.
    int ReadBlock(int n) {
        int64_t left = frames - done;
        if (n > left) n = (int)left;
        if (n <= 0) return 0;
        raw.resize((size_t)n * frame_bytes);
        n = (int)(fread(raw.data(), 1, raw.size(), file) / frame_bytes);
        if (n <= 0) {
            done = frames;  // the file ended early
            return 0;
        }
        done += n;
        flat.resize((size_t)n * wave.channels);
        PcmToFloat(raw.data(), flat.size(), wave.bits, flat.data());
        ToStereo(flat.data(), wave.channels, n, &stereo);
        return n;
    }

    int Read(float* out, int count) override {
        if (!resampler) {
            int got = 0;
            while (got < count) {
                int n = ReadBlock(count - got < BlockFrames ? count - got : BlockFrames);
                if (n == 0) break;
                memcpy(out + (size_t)got * 2, stereo.data(), (size_t)n * 2 * sizeof(float));
                got += n;
            }
            return got;
        }
        int got = 0;
        while (got < count) {
            if (pending_at == pending.size()) {
                if (drained) break;
                pending.clear();
                pending_at = 0;
                int n = ReadBlock(BlockFrames);
                if (n > 0) {
                    resampler->Convert(stereo.data(), n, &pending);
                } else {
                    resampler->Convert(nullptr, 0, &pending);
                    drained = true;
                }
                continue;
            }
            size_t avail = (pending.size() - pending_at) / 2;
            size_t n = avail < (size_t)(count - got) ? avail : (size_t)(count - got);
            memcpy(out + (size_t)got * 2, pending.data() + pending_at, n * 2 * sizeof(float));
            pending_at += n * 2;
            got += (int)n;
        }
        return got;
    }

    bool Rewind() override { return Start(); }
};

}  // namespace

std::unique_ptr<MixerSource> OpenRiffStream(const char* path) {
    if (!path) return nullptr;
    std::unique_ptr<RiffSource> s(new RiffSource);
    if (!s->Open(path)) return nullptr;
    return s;
}

std::unique_ptr<MixerSource> OpenSoundStream(const char* path) {
    if (!path) return nullptr;
    std::unique_ptr<RiffSource> s(new RiffSource);
    if (s->Open(path)) {
        SoundTrace("stream \"%s\" riff pcm channels=%d rate=%u bits=%d", path, s->wave.channels, s->wave.rate,
                   s->wave.bits);
        return s;
    }
    std::unique_ptr<MixerSource> f = OpenFfmpegFile(path);
    if (f) SoundTrace("stream \"%s\" ffmpeg", path);
    return f;
}
