#pragma once
// The hot-update loading screen: named phases each report a fraction; the bar shows their
// average, creeps toward 95 % on its own, and the screen calls back once when loading is
// complete. The live screen is the batch loads' progress sink (ILoadingProgress).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/classic_ui/Text.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "lua/BaseBehaviour.h"

struct loadingNode {
  float val = 0;
  float time = 0;
  std::function<void()> callback;
};

class LoadingView : public BaseBehaviour {
 public:
  LoadingView();
  ~LoadingView() override;
  static LoadingView* Instance();

  engine::Ref<engine::GameObject> progress;
  engine::Ref<engine::classic::Text> vText;
  engine::Ref<engine::classic::Text> styledText;
  std::function<void()> endCallback;
  float delay = 0.5f;
  float curNum = 0;
  int loadCount = 0;
  std::map<std::string, float> loadNum;
  std::deque<loadingNode> loadingLists;
  bool isMoving = false;
  bool isExecFakeProgress = false;

  float progressValue() const { return _progressValue; }
  float maxWidth() const { return _maxWidth; }
  // Whether endCallback has been called by the loading's end (SendEvent does not count).
  bool ended() const { return ended_; }

  void SetLoadingGroups(const std::string& loadingGroups);
  void SetProgress(const std::string& flag, float num);
  bool CheckFlag(const std::string& flag) const { return loadNum.count(flag) != 0; }
  void SetValue(float num);
  void SetValue(float num, float time, std::function<void()> callback = nullptr);
  void SendEvent();
  void SetValueText(const std::string& val);
  engine::Routine ProgressMovingForFake();
  engine::Routine ProgressMoving();
  void Hide();
  void Del();

  // Template paths of the bar and the value text (resolved when the screen wakes).
  std::string progressPath, vTextPath, styledTextPath;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetProgressValue(float v);
  void KillOwnTweens();
  void EndOnce();
  engine::Routine Mover(bool animate);

  static LoadingView* instance;
  float _maxWidth = 0;
  float _progressValue = 0;
  bool ended_ = false;
  int clears_ = 0;  // times the step queue was emptied by the loading's end
  engine::tween::Tween creep_, step_;
  std::shared_ptr<class LoadingViewSink> sink_;
};

// The template type "LoadingView" (fields "progress", "vText", "styledText": paths).
void RegisterLoadingViewComponent();
