/*
 * Decodes sound bytes into mixer chunks and wraps them in shared clips. The two loaders find an
 * asset, FromAsset checks its type and Decode does the work. A failure on the way logs an error
 * and yields an empty clip instead of null; only FromAsset given a null asset returns null.
 */
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/bundle/AssetBundle.h"

namespace engine::audio {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, uint64_t generation)
    : name_(std::move(name)), chunk_(chunk), generation_(generation) {}

AudioClip::~AudioClip() {
  if (!chunk_) return;
  // The clip owns its chunk. The lambda captures this local copy, not the object being destroyed.
  Mix_Chunk* c = chunk_;
  AudioSystem::Get().Run([c] { Mix_FreeChunk(c); });
}

bool AudioClip::isValid() const {
  auto& system = AudioSystem::Get();
  // Samples are converted to the format of the mixer open at decoding time, so a clip from another
  // generation counts as empty and has to be loaded again.
  return chunk_ && system.isOpen() && system.generation() == generation_;
}

// alen counts bytes, and a frame holds one 2-byte sample per channel: with two channels, 4,000
// bytes are 1,000 frames.
int64_t AudioClip::frames() const { return isValid() ? int64_t(chunk_->alen) / (2 * AudioSystem::kChannels) : 0; }

double AudioClip::length() const { return double(frames()) / AudioSystem::kFrequency; }

std::shared_ptr<AudioClip> AudioClip::Empty(std::string name) {
  return std::make_shared<AudioClip>(std::move(name), nullptr, 0);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, std::string name) {
  auto& system = AudioSystem::Get();
  // The decoder converts to the output's format, so the mixer must be open first.
  if (!system.EnsureOpen()) {
    Debug::LogError("Audio->clip '" + name + "' not loaded: no sound output");
    return Empty(std::move(name));
  }
  if (bytes.empty()) {
    Debug::LogError("Audio->clip '" + name + "' is empty");
    return Empty(std::move(name));
  }
  Mix_Chunk* chunk = nullptr;
  std::string error;
  // The results are written through references and read right after, so this relies on Run
  // finishing before it returns.
  system.Run([&] {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Closed here: the decoder leaves it open when the bytes are too short to say the format.
    chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    // SDL keeps its error text per thread and later calls can replace it, so it is copied here,
    // before the stream is closed.
    if (!chunk) error = Mix_GetError();
    if (rw) SDL_RWclose(rw);
  });
  if (!chunk) {
    Debug::LogError("Audio->clip '" + name + "' could not be decoded (WAV or OGG expected): " + error);
    return Empty(std::move(name));
  }
  return std::make_shared<AudioClip>(std::move(name), chunk, system.generation());
}

std::shared_ptr<AudioClip> AudioClip::FromAsset(const std::shared_ptr<Asset>& asset) {
  if (!asset) return nullptr;
  if (asset->type != "audio") {
    Debug::LogError("Audio->'" + asset->name + "' is a " + asset->type + " asset, not audio");
    return Empty(asset->name);
  }
  return Decode(asset->bytes, asset->name);
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path) {
  auto asset = Resources::Load(path);
  if (!asset) {
    Debug::LogError("Audio->no sound '" + path + "' in the built-in resources");
    return Empty(path);
  }
  return FromAsset(asset);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromBundle(const std::shared_ptr<AssetBundle>& bundle,
                                                     const std::string& name) {
  auto asset = bundle ? bundle->LoadAsset(name, "audio") : nullptr;
  if (!asset) {
    Debug::LogError("Audio->no audio entry '" + name + "' in bundle " +
                    (bundle ? bundle->name() : std::string("(none)")));
    return Empty(name);
  }
  return FromAsset(asset);
}

}  // namespace engine::audio
