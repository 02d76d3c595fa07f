// decode_ffmpeg.cpp - a MixerSource over libavformat and libavcodec.  Frames
// are converted by libswresample to float at MixerRate in their own channel
// count, a slice at a time, then mapped to stereo (mono at full level on
// both sides).  Every frame's format is checked: the resampler follows a
// change, and a rate or channel count out of the bounds ends the sound.
#include "sound/decode_ffmpeg.h"

#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "sound/decode_pcm.h"

namespace {

struct MemInput {
    std::vector<uint8_t> bytes;
    int64_t pos = 0;
};

int MemRead(void* opaque, uint8_t* buf, int size) {
    MemInput* m = (MemInput*)opaque;
    int64_t left = (int64_t)m->bytes.size() - m->pos;
    if (left <= 0) return AVERROR_EOF;
    int n = size < left ? size : (int)left;
    memcpy(buf, m->bytes.data() + m->pos, (size_t)n);
    m->pos += n;
    return n;
}

int64_t MemSeek(void* opaque, int64_t off, int whence) {
    MemInput* m = (MemInput*)opaque;
    int64_t size = (int64_t)m->bytes.size();
    if (whence == AVSEEK_SIZE) return size;
    whence &= ~AVSEEK_FORCE;
    int64_t at = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : size + off;
    if (at < 0 || at > size) return -1;
    m->pos = at;
    return at;
}

// The sample layout of the frames the resampler was set up for.
struct FrameFormat {
    AVChannelLayout layout{};
    int rate = 0;
    int format = -1;
};

struct FfmpegSource : MixerSource {
    std::string path;           // "" for bytes in memory
    MemInput mem;
    AVIOContext* io = nullptr;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    SwrContext* swr = nullptr;  // set up at the first frame, again when the frames change
    FrameFormat in;             // what swr takes; no layout before the first frame
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    int frame_at = 0;           // samples of `frame` already converted
    int stream = -1;
    bool eof = false;
    std::vector<float> flat;     // swr output, in.layout's channels wide
    std::vector<float> stereo;
    std::vector<float> pending;  // stereo frames not yet read
    size_t pending_at = 0;       // in floats

    ~FfmpegSource() override { Close(); }

    void Close() {
        av_frame_free(&frame);
        av_packet_free(&pkt);
        swr_free(&swr);
        av_channel_layout_uninit(&in.layout);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        frame_at = 0;
        eof = false;
        pending.clear();
        pending_at = 0;
    }

    // Opens `path`, or the bytes in `mem` when it is "".
    bool Open() {
        if (path.empty()) {
            const int size = 32768;
            uint8_t* buf = (uint8_t*)av_malloc(size);
            if (!buf) return false;
            io = avio_alloc_context(buf, size, 0, &mem, MemRead, nullptr, MemSeek);
            if (!io) {
                av_free(buf);
                return false;
            }
            fmt = avformat_alloc_context();
            if (!fmt) return false;
            fmt->pb = io;
            fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
            fmt = nullptr;  // freed by the failed open
            return false;
        }
        if (avformat_find_stream_info(fmt, nullptr) < 0) return false;
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) return false;
        dec = avcodec_alloc_context3(codec);
        if (!dec || avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar) < 0) return false;
        if (avcodec_open2(dec, codec, nullptr) < 0) return false;
        // A rate or channel count out of the bounds is a sound that cannot
        // be read, as it is for the engine's own decoders.
        int channels = dec->ch_layout.nb_channels;
        if (channels < 1 || channels > MaxSourceChannels || !SourceRateUsable(dec->sample_rate)) return false;
        pkt = av_packet_alloc();
        frame = av_frame_alloc();
        return pkt && frame;
    }

    // Appends the stereo of up to `count` input samples (null: what the
    // filter still holds) to `pending`.
    void Convert(const uint8_t** samples, int count) {
        int channels = in.layout.nb_channels;
        int room = swr_get_out_samples(swr, count) + (int)swr_get_delay(swr, MixerRate) + 32;
        flat.resize((size_t)room * channels);
        uint8_t* o = (uint8_t*)flat.data();
        int got = swr_convert(swr, &o, room, samples, samples ? count : 0);
        if (got <= 0) return;
        SilenceBadSamples(flat.data(), (size_t)got * channels);
        ToStereo(flat.data(), channels, got, &stereo);
        pending.insert(pending.end(), stereo.begin(), stereo.end());
    }

    // The resampler drained into `pending` and dropped.
    void Drain() {
        if (swr) Convert(nullptr, 0);
        swr_free(&swr);
    }

    // Sets the resampler up for `f` unless it is so already (what the old
    // set-up still held is drained first): a chained file's parts may differ
    // in channels and rate.  false when `f` is out of the bounds.
    bool Follow(const AVFrame* f) {
        int channels = f->ch_layout.nb_channels;
        if (channels < 1 || channels > MaxSourceChannels || !SourceRateUsable(f->sample_rate) || f->format < 0)
            return false;
        AVChannelLayout layout{};
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, channels);
        else if (av_channel_layout_copy(&layout, &f->ch_layout) < 0)
            return false;
        if (swr && f->sample_rate == in.rate && f->format == in.format &&
            av_channel_layout_compare(&layout, &in.layout) == 0) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        Drain();
        av_channel_layout_uninit(&in.layout);
        in.layout = layout;
        in.rate = f->sample_rate;
        in.format = f->format;
        // Converted to float at MixerRate in the frames' own channels.
        if (swr_alloc_set_opts2(&swr, &in.layout, AV_SAMPLE_FMT_FLT, MixerRate, &in.layout,
                                (AVSampleFormat)in.format, in.rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        return true;
    }

    // The next slice of `frame`: at most what makes ResampleSliceFrames
    // frames, so that a low rate never converts a whole frame at once.
    void TakeSlice() {
        int n = frame->nb_samples - frame_at, most = ResampleSliceInput(in.rate);
        if (n > most) n = most;
        AVSampleFormat sf = (AVSampleFormat)in.format;
        int bytes = av_get_bytes_per_sample(sf), channels = in.layout.nb_channels;
        const uint8_t* at[MaxSourceChannels];
        if (av_sample_fmt_is_planar(sf)) {
            for (int c = 0; c < channels; c++) at[c] = frame->extended_data[c] + (size_t)frame_at * bytes;
        } else {
            at[0] = frame->extended_data[0] + (size_t)frame_at * bytes * channels;
        }
        Convert(at, n);
        frame_at += n;
    }

    // Decodes until some frames are pending or the stream ends.  A frame out
    // of the bounds ends the stream there.
    void Fill() {
        while (pending.size() == pending_at && !eof) {
            pending.clear();
            pending_at = 0;
            if (frame_at < frame->nb_samples) {
                TakeSlice();
                continue;
            }
            av_frame_unref(frame);
            frame_at = 0;
            int r = avcodec_receive_frame(dec, frame);
            if (r == 0) {
                if (!Follow(frame)) {
                    av_frame_unref(frame);
                    Drain();
                    eof = true;
                }
                continue;
            }
            if (r == AVERROR_EOF) {
                Drain();
                eof = true;
                break;
            }
            r = av_read_frame(fmt, pkt);
            if (r < 0) {
                avcodec_send_packet(dec, nullptr);
                continue;
            }
            if (pkt->stream_index == stream) avcodec_send_packet(dec, pkt);
            av_packet_unref(pkt);
        }
    }

    int Read(float* out, int count) override {
        int done = 0;
        while (done < count) {
            Fill();
            size_t avail = (pending.size() - pending_at) / 2;
            if (avail == 0) break;
            size_t n = avail < (size_t)(count - done) ? avail : (size_t)(count - done);
            memcpy(out + (size_t)done * 2, pending.data() + pending_at, n * 2 * sizeof(float));
            pending_at += n * 2;
            done += (int)n;
        }
        return done;
    }

    // Back to the start: the file opened anew, so that the first block comes
    // again whatever the file holds (a seek in a damaged file may land
    // anywhere, and a chained file's decoder is set up for a later part).
    bool Rewind() override {
        Close();
        mem.pos = 0;
        return Open();
    }
};

}  // namespace

// FFmpeg's own complaints about bad files stay off standard error: a file
// that cannot be decoded is a failed load, reported by the callers.
static void Quiet() {
    static bool done = (av_log_set_level(AV_LOG_QUIET), true);
    (void)done;
}

std::unique_ptr<MixerSource> OpenFfmpegFile(const char* path) {
    Quiet();
    if (!path || !*path) return nullptr;
    std::unique_ptr<FfmpegSource> s(new FfmpegSource);
    s->path = path;
    if (!s->Open()) return nullptr;
    return s;
}

std::unique_ptr<MixerSource> OpenFfmpegMemory(std::vector<uint8_t> bytes) {
    Quiet();
    std::unique_ptr<FfmpegSource> s(new FfmpegSource);
    s->mem.bytes = std::move(bytes);
    if (!s->Open()) return nullptr;
    return s;
}

void ReadWholeSource(MixerSource* s, MixerSound* out, int64_t max_frames) {
    out->samples.clear();
    float buf[4096 * 2];
    while (out->frames < max_frames) {
        int n = s->Read(buf, 4096);
        if (n <= 0) break;
        out->samples.insert(out->samples.end(), buf, buf + n * 2);
        out->frames += n;
    }
    out->frames = (int64_t)(out->samples.size() / 2);
}

static void PutLe32(std::vector<uint8_t>* v, uint32_t x) {
    for (int i = 0; i < 4; i++) v->push_back((uint8_t)(x >> (8 * i)));
}

bool DecodeCompressedWave(const RiffWave& w, const uint8_t* data, MixerSound* out) {
    // A plain wave file around the scanned format and data, for FFmpeg's
    // wave reader and the decoder the format tag names.
    uint32_t flen = w.format_length < RiffFormatBytes ? w.format_length : (uint32_t)RiffFormatBytes;
    if (flen < 16) flen = 16;
    std::vector<uint8_t> file;
    file.reserve(w.data_size + flen + 28);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    PutLe32(&file, (uint32_t)(4 + 8 + flen + 8 + w.data_size));
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe32(&file, flen);
    file.insert(file.end(), w.format, w.format + flen);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    PutLe32(&file, (uint32_t)w.data_size);
    file.insert(file.end(), data, data + w.data_size);
    Quiet();
    FfmpegSource s;
    s.mem.bytes = std::move(file);
    if (!s.Open()) return false;
    // Reserved for the length the file states, so that the sound is not
    // grown (and copied) at its end.
    double expected = s.fmt->duration > 0 ? (double)s.fmt->duration * MixerRate / AV_TIME_BASE : 0.0;
    if (expected > (double)MaxSoundFrames) expected = (double)MaxSoundFrames;
    out->samples.reserve(((size_t)expected + ResampleSliceFrames) * 2);
    ReadWholeSource(&s, out, MaxSoundFrames + 1);
    if (out->frames > MaxSoundFrames) return false;
    return out->frames > 0 || w.data_size == 0;
}
