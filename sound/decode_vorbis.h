// decode_vorbis.h - Ogg Vorbis through libvorbisfile: the bounds and the
// channel order every path shares, and a file decoded whole.  A file
// libvorbisfile opens is its alone to read, on every path: a chained file
// with a part out of the bounds is one that cannot be read.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/mixer.h"

// Every part of an open file within the bounds (1 to 32 channels at 100 Hz
// to 200 kHz), and at least one part; *converted (when given) gets the
// parts' length at MixerRate as their pages state it.
bool VorbisPartsUsable(OggVorbis_File* vf, int64_t* converted);
// A block of `channels` planes in the Vorbis channel order to stereo: the
// first and the front right one (the third of 3 and of 5 to 8 channels,
// else the second), in place of *out.
void VorbisToStereo(const float* const* planes, int channels, int64_t frames, std::vector<float>* out);
// The whole sound at MixerRate (each part of a chained file converted from
// its own rate); *source_rate (the first part's) and *source_frames tell
// what the file held.  false when the bytes are no Ogg Vorbis, or a part or
// the whole length is out of the decoders' bounds.
bool DecodeOggWhole(const uint8_t* bytes, size_t size, MixerSound* out,
                    int* source_rate, int64_t* source_frames);
