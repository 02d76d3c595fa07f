// decode_riff.cpp - the byte-wise "fmt " / "data" scanner and the chunk
// walker.
#include "sound/decode_riff.h"

#include <cstring>

// Moves *pos past the first match of tag from *pos on; false at the end.  A
// byte that breaks a partial match starts no new one.
static bool ScanFor(const uint8_t* b, size_t size, size_t* pos, const char* tag) {
    // Counts the tag's bytes matched so far. On a mismatch the count drops to 0 and the same byte
    // is not tried against the tag's first byte, so "ffmt " is missed: the second 'f' breaks the
    // match and is not retried.
    int matched = 0;
    for (size_t i = *pos; i < size; i++) {
        if (b[i] == (uint8_t)tag[matched]) {
            if (++matched == 4) {
                *pos = i + 1;
                return true;
            }
        } else {
            matched = 0;
        }
    }
    *pos = size;
    return false;
}

static bool ReadLe32(const uint8_t* b, size_t size, size_t* pos, uint32_t* v) {
    // *pos never passes size here, so the subtraction cannot wrap, and unlike *pos + 4 it cannot
    // overflow.
    if (size - *pos < 4) return false;
    const uint8_t* p = b + *pos;
    *v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    *pos += 4;
    return true;
}

static uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
static uint32_t Le32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The fields of the format record's first 16 bytes.
static void TakeFormatFields(RiffWave* out) {
    const uint8_t* f = out->format;
    out->tag = Le16(f);
    out->channels = Le16(f + 2);
    out->rate = Le32(f + 4);
    out->bytes_per_second = Le32(f + 8);
    out->block_align = Le16(f + 12);
    out->bits = Le16(f + 14);
}

bool ScanRiffWave(const uint8_t* b, size_t size, RiffWave* out) {
    *out = RiffWave();
    // A short "fmt " chunk leaves the record's tail zero, so the 16 bytes TakeFormatFields reads
    // are always defined.
    memset(out->format, 0, sizeof out->format);
    size_t pos = 0;
    uint32_t len = 0;
    if (!ScanFor(b, size, &pos, "fmt ") || !ReadLe32(b, size, &pos, &len)) return false;
    out->format_length = len;
    size_t left = size - pos;
    // At most 146 bytes are copied, and never more than the file has left.
    size_t take = len < RiffFormatBytes ? len : RiffFormatBytes;
    if (take > left) take = left;
    memcpy(out->format, b + pos, take);
    // The whole stated length is skipped, clamped to the end, so a "data" inside the format chunk
    // is not taken. With a length of 18 and 100 bytes left, pos moves 18; a length past the end
    // leaves nothing to scan.
    pos += len < left ? len : left;
    uint32_t stated = 0;
    if (!ScanFor(b, size, &pos, "data") || !ReadLe32(b, size, &pos, &stated)) return false;
    out->data_offset = pos;
    out->data_size_stated = stated;
    // A stated size of 0x10000 with 500 bytes left gives 500.
    out->data_size = stated < size - pos ? stated : size - pos;
    TakeFormatFields(out);
    return true;
}

bool WalkRiffWave(FILE* f, RiffWave* out) {
    *out = RiffWave();
    memset(out->format, 0, sizeof out->format);
    uint8_t head[12];
    if (fseeko(f, 0, SEEK_END) != 0) return false;
    off_t size = ftello(f);
    if (size < 12 || fseeko(f, 0, SEEK_SET) != 0 || fread(head, 1, 12, f) != 12 ||
        memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    bool have_format = false, have_data = false;
    // Chunks are read only while a whole 8-byte header remains.
    for (off_t pos = 12; size - pos >= 8;) {
        uint8_t chunk[8];
        if (fseeko(f, pos, SEEK_SET) != 0 || fread(chunk, 1, 8, f) != 8) return false;
        uint32_t len = Le32(chunk + 4);
        pos += 8;
        off_t left = size - pos;
        if (memcmp(chunk, "fmt ", 4) == 0 && !have_format) {
            size_t take = len < RiffFormatBytes ? len : RiffFormatBytes;
            if ((off_t)take > left) take = (size_t)left;
            if (fread(out->format, 1, take, f) != take) return false;
            // The stated length is kept even when fewer bytes were read.
            out->format_length = len;
            TakeFormatFields(out);
            have_format = true;
        } else if (memcmp(chunk, "data", 4) == 0 && !have_data) {
            out->data_offset = (size_t)pos;
            out->data_size_stated = len;
            bool open_ended = len == 0 || len == 0xFFFFFFFFu;
            out->data_size = open_ended || (off_t)len > left ? (size_t)left : len;
            have_data = true;
            if (open_ended) break;  // no chunk can be found behind it
        }
        // Once both chunks are found, the chunks behind them are never read.
        if (have_format && have_data) return true;
        // An odd length is followed by one pad byte: a length of 3 moves pos by 4.
        pos += (off_t)len + (len & 1);
    }
    return have_format && have_data;
}
