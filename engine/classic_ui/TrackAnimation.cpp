/*
 * Holds named clips and, per track number, the clip playing there with its elapsed time.
 * SetAnimation looks names up, so clips must be added first; Update then advances the tracks and
 * poses the owning object. A finished track stays in the map, marked done, until it is set again
 * or cleared.
 */
#include "engine/classic_ui/TrackAnimation.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"

namespace engine::classic {

bool TrackAnimation::AddClip(const std::string& name, AnimationClipPtr clip) {
  if (name.empty() || !clip) {
    Debug::LogError("TrackAnimation.AddClip: a clip needs a name and curves; ignored");
    return false;
  }
  clips_[name] = std::move(clip);
  return true;
}

std::vector<std::string> TrackAnimation::clipNames() const {
  std::vector<std::string> out;
  for (auto& [n, c] : clips_) out.push_back(n);
  return out;
}

bool TrackAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  auto it = clips_.find(name);
  if (track < 0 || it == clips_.end()) {
    Debug::LogError("TrackAnimation.SetAnimation: no animation '" + name + "' on track " + std::to_string(track) +
                    (gameObject() ? " of " + gameObject()->name() : std::string()) + "; ignored");
    return false;
  }
  Track& t = tracks_[track];
  // The whole record is replaced, so setting the name already playing restarts it from zero.
  t = Track{name, it->second, loop, 0, false};
  t.clip->Sample(gameObject(), 0);
  return true;
}

void TrackAnimation::ClearTrack(int track) { tracks_.erase(track); }
void TrackAnimation::ClearTracks() { tracks_.clear(); }

std::string TrackAnimation::current(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? std::string() : it->second.name;
}

bool TrackAnimation::IsPlaying(int track) const {
  auto it = tracks_.find(track);
  return it != tracks_.end() && !it->second.done;
}

void TrackAnimation::Update() {
  double step = Time::deltaTime() * double(timeScale);
  // A negative or non-finite step counts as zero: tracks hold still instead of running backwards.
  if (!std::isfinite(step) || step < 0) step = 0;
  std::vector<std::string> completed;
  for (auto& [index, t] : tracks_) {
    if (t.done) continue;
    t.elapsed += step;
    float len = t.clip->length();
    if (!t.loop && t.elapsed >= len) {
      // Sampled at the exact end: a 0.5 s clip at 0.51 s still lands on its last frame.
      t.clip->Sample(gameObject(), len);
      t.done = true;
      completed.push_back(t.name);
      continue;
    }
    // A 2 s loop at 5 s is sampled at 1 s; a zero length divides by 1, since fmod by zero gives
    // NaN.
    t.clip->Sample(gameObject(), t.loop ? float(std::fmod(t.elapsed, len > 0 ? double(len) : 1.0)) : float(t.elapsed));
  }
  // Told after the loop, because a listener may set or clear tracks, changing the map being
  // walked, or destroy this component.
  for (auto& name : completed) {
    if (!Object::IsAlive(this)) return;
    onComplete.Invoke(name);
  }
}

void TrackAnimation::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<TrackAnimation>();
  // Elapsed times come along, so the copy carries on mid-clip.
  c->clips_ = clips_, c->tracks_ = tracks_, c->timeScale = timeScale;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void TrackAnimation::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Number(f, "timeScale", &timeScale, where);
  if (auto it = f.find("clips"); it != f.end()) {
    if (!it->is_array()) fields::Bad(where, "clips", "an array of clips");
    else
      for (const auto& c : *it)
        if (auto clip = AnimationClip::FromJson(c, where)) AddClip(clip->name, clip);
  }
  // Read after the clips, which SetAnimation needs to find the name.
  if (auto it = f.find("play"); it != f.end() && it->is_object()) {
    int track = 0;
    bool loop = false;
    std::string name;
    fields::Integer(*it, "track", &track, where);
    fields::Bool(*it, "loop", &loop, where);
    if (fields::Text(*it, "name", &name, where)) SetAnimation(track, name, loop);
  }
}

}  // namespace engine::classic
