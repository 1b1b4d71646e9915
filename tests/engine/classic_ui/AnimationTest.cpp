// Animators and track animations on the stepped clock: states, transitions, state behaviours
// with normalised time, and named clips played once or looped.
#include <string>
#include <vector>

#include "ClassicFixture.h"
#include "engine/classic_ui/Animator.h"
#include "engine/classic_ui/TrackAnimation.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using namespace engine::classic;

// Parses inline JSON into a clip. A rejected clip fails the test here, close to the faulty text.
AnimationClipPtr Clip(const char* json) {
  auto clip = AnimationClip::FromJson(nlohmann::json::parse(json), "test");
  EXPECT_TRUE(clip);
  return clip;
}

// Writes enter and exit events to a log shared through a pointer, but keeps update times per
// instance. The vector behind log must outlive each clone.
struct Recorder : StateMachineBehaviour {
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override { log->push_back("enter " + s.name); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override { times.push_back(s.normalizedTime); }
  void OnStateExit(Animator&, const AnimatorStateInfo& s) override { log->push_back("exit " + s.name); }
  // The clone shares the log and starts with empty times, so reading times requires the instance
  // the animator really runs.
  std::shared_ptr<StateMachineBehaviour> Clone() const override { return std::make_shared<Recorder>(log); }
  std::vector<float> times;
};

class AnimationTest : public test::ClassicTest {};

TEST_F(AnimationTest, ClipsInterpolateKeysOnPathsAndProperties) {
  GameObject* root = Node("root", nullptr, 100, 100);
  GameObject* lid = Node("lid", root, 50, 50);
  lid->AddComponent<Image>();
  // Keys are [time, value] pairs. A curve without a path acts on the sampled root, and one whose
  // path finds no object must be skipped without disturbing the others.
  auto clip = Clip(R"({"name": "open", "curves": [
      {"path": "lid", "property": "localPosition.x", "keys": [[0, 0], [1, -400]]},
      {"path": "lid", "property": "color.a", "keys": [[0, 1], [0.5, 0]]},
      {"property": "localScale.y", "keys": [[0, 1], [1, 2]]},
      {"path": "missing", "property": "localScale.x", "keys": [[0, 5]]}]})");
  EXPECT_EQ(clip->length(), 1);
  // At 0.25 s the x curve is a quarter done: -400 * 0.25 = -100. Alpha is halfway from 1 to 0, and
  // 0.5 * 255 = 127.5 rounds to 128. The scale is 1 + 0.25.
  clip->Sample(root, 0.25f);
  EXPECT_EQ(lid->transform().localPosition.x, -100);
  EXPECT_EQ(lid->GetComponent<Image>()->color().a, 128);
  EXPECT_EQ(root->transform().localScale.y, 1.25f);
  clip->Sample(root, 5);  // past the end: the last keys
  EXPECT_EQ(lid->transform().localPosition.x, -400);
  test::LogCapture log;
  // A curve for an unknown property is refused, and the log has to name that property.
  EXPECT_FALSE(clip->AddCurve({"", "nonsense", {{0, 1}}}));
  EXPECT_TRUE(log.Contains("nonsense"));
  clip->Sample(nullptr, 0);  // nothing to animate: nothing happens
}

TEST_F(AnimationTest, StatesRunTransitionsAndTellTheirBehaviours) {
  GameObject* go = Node("reel", nullptr, 100, 100);
  auto* animator = go->AddComponent<Animator>();
  // Two transitions wait for a trigger. The one from stop has none and fires on its own once the
  // clip has run its full length.
  auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "defaultState": "idle",
      "states": [{"name": "idle"},
                 {"name": "spin", "clip": {"loop": true, "curves": [
                     {"property": "localPosition.y", "keys": [[0, 0], [0.5, -100]]}]}},
                 {"name": "stop", "clip": {"curves": [{"property": "localPosition.y", "keys": [[0, 5], [0.2, 0]]}]}}],
      "transitions": [{"from": "idle", "to": "spin", "trigger": "go"},
                      {"from": "spin", "to": "stop", "trigger": "halt"},
                      {"from": "stop", "to": "idle", "exitTime": 1}]})"),
                                                 "test");
  std::vector<std::string> log;
  auto recorder = std::make_shared<Recorder>(&log);
  // Attached to spin alone, so entering or leaving idle and stop adds nothing to the log. It must
  // be added before SetController, which takes a copy.
  controller->Find("spin")->behaviours.push_back(recorder);
  animator->SetController(*controller);
  EXPECT_EQ(animator->currentState(), "idle");
  Frames(3);
  EXPECT_EQ(animator->currentState(), "idle");
  // Setting the trigger does not switch the state by itself; the change is seen after the next
  // frame.
  animator->SetTrigger("go");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "spin");
  EXPECT_EQ(log, (std::vector<std::string>{"enter spin"}));
  // 0.1 s steps over a 0.5 s loop: normalised time counts clip lengths, on past 1.
  animator->SetController(*controller);  // the copy made by SetController holds a cloned recorder
  animator->Play("spin");
  // State 1 is spin in the JSON order. The pointer refers to the animator's own copy, so it is
  // good while that controller stays set.
  Recorder* mine = static_cast<Recorder*>(animator->controller().states[1].behaviours[0].get());
  EXPECT_NE(mine, recorder.get());
  // Each step adds 0.1 / 0.5 = 0.2 to the normalised time, giving 0.2 after the first step and 1.4
  // after the seventh. The looped position is 0.2 s into the curve: -100 * 0.2 / 0.5 = -40.
  for (int i = 0; i < 7; ++i) app().Step(0.1);
  ASSERT_EQ(mine->times.size(), 7u);
  EXPECT_NEAR(mine->times[0], 0.2f, 1e-4);
  EXPECT_NEAR(mine->times[6], 1.4f, 1e-4);
  EXPECT_NEAR(go->transform().localPosition.y, -40, 1e-2);  // 0.7 s into a 0.5 s loop: 0.2 s
  animator->SetTrigger("halt");
  app().Step(0.1);
  EXPECT_EQ(animator->currentState(), "stop");
  // The 0.2 s clip is through after two steps; the third leaves room for the transition.
  for (int i = 0; i < 3; ++i) app().Step(0.1);
  EXPECT_EQ(animator->currentState(), "idle");  // exit time 1 of the 0.2 s clip
  // Idle has no clip, so the object keeps the last value written by stop.
  EXPECT_EQ(go->transform().localPosition.y, 0);
  EXPECT_EQ(log.back(), "exit spin");
  // Switched off it stands still; switched on it starts over from the default state.
  animator->Play("spin");
  animator->SetEnabled(false);
  // Counts updates before the pause; an equal count after five frames shows that the disabled
  // animator did not advance.
  size_t before = mine->times.size();
  Frames(5);
  EXPECT_EQ(mine->times.size(), before);
  animator->SetEnabled(true);
  EXPECT_EQ(animator->currentState(), "idle");
  test::LogCapture errors;
  EXPECT_FALSE(animator->Play("nope"));
  EXPECT_TRUE(errors.Contains("nope"));
}

TEST_F(AnimationTest, TrackAnimationPlaysNamedClipsOnceOrLooped) {
  GameObject* curtain = Node("curtain", nullptr, 480, 640);
  GameObject* left = Node("Left", curtain, 240, 640, -120, 0);
  auto* track = curtain->AddComponent<TrackAnimation>();
  // Both clips move the same child between the same two positions, so the position alone tells how
  // far a clip has run.
  track->AddClip("open", Clip(R"({"curves": [{"path": "Left", "property": "localPosition.x",
                                                 "keys": [[0, -120], [0.5, -360]]}]})"));
  track->AddClip("close", Clip(R"({"curves": [{"path": "Left", "property": "localPosition.x",
                                                  "keys": [[0, -360], [0.5, -120]]}]})"));
  std::vector<std::string> done;
  track->onComplete.AddListener([&](std::string name) { done.push_back(name); });
  EXPECT_TRUE(track->SetAnimation(0, "open", false));
  for (int i = 0; i < 3; ++i) app().Step(0.1);
  // 0.3 s of 0.5 s is 0.6 of the way: -120 - 240 * 0.6 = -264.
  EXPECT_NEAR(left->transform().localPosition.x, -264, 1e-3);
  EXPECT_TRUE(track->IsPlaying(0));
  for (int i = 0; i < 3; ++i) app().Step(0.1);
  EXPECT_EQ(left->transform().localPosition.x, -360);  // held at the end
  EXPECT_FALSE(track->IsPlaying(0));
  EXPECT_EQ(done, (std::vector<std::string>{"open"}));
  track->SetAnimation(0, "close", true);
  for (int i = 0; i < 8; ++i) app().Step(0.1);  // 0.8 s of a 0.5 s loop
  // 0.8 s wraps to 0.3 s, again 0.6 of the way, this time from -360 towards -120, which gives
  // -216.
  EXPECT_NEAR(left->transform().localPosition.x, -360 + 240 * 0.6f, 1e-2);
  EXPECT_EQ(done.size(), 1u);  // a looping clip never completes
  test::LogCapture log;
  // An unknown clip and a negative track index each log one error and leave the running clip in
  // place.
  EXPECT_FALSE(track->SetAnimation(0, "bogus", false));
  EXPECT_FALSE(track->SetAnimation(-1, "open", false));
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_EQ(track->current(0), "close");
}

}  // namespace
