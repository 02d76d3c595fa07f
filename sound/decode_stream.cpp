// decode_stream.cpp - MixerSources over a RIFF wave of integer PCM and over
// an Ogg Vorbis file, read from the file a block at a time on the rendering
// thread, converted to stereo float and brought to MixerRate as FFmpeg's
// stream would be (the same conversion, the resampler drained at the end of
// the file and of every part at a rate of its own).
#include "sound/decode_stream.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/decode_ffmpeg.h"
#include "sound/decode_pcm.h"
#include "sound/decode_riff.h"
#include "sound/decode_vorbis.h"

namespace {

// What a decoder makes of a file: not of its format (another decoder may
// read it), of its format but not to be read (no other decoder is asked:
// every path gives the file the same answer), or open.
enum Verdict { NotMine, Refused, Opened };

constexpr int BlockFrames = 4096;  // source frames decoded at a time

// What both decoders share: their stereo blocks at the source rate taken to
// MixerRate.  A decoder gives the next block through Decode (0 at its end),
// at the rate it leaves in `rate`, and goes back to its start in Restart.  A
// block at another rate than the one before (a chained Ogg file's next part)
// drains the conversion from the old rate and starts one from the new, so
// every part keeps its pitch and length.
struct StereoStream : MixerSource {
    int rate = 0;                // of the block Decode gave
    std::vector<float> stereo;   // the block Decode gave
    StereoResampler resampler;   // from resampler.rate (0: none yet)
    bool drained = false;
    std::vector<float> pending;  // converted frames not yet read
    size_t pending_at = 0;       // in floats

    virtual int Decode(int max_frames) = 0;
    virtual bool Restart() = 0;

    bool Start() {
        drained = false;
        pending.clear();
        pending_at = 0;
        resampler.Close();
        return Restart();
    }

    // The block of n frames Decode gave (0: the end) into `pending`.
    void Take(int n) {
        if (n <= 0 || rate != resampler.rate) resampler.Convert(nullptr, 0, &pending);
        if (n > 0 && rate != resampler.rate && !resampler.Open(rate)) n = 0;
        if (n <= 0) {
            drained = true;
            return;
        }
        resampler.Convert(stereo.data(), n, &pending);
    }

    int Read(float* out, int count) override {
        int got = 0;
        while (got < count) {
            if (pending_at == pending.size()) {
                if (drained) break;
                pending.clear();
                pending_at = 0;
                // A block whose conversion stays within a slice: a low rate
                // makes many frames of few.
                int slice = ResampleSliceInput(rate);
                Take(Decode(slice < BlockFrames ? slice : BlockFrames));
                continue;
            }
            size_t avail = (pending.size() - pending_at) / 2;
            size_t n = avail < (size_t)(count - got) ? avail : (size_t)(count - got);
            memcpy(out + (size_t)got * 2, pending.data() + pending_at, n * 2 * sizeof(float));
            pending_at += n * 2;
            got += (int)n;
        }
        SilenceBadSamples(out, (size_t)got * 2);
        return got;
    }

    bool Rewind() override { return Start(); }
};

struct RiffSource : StereoStream {
    FILE* file = nullptr;
    RiffWave wave;
    size_t frame_bytes = 0;
    int64_t frames = 0, done = 0;  // source frames in all and read
    std::vector<uint8_t> raw;
    std::vector<float> flat;

    ~RiffSource() override {
        if (file) fclose(file);
    }

    // A wave of integer PCM is read here alone, as the channels read it.
    Verdict Open(const char* path) {
        file = fopen(path, "rb");
        if (!file || !WalkRiffWave(file, &wave) || wave.tag != WaveFormatPcm) return NotMine;
        frame_bytes = PcmFrameBytes(wave);
        if (!frame_bytes) return Refused;
        frames = (int64_t)(wave.data_size / frame_bytes);
        rate = (int)wave.rate;
        return Start() ? Opened : Refused;
    }

    bool Restart() override {
        done = 0;
        return fseeko(file, (off_t)wave.data_offset, SEEK_SET) == 0;
    }

    int Decode(int n) override {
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
        PcmToFloat(raw.data(), flat.size(), (int)(frame_bytes / wave.channels), flat.data());
        ToStereo(flat.data(), wave.channels, n, &stereo);
        return n;
    }
};

size_t FileRead(void* to, size_t each, size_t n, void* f) { return fread(to, each, n, (FILE*)f); }
int FileSeek(void* f, ogg_int64_t off, int whence) { return fseeko((FILE*)f, (off_t)off, whence); }
long FileTell(void* f) { return (long)ftello((FILE*)f); }

// Ogg Vorbis within the bounds in every chained part (the parts may
// differ); FFmpeg takes Ogg files of other codecs.
struct VorbisSource : StereoStream {
    FILE* file = nullptr;
    OggVorbis_File vf;
    bool opened = false;
    int channels = 0;  // of the first part

    ~VorbisSource() override {
        if (opened) ov_clear(&vf);  // closes nothing: the callbacks have no close
        if (file) fclose(file);
    }

    // libvorbisfile looks for the first page within the file's first 64 KB,
    // as it does for the channels' whole decoding.
    Verdict Open(const char* path) {
        file = fopen(path, "rb");
        if (!file) return NotMine;
        ov_callbacks cb{FileRead, FileSeek, nullptr, FileTell};
        if (ov_open_callbacks(file, &vf, nullptr, 0, cb) != 0) return NotMine;
        opened = true;
        if (!VorbisPartsUsable(&vf, nullptr)) return Refused;
        channels = ov_info(&vf, 0)->channels;
        rate = (int)ov_info(&vf, 0)->rate;
        return Start() ? Opened : Refused;
    }

    // Opening a chained file can leave it at the start of its last part.
    bool Restart() override { return ov_pcm_tell(&vf) == 0 || ov_pcm_seek(&vf, 0) == 0; }

    int Decode(int n) override {
        for (;;) {
            float** pcm = nullptr;
            int section = 0;
            long got = ov_read_float(&vf, &pcm, n, &section);  // within one part
            if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
            if (got <= 0) return 0;
            vorbis_info* vi = ov_info(&vf, section);
            if (!vi) return 0;
            rate = (int)vi->rate;
            VorbisToStereo(pcm, vi->channels, got, &stereo);
            return (int)got;
        }
    }
};

// The source in *out when it opened.
template <class Source>
Verdict OpenAs(const char* path, std::unique_ptr<Source>* out) {
    out->reset();
    if (!path) return NotMine;
    std::unique_ptr<Source> s(new Source);
    Verdict v = s->Open(path);
    if (v == Opened) *out = std::move(s);
    return v;
}

template <class Source>
std::unique_ptr<MixerSource> OpenOnly(const char* path) {
    std::unique_ptr<Source> s;
    OpenAs(path, &s);
    return s;
}

}  // namespace

std::unique_ptr<MixerSource> OpenRiffStream(const char* path) { return OpenOnly<RiffSource>(path); }
std::unique_ptr<MixerSource> OpenVorbisStream(const char* path) { return OpenOnly<VorbisSource>(path); }

std::unique_ptr<MixerSource> OpenSoundStream(const char* path) {
    std::unique_ptr<RiffSource> riff;
    Verdict v = OpenAs(path, &riff);
    if (v == Opened)
        SoundTrace("stream \"%s\" riff pcm channels=%d rate=%u bits=%d", path, riff->wave.channels,
                   riff->wave.rate, riff->wave.bits);
    if (v != NotMine) return riff;
    std::unique_ptr<VorbisSource> vorbis;
    v = OpenAs(path, &vorbis);
    if (v == Opened) SoundTrace("stream \"%s\" vorbis channels=%d rate=%d", path, vorbis->channels, vorbis->rate);
    if (v != NotMine) return vorbis;
    std::unique_ptr<MixerSource> f = OpenFfmpegFile(path);
    if (f) SoundTrace("stream \"%s\" ffmpeg", path);
    return f;
}
