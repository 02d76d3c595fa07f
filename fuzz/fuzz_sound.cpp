// Fuzzes the decoder streams of music and the MCI wave over files in memory:
// the engine's own wave and Ogg Vorbis streams (over a memory file's path)
// and FFmpeg's (over its in-memory reader), and the whole decoding of an Ogg
// file for the channels.  Whatever the bytes: a read gives at most the
// frames asked for, none NaN, infinite or beyond MixerMaxSample; a wave
// stream gives as many frames as its data and rate make, the Vorbis stream
// opens what the whole decoding of the same bytes reads and gives no more;
// a rewind gives the first block again.
#include <sys/mman.h>
#include <unistd.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/decode_ffmpeg.h"
#include "sound/decode_pcm.h"
#include "sound/decode_riff.h"
#include "sound/decode_stream.h"
#include "sound/decode_vorbis.h"

namespace {

constexpr int Block = 4096;
constexpr int64_t MostFrames = 4 * MixerRate;  // read no further
// What a conversion's ends may add or lose: a source frame's worth at the
// lowest rate, and rounding.
constexpr int64_t Slack = MixerRate / MinSourceRate + 4;

// No NaN, no infinity, nothing the mixer's sums could overflow with.
void Finite(const float* v, int frames) {
    for (int i = 0; i < frames * 2; i++)
        if (!(std::fabs(v[i]) <= MixerMaxSample)) abort();
}

// Frames up to MostFrames, read in blocks of changing sizes; the first
// block of Block frames kept.
int64_t ReadAll(MixerSource* s, std::vector<float>* first) {
    std::vector<float> buf(Block * 2);
    int n = s->Read(buf.data(), Block);
    if (n < 0 || n > Block) abort();
    Finite(buf.data(), n);
    first->assign(buf.begin(), buf.begin() + n * 2);
    int64_t total = n;
    bool more = n == Block;
    for (int want = 1000; more && total < MostFrames; want = want == 1000 ? 3001 : 1000) {
        n = s->Read(buf.data(), want);
        if (n < 0 || n > want) abort();
        Finite(buf.data(), n);
        total += n;
        more = n == want;
    }
    return total;
}

// After a rewind the first block comes again, sample for sample.
void CheckRewind(MixerSource* s, const std::vector<float>& first) {
    if (!s->Rewind()) return;
    std::vector<float> again(Block * 2);
    int n = s->Read(again.data(), Block);
    if ((size_t)n * 2 != first.size() ||
        (n > 0 && memcmp(again.data(), first.data(), first.size() * sizeof(float)) != 0))
        abort();
}

// A memory file's path for the decoders that open one; "" when none.
struct MemoryFile {
    int fd = -1;
    char path[64] = "";
    MemoryFile(const uint8_t* data, size_t size) {
        fd = memfd_create("fuzz-sound", 0);
        if (fd < 0 || write(fd, data, size) != (ssize_t)size) return;
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    }
    ~MemoryFile() {
        if (fd >= 0) close(fd);
    }
};

void WaveStream(const char* path) {
    std::unique_ptr<MixerSource> s = OpenRiffStream(path);
    if (!s) return;
    RiffWave w;
    FILE* f = fopen(path, "rb");
    if (!f) abort();
    bool walked = WalkRiffWave(f, &w);
    fclose(f);
    size_t frame_bytes = walked ? PcmFrameBytes(w) : 0;
    if (w.tag != WaveFormatPcm || !frame_bytes) abort();
    std::vector<float> first;
    int64_t total = ReadAll(s.get(), &first);
    // The resampler's drain gives the whole length once the filter has had
    // some frames to work on.
    int64_t frames = (int64_t)(w.data_size / frame_bytes), expect = ConvertedFrames(frames, (int)w.rate);
    if (total > expect + Slack || (frames >= 64 && total < MostFrames && total < expect - Slack)) abort();
    CheckRewind(s.get(), first);
}

// The summed length of an Ogg file's parts at MixerRate as its pages state
// it; -1 when libvorbisfile does not read it.
int64_t StatedOggFrames(const char* path) {
    OggVorbis_File vf;
    if (ov_fopen(path, &vf) != 0) return -1;
    int64_t frames = 0;
    for (long i = 0; i < ov_streams(&vf); i++) {
        vorbis_info* vi = ov_info(&vf, (int)i);
        ogg_int64_t n = ov_pcm_total(&vf, (int)i);
        if (vi && n > 0) frames += ConvertedFrames(n, SourceRateUsable(vi->rate) ? (int)vi->rate : MinSourceRate);
    }
    ov_clear(&vf);
    return frames;
}

void VorbisStream(const char* path, const uint8_t* data, size_t size) {
    std::unique_ptr<MixerSource> s = OpenVorbisStream(path);
    // The whole decoding of the channels, unless it would be long.
    int64_t stated = StatedOggFrames(path);
    MixerSound whole;
    int rate = 0;
    int64_t source_frames = 0;
    bool decoded = stated >= 0 && stated <= MostFrames && DecodeOggWhole(data, size, &whole, &rate, &source_frames);
    if (decoded) {
        if ((int64_t)whole.samples.size() != whole.frames * 2 || whole.frames > MaxSoundFrames) abort();
        if (whole.frames > ConvertedFrames(source_frames, MinSourceRate)) abort();
        Finite(whole.samples.data(), (int)whole.frames);
    }
    // One answer on every path: what the channels decode, the stream reads.
    if (decoded && !s) abort();
    if (!s) return;
    std::vector<float> first;
    int64_t total = ReadAll(s.get(), &first);
    if (decoded && total < MostFrames) {
        OggVorbis_File vf;
        if (ov_fopen(path, &vf) != 0) abort();
        int64_t parts = ov_streams(&vf);
        ov_clear(&vf);
        if (total > whole.frames + parts * Slack) abort();
    }
    CheckRewind(s.get(), first);
}

void FfmpegStream(const uint8_t* data, size_t size) {
    std::unique_ptr<MixerSource> s = OpenFfmpegMemory(std::vector<uint8_t>(data, data + size));
    if (!s) return;
    std::vector<float> first;
    ReadAll(s.get(), &first);
    CheckRewind(s.get(), first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFile file(data, size);
    if (!*file.path) return 0;
    WaveStream(file.path);
    VorbisStream(file.path, data, size);
    FfmpegStream(data, size);
    return 0;
}
