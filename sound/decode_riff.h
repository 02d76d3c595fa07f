// decode_riff.h - wave files.  The channels' scanner looks byte by byte for
// "fmt " and then "data" without checking the "RIFF" and "WAVE" words, as
// games' wave files are read into a channel: a byte that breaks a partial
// match is not itself tried as the start of a new match.  Music and the MCI
// wave, which a media player reads, walk the chunks of a "RIFF" "WAVE" file
// from its start instead (a "data" inside another chunk's text is no data,
// and the data may come before the format).
// Either way the format record keeps at most 146 bytes of the "fmt " chunk
// (the rest is skipped) and the data size is clamped to the bytes the file
// has left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t RiffFormatBytes = 146;
constexpr uint16_t WaveFormatPcm = 1;

struct RiffWave {
    uint8_t format[RiffFormatBytes];  // the "fmt " chunk's start, zero-filled
    uint32_t format_length = 0;       // as the chunk states it
    uint16_t tag = 0, channels = 0, bits = 0, block_align = 0;
    uint32_t rate = 0, bytes_per_second = 0;
    size_t data_offset = 0;           // first data byte
    size_t data_size = 0;             // clamped to the file
    uint32_t data_size_stated = 0;
};

// false when the bytes end before either chunk (or its length) is found.
bool ScanRiffWave(const uint8_t* bytes, size_t size, RiffWave* out);
// Walks the chunks of an open RIFF WAVE file for the first "fmt " and the
// first "data", in either order (each chunk padded to an even length); a
// stated data size of 0 or 0xFFFFFFFF means up to the end of the file, and
// nothing behind it is found.  false when the file is no RIFF WAVE or
// either chunk is missing.  The file's position is left anywhere.
bool WalkRiffWave(FILE* f, RiffWave* out);
