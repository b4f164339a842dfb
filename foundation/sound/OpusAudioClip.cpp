/*
 * Opens an Opus file and exposes it as an engine clip whose callbacks pull samples from the open
 * handle until Unload closes it.
 */
#include "foundation/sound/OpusAudioClip.h"

#include "engine/audio/OpusPlugin.h"
#include "engine/io/Paths.h"

bool OpusAudioClip::opusInitialized = false;

void OpusAudioClip::InitializeOnce() {
    if (opusInitialized) return;
    opusInitialized = true;
    // Relative paths then name files among the application's own read-only assets.
    OpusSetAssetManager(engine::Paths::assetsPath().c_str());
}

OpusAudioClip::OpusAudioClip(const std::string& path) {
    InitializeOnce();
    int channels = 0;
    int pcmSize = 0;
    int seekable = 0;
    opus = OpusOpenFile(path.c_str(), &channels, &pcmSize, &seekable, &error);
    if (error != 0) return;
    // The callbacks capture the handle, not this object, so they must not run after OpusClose.
    void* handle = opus;
    clip = engine::AudioClip::Create(
        "test", pcmSize, channels, kSampleRate, Streams(pcmSize),
        [handle](float* data, int length) { OpusRead(handle, data, length); },
        [handle](int position) { OpusSeek(handle, position); });
}

OpusAudioClip::~OpusAudioClip() { Unload(); }

void OpusAudioClip::Unload() {
    // The clip goes first because its callbacks use the handle closed below; emptying both members
    // makes a repeated call, such as the destructor's, harmless.
    if (clip) clip->Destroy();
    clip.reset();
    if (opus) OpusClose(opus);
    opus = nullptr;
}
