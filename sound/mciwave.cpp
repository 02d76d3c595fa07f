// mciwave.cpp - the wave device "orvawave" as a mixer stream at full level.
#include "sound/mciwave.h"

#include "archive/extract.h"
#include "core/error.h"
#include "graphics/imagetag.h"
#include "platform/platform.h"
#include "sound/mixer.h"
#include "sound/music_messages.h"
#include "sound/voices.h"
#include "sound/volumes.h"
#include "sound/window_sound.h"
#include "ui/input_state.h"

MciWaveState MciWave;
std::string MciWaveName;
int32_t MciWaveLooping = 0;
int32_t MciVoicePlaying = 0;
TempFileRecord MciTempFile;

// -1 while no stream is open.
static int WaveStream = -1;

void CloseMciWave() {
    if (WaveStream < 0) return;
    SoundTrace("mci stop orvawave ; close orvawave");
    MixerCloseStream(WaveStream);
    WaveStream = -1;
}

static void StartMciWave(const char* path, int loop) {
    // If the open below fails, the loop flag is still set but WaveStream is -1, so
    // MciWaveLoopEnded and ReplayLoopingMciWave do nothing.
    MciWave.loop = 0;
    CloseMciWave();
    MciWave.loop = loop;
    SoundTrace("mci open \"%s\" type waveaudio alias orvawave ; play orvawave", path);
    WaveStream = MixerOpenStream(PlatResolve(path).c_str());
    if (WaveStream < 0) return;  // a wave that cannot be opened is silent
    MixerSetStreamGain(WaveStream, 0);
    MixerPlayStream(WaveStream, false);
}

void StartMciWaveOnce(const char* path) { StartMciWave(path, 0); }
void StartMciWaveLoop(const char* path) { StartMciWave(path, 1); }

void StopMciWave() {
    MciWave.loop = 0;
    CloseMciWave();
    DropTempFile(&MciTempFile);
    MciWaveName.clear();
}

int IsMciWaveOncePlaying() {
    // A looping wave never counts as a one-shot wave that is playing.
    if (MciWave.loop) return 0;
    return IsMciWavePlaying();
}

int IsMciWavePlaying() {
    if (WaveStream < 0) return 0;
    // A stream that reached its end counts as stopped while it is still open.
    return MixerStreamEnded(WaveStream) ? 0 : 1;
}

int PlayMciWave(const char* name, int loop) {
    // Stopping first means any early return leaves no wave, no name and no temporary file.
    StopMciWave();
    if (!*name || !SoundOn || (SkipMode && !WaveDemoMode)) return 0;
    std::string path = name;
    if (!PlatExists(path.c_str())) {
        if (!ExtractToTemp(&path)) {
            // With NoLoadError set, a file that cannot be found gives a silent 0.
            if (NoLoadError) return 0;
            ScriptErrorF(CapSoundLoad, FmtSoundCannotOpen, name);
        }
        // The extracted copy is recorded so that StopMciWave deletes it.
        MciTempFile.set = true;
        MciTempFile.path = path;
    }
    if (LowerExtension(path) != "wav") {
        int status = 0;
        // A file that is not ".wav" is made into a wave by a plug-in; the made file replaces the
        // extracted copy as the temporary file.
        std::string made = ExpandWithPlugin(path, "wav", &status);
        if (made.empty()) {
            DropTempFile(&MciTempFile);
            if (status == 0 || NoLoadError) return 0;
            ScriptErrorF(CapSoundLoad, FmtSoundCannotOpen, name);
        }
        DropTempFile(&MciTempFile);
        MciTempFile.set = true;
        MciTempFile.path = made;
        path = made;
    }
    MciWave.path = path;
    MciWaveLooping = loop;
    MciWaveName = name;
    // 1 is returned even when the stream does not open, since StartMciWave leaves such a wave
    // silent.
    if (loop)
        StartMciWaveLoop(path.c_str());
    else
        StartMciWaveOnce(path.c_str());
    return 1;
}

bool MciWaveLoopEnded() { return MciWave.loop && WaveStream >= 0 && MixerStreamEnded(WaveStream); }

void ReplayLoopingMciWave() {
    // Only an open looping wave whose stream has ended is rewound and played again.
    if (!MciWave.loop || WaveStream < 0 || IsMciWavePlaying()) return;
    SoundTrace("mci play orvawave from 0");
    MixerRewindStream(WaveStream);
    MixerPlayStream(WaveStream, false);
}

void StopMciVoiceAtClick() {
    if (!MciVoicePlaying) return;
    StopMciWave();
    MciVoicePlaying = 0;
}
