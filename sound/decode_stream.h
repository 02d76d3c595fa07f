// decode_stream.h - the decoder streams of music and the MCI wave: a RIFF
// wave of integer PCM is read by the engine's own decoder as it plays
// (which needs FFmpeg only for a rate other than the mixer's), anything
// else (Ogg, MP3, compressed waves, ...) through FFmpeg.
#pragma once
#include <memory>

#include "sound/mixer.h"

// A stream over a file (a real path); null when it cannot be decoded.
std::unique_ptr<MixerSource> OpenSoundStream(const char* path);
// The engine's own decoder alone: null when the file is no RIFF WAVE of
// integer PCM it reads.
std::unique_ptr<MixerSource> OpenRiffStream(const char* path);
