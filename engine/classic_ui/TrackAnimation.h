#pragma once
// Named keyframe animations played on numbered tracks (the curtain's "open" and "close"): a
// track plays one clip, looped or once; a clip played once holds its last frame and tells the
// complete listeners its name. Tracks are sampled in ascending order, so a higher track wins
// where two animate the same property.
//
// Written in templates as {"type": "TrackAnimation", "clips": [{clip}, ...],
//                          "play": {"track": 0, "name": "idle", "loop": true}}.
#include <map>
#include <string>

#include "engine/classic_ui/AnimationClip.h"
#include "engine/classic_ui/Listeners.h"
#include "engine/classic_ui/UIBehaviour.h"

namespace engine::classic {

class TrackAnimation : public UIBehaviour {
 public:
  TrackAnimation() : UIBehaviour("TrackAnimation") {}

  // Adds or replaces a named clip; false (logged) for a null clip or an empty name.
  bool AddClip(const std::string& name, AnimationClipPtr clip);
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
  std::vector<std::string> clipNames() const;
  // Starts a clip on a track from its first frame; false (logged) for an unknown name or a
  // negative track.
  bool SetAnimation(int track, const std::string& name, bool loop);
  void ClearTrack(int track);
  void ClearTracks();
  // The clip a track plays ("" none) and whether it is still running.
  std::string current(int track) const;
  bool IsPlaying(int track) const;
  float timeScale = 1;
  StringEvent onComplete;

  void Update() override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  struct Track {
    std::string name;
    AnimationClipPtr clip;
    bool loop = false;
    double elapsed = 0;
    bool done = false;
  };
  std::map<std::string, AnimationClipPtr> clips_;
  std::map<int, Track> tracks_;
};

}  // namespace engine::classic
