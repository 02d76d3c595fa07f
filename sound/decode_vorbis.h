// decode_vorbis.h - Ogg Vorbis decoded whole with libvorbisfile.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/mixer.h"

// The whole sound at MixerRate (each part of a chained file converted from
// its own rate); *source_rate (the first part's) and *source_frames tell
// what the file held.  false when the bytes are no Ogg Vorbis, or a part's
// rate or the whole length is out of the decoders' bounds.
bool DecodeOggWhole(const uint8_t* bytes, size_t size, MixerSound* out,
                    int* source_rate, int64_t* source_frames);
