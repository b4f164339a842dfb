/*
 * Plays a video file of the book on the node's mesh by putting the video player's texture on the
 * mesh's own material copies. Play turns the record's key into a path, makes the player on first
 * use, sets it up, starts it, and swaps the picture only once the player reports that it is
 * playing. A failed start therefore leaves the mesh as it was. Reset goes the other way: it halts
 * the player, then lets the base class drop the copies.
 */
#include "player/components/VideoComponent.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/video/VideoPlayer.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/AudioManager.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"

namespace ViziVuzuza::Components {

VideoComponent::~VideoComponent() = default;

void VideoComponent::Initialize(const TablePtr& data) {
    MeshComponent::Initialize(data);
    // Without a record the fields keep the values they had.
    if (!data) return;
    videoKey = HashtableExtensions::GetString(*data, "video");
    loop = HashtableExtensions::GetBool(*data, "loop", false);
    volume = std::clamp(HashtableExtensions::GetFloat(*data, "volume", 1.0f), 0.0f, 1.0f);
    // A NaN gets through std::clamp, because both of its comparisons are false. It is also the one
    // value that differs from itself, which is what this test catches.
    if (!(volume == volume)) volume = 1.0f;
}

void VideoComponent::Reset() {
    Stop();
    MeshComponent::Reset();  // drops the material copies: the record's picture is back
}

std::string VideoComponent::VideoPath() const {
    const BookContext* context = bookContext();
    AssetsManager* assets = context ? context->assetsManager : nullptr;
    if (!assets || videoKey.empty()) return {};
    std::string file = videoKey;
    // A dot anywhere in the key counts as an extension, so "clip.v2" is looked up exactly as
    // written, while "ball" becomes "ball.mp4" or, failing that, "ball.webm". If neither exists
    // the bare key goes on to the check below.
    if (file.find('.') == std::string::npos) {
        for (const char* extension : {".mp4", ".webm"})
            if (assets->HasFileName(videoKey + extension)) {
                file = videoKey + extension;
                break;
            }
    }
    if (!assets->HasFileName(file)) return {};
    return assets->GetAssetPath(file);
}

bool VideoComponent::Play(bool looping) {
    const std::string who = "Video node " + std::to_string(nodeId());
    if (videoKey.empty()) {
        engine::Log::Warning(who + " has no \"video\" file to play; name one in its record");
        return false;
    }
    const std::string path = VideoPath();
    if (path.empty()) {
        engine::Log::Warning(who + ": the book has no file for \"" + videoKey + "\"; add it to the book's files");
        return false;
    }
    if (!videoPlayer) {
        // Made and subscribed once, so repeated plays do not pile up handlers. The handler reads
        // isLooping when the end is reached, not when the play began.
        videoPlayer = entity()->AddBehaviour<engine::VideoPlayer>();
        videoPlayer->playOnAwake = false;
        endSubscription_ = videoPlayer->loopPointReached.Subscribe([this](engine::VideoPlayer& p) {
            if (!p.isLooping) onFinished();
        });
    }
    const BookContext* context = bookContext();
    float level = volume;
    if (context) {
        // The factors multiply: a record volume of 0.5 under a setting of 0.4 plays at 0.2. The
        // setting is read here, at each start.
        if (context->audioManager) level *= context->audioManager->VolumeByTag(AudioManager::SoundFX);
        const bool popup = node && node->scene && node->scene->type == Scene::Type::Popup;
        videoPlayer->SetOutputAudioMixerGroup(popup ? context->popupAudioGroup : context->sceneAudioGroup);
    }
    videoPlayer->SetVolume(level);
    videoPlayer->SetUrl(path);
    videoPlayer->isLooping = looping;
    // Stopping first makes a paused or running video begin again instead of carrying on.
    videoPlayer->Stop();
    videoPlayer->Play();
    if (!videoPlayer->isPlaying()) return false;  // the player logged why, naming the file
    ShowVideo();
    return true;
}

void VideoComponent::ShowVideo() {
    engine::Texture2D* frame = videoPlayer ? videoPlayer->texture() : nullptr;
    if (!frame) return;
    std::vector<engine::Material*> own = MaterialsClone();
    if (own.empty()) engine::Log::Warning("Video node " + std::to_string(nodeId()) + " has no material to show its video on");
    for (engine::Material* material : own) material->SetMainTexture(frame);
}

void VideoComponent::Stop() {
    if (videoPlayer) videoPlayer->Stop();
}

void VideoComponent::Pause() {
    if (videoPlayer) videoPlayer->Pause();
}

void VideoComponent::Resume() {
    // Only a paused video goes on; without the test, resuming a stopped node would start its
    // video.
    if (videoPlayer && videoPlayer->isPaused()) videoPlayer->Play();
}

bool VideoComponent::IsPlaying() const { return videoPlayer && videoPlayer->isPlaying(); }

}  // namespace ViziVuzuza::Components
