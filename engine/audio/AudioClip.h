#pragma once
// A sound ready for mixing: WAV or OGG decoded once into the mixer's output format. A clip that
// could not be decoded (missing, damaged, unknown format) logs an error naming it and stays
// empty: playing it is silence.
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {
struct Asset;
class AssetBundle;
}  // namespace engine

namespace engine::audio {

class AudioClip {
 public:
  AudioClip(std::string name, Mix_Chunk* chunk, uint64_t generation);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // From WAV or OGG bytes; `name` names the clip in error lines.
  static std::shared_ptr<AudioClip> Decode(std::string_view bytes, std::string name);
  // An "audio" asset (built-in resource or bundle entry); any other asset is refused.
  static std::shared_ptr<AudioClip> FromAsset(const std::shared_ptr<Asset>& asset);
  // A sound of the packaged resources (path without extension, ".wav"/".ogg" tried).
  static std::shared_ptr<AudioClip> LoadResource(const std::string& path);
  // An "audio" entry of an open bundle.
  static std::shared_ptr<AudioClip> LoadFromBundle(const std::shared_ptr<AssetBundle>& bundle, const std::string& name);
  // A clip that plays silence (for what could not be loaded).
  static std::shared_ptr<AudioClip> Empty(std::string name);

  const std::string& name() const { return name_; }
  // False for a clip that could not be decoded, or one decoded for a mixer since closed.
  bool isValid() const;
  // Length in sample frames of the mixer's rate, and in seconds.
  int64_t frames() const;
  double length() const;

  // The decoded samples, null when not valid (the engine's players use it).
  Mix_Chunk* chunk() const { return isValid() ? chunk_ : nullptr; }

 private:
  std::string name_;
  Mix_Chunk* chunk_;
  uint64_t generation_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine::audio
