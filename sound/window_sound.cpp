// window_sound.cpp - the settings the window's menu switches and the steps
// of its 30 ms timer.  The music and wave replays live with the music
// (music.cpp) and the wave device (mciwave.cpp), the music lowered for a
// voice with the Ogg plug-in (ogg_plugin.cpp).
#include "sound/window_sound.h"

#include "platform/platform.h"
#include "sound/channels.h"
#include "sound/mciwave.h"
#include "sound/midi.h"
#include "sound/mixer.h"
#include "sound/music.h"
#include "sound/ogg_plugin.h"

int32_t SoundOn = 1;
int32_t CdOn = 1;
int32_t CdTrack = -1;
int32_t CdLooping = 0;
std::atomic<int32_t> MovieGraphActive{0};
int32_t MovieAsync = 0;

// The ends of channels 0..196 and of the looping music and wave are told
// by the mixer (MixerSetEndNotice): the steps that take them have work only
// once one has come.  The others are polled.
bool WindowTimerHasWork() {
    for (int ch = 0; ch <= 196; ch++)
        if (SoundChannels.ChannelPlaying[ch] && !SoundChannels.ChannelLooping[ch] && MixerBufferEnded(ch))
            return true;
    int bgm = BgmStream;
    return BgmDuckedForVoice || MixerHasSpent() || (CdLooping && CdTrack != -1) || MidiLooping ||
           (BgmLooping && BgmGraphActive && bgm >= 0 && MixerStreamEnded(bgm)) || MciWaveLoopEnded() ||
           (MovieGraphActive && MovieAsync);
}

// On the rendering thread: a sound's end ends the wait of the user-interface
// thread, whose timer then takes it.
static void PostSoundEnd() { PlatPostMessage(WM_NULL, 0, 0); }

void WatchSoundEnds() {
    if (!PlatIsHeadless()) MixerSetEndNotice(PostSoundEnd);
}

void ReleaseStoppedChannels() {
    for (int ch = 0; ch <= 196; ch++)
        if (SoundChannels.ChannelPlaying[ch]) PollChannelPlaying(ch);
    MixerFreeSpent();
}

