// decode_stream.h - the decoder streams of music and the MCI wave.  A RIFF
// wave of integer PCM is read by the engine's own decoder as it plays, an
// Ogg Vorbis file by libvorbisfile, each as the channels read it (neither
// needs FFmpeg but for a rate other than the mixer's); a file of their
// format they refuse is refused, never handed on, so that every path gives
// it one answer.  Anything else (MP3, compressed waves, other Ogg codecs,
// ...) goes through FFmpeg.
#pragma once
#include <memory>

#include "sound/mixer.h"

// A stream over a file (a real path); null when it cannot be decoded.
std::unique_ptr<MixerSource> OpenSoundStream(const char* path);
// The engine's own decoders alone: null when the file is no RIFF WAVE of
// integer PCM, or no Ogg Vorbis file they read.
std::unique_ptr<MixerSource> OpenRiffStream(const char* path);
std::unique_ptr<MixerSource> OpenVorbisStream(const char* path);
