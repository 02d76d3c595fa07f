// decode_vorbis.cpp - libvorbisfile over bytes in memory.
#include "sound/decode_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

#include "sound/decode_pcm.h"

namespace {
struct MemFile {
    const uint8_t* b;
    size_t size, pos;
};

size_t MemRead(void* to, size_t each, size_t n, void* src) {
    MemFile* m = (MemFile*)src;
    size_t want = each * n, left = m->size - m->pos;
    if (want > left) want = left;
    if (want) memcpy(to, m->b + m->pos, want);  // an empty file has no bytes to point at
    m->pos += want;
    return each ? want / each : 0;
}

int MemSeek(void* src, ogg_int64_t off, int whence) {
    MemFile* m = (MemFile*)src;
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (ogg_int64_t)m->pos : (ogg_int64_t)m->size;
    ogg_int64_t at = base + off;
    if (at < 0 || at > (ogg_int64_t)m->size) return -1;
    m->pos = (size_t)at;
    return 0;
}

long MemTell(void* src) { return (long)((MemFile*)src)->pos; }
}  // namespace

constexpr int64_t LengthCap = (int64_t)1 << 48;

bool VorbisPartsUsable(OggVorbis_File* vf, int64_t* converted) {
    int64_t total = 0;
    if (ov_streams(vf) < 1) return false;
    for (long i = 0; i < ov_streams(vf); i++) {
        vorbis_info* vi = ov_info(vf, (int)i);
        if (!vi || vi->channels < 1 || vi->channels > MaxSourceChannels || !SourceRateUsable(vi->rate))
            return false;
        // A damaged page may state any length: each part's and the sum are
        // held far below where the products would overflow.
        ogg_int64_t n = ov_pcm_total(vf, (int)i);
        int64_t part = n > 0 ? ConvertedFrames(n < LengthCap ? n : LengthCap, (int)vi->rate) : 0;
        total = part < LengthCap - total ? total + part : LengthCap;
    }
    if (converted) *converted = total;
    return true;
}

void VorbisToStereo(const float* const* planes, int channels, int64_t frames, std::vector<float>* out) {
    int right = channels == 3 || (channels >= 5 && channels <= 8) ? 2 : channels > 1 ? 1 : 0;
    out->resize((size_t)frames * 2);
    float* o = out->data();
    const float *l = planes[0], *r = planes[right];
    for (int64_t i = 0; i < frames; i++) {
        o[2 * i] = l[i];
        o[2 * i + 1] = r[i];
    }
}

// A chained file's parts may differ in rate and channels: each run of parts
// at one rate is converted on its own, so every part keeps its pitch and
// length.  Decoded a block at a time into the sound, reserved for the
// length the file states.
bool DecodeOggWhole(const uint8_t* bytes, size_t size, MixerSound* out, int* source_rate,
                    int64_t* source_frames) {
    MemFile m{bytes, size, 0};
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
    // Every part at a rate we read, and the whole within the length bound.
    int64_t converted = 0;
    bool usable = VorbisPartsUsable(&vf, &converted) && converted <= MaxSoundFrames;
    // Opening a chained file can leave it at the start of its last part.
    if (!usable || (ov_pcm_tell(&vf) != 0 && ov_pcm_seek(&vf, 0) != 0)) {
        ov_clear(&vf);
        return false;
    }
    WholeSound whole(out, converted);
    int rate = (int)ov_info(&vf, 0)->rate;
    bool ok = whole.Begin(rate);
    int64_t frames = 0;
    std::vector<float> stereo;
    while (ok) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);  // within one part
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        vorbis_info* cur = ov_info(&vf, section);
        if (!cur) break;
        if (cur->rate != whole.resampler.rate) {
            whole.End();
            if (!(ok = whole.Begin((int)cur->rate))) break;
        }
        VorbisToStereo(pcm, cur->channels, n, &stereo);
        ok = whole.Add(stereo.data(), (int)n);
        frames += n;
    }
    ov_clear(&vf);
    if (!ok) return false;
    whole.End();
    *source_rate = rate;
    *source_frames = frames;
    return true;
}
