/*
 * Drives a loading bar from named phases. SetLoadingGroups enters the phases at 0, SetProgress
 * stores each report, and a higher average goes into a queue of timed steps that one Mover
 * coroutine works off, calling back as each step ends. The bar follows _progressValue, which the
 * creep tween from Start raises, or Mover's own tween when it runs animated. A full "Lua" or
 * "Sound" report skips the queue and ends the loading at once; both ways meet in EndOnce.
 */
#include "ui/LoadingView.h"

#include <sstream>

#include "engine/base/Debug.h"
#include "engine/bundle/ComponentRegistry.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/core/Routine.h"
#include "ui/LoadingProgress.h"
#include "ui/UIManager.h"

using engine::Debug;

LoadingView* LoadingView::instance = nullptr;

// Forwards batch-load reports to the live screen.
class LoadingViewSink : public ILoadingProgress {
 public:
  explicit LoadingViewSink(LoadingView* v) : view(v) {}
  void SetProgress(const std::string& flag, float num) override {
    if (view != nullptr) view->SetProgress(flag, num);
  }
  // The sink is shared and may outlive the screen; OnDestroy and the destructor null this pointer
  // so that late reports do nothing.
  LoadingView* view;
};

LoadingView::LoadingView() = default;
LoadingView::~LoadingView() {
  if (instance == this) instance = nullptr;
  if (sink_) sink_->view = nullptr;
}

LoadingView* LoadingView::Instance() { return instance; }

void LoadingView::Awake() {
  instance = this;
  auto resolve = [&](const std::string& path) -> engine::GameObject* {
    if (path.empty()) return nullptr;
    engine::GameObject* go = gameObject()->Find(path);
    if (go == nullptr) Debug::LogWarning("LoadingView: no node " + path);
    return go;
  };
  if (!progress) progress = engine::Ref<engine::GameObject>(resolve(progressPath));
  if (!vText)
    if (auto* go = resolve(vTextPath))
      vText = engine::Ref<engine::classic::Text>(go->GetComponent<engine::classic::Text>());
  if (!styledText)
    if (auto* go = resolve(styledTextPath))
      styledText = engine::Ref<engine::classic::Text>(go->GetComponent<engine::classic::Text>());
  // The full width has to be read before SetProgressValue(0) shrinks the bar, or _maxWidth would
  // be 0.
  if (auto* rt = engine::classic::RectTransform::Of(progress.get())) _maxWidth = rt->width();
  SetProgressValue(0);
  sink_ = std::make_shared<LoadingViewSink>(this);
  ILoadingProgress::Set(sink_);
}

void LoadingView::Start() {
  if (isExecFakeProgress) return;
  isExecFakeProgress = true;
  creep_ = engine::tween::TweenEngine::Get()
               .ToFloat([this] { return _progressValue; }, [this](float v) { SetProgressValue(v); }, 0.95f, 30)
               .SetLink([ref = engine::Ref<LoadingView>(this)] { return ref.get() != nullptr; });
}

void LoadingView::Update() { loadCount = int(loadNum.size()); }

void LoadingView::OnDestroy() {
  StopAllCoroutines();
  KillOwnTweens();
  if (instance == this) instance = nullptr;
  if (sink_) {
    sink_->view = nullptr;
    // Another screen may have installed its sink since; only this screen's own is taken out.
    if (ILoadingProgress::Get() == sink_.get()) ILoadingProgress::Set(nullptr);
  }
  BaseBehaviour::OnDestroy();
}

void LoadingView::SetProgressValue(float v) {
  _progressValue = v;
  // Values between 0.001 and 0.01 are drawn at 1 %: 0.005 of a 500-wide bar gives 5, not 2.5.
  // _progressValue keeps the true value.
  float w = (v > 0.001f && v < 0.01f) ? 0.01f : v;
  if (auto* rt = engine::classic::RectTransform::Of(progress.get())) rt->SetWidth(w * _maxWidth);
}

void LoadingView::KillOwnTweens() {
  if (creep_.valid()) creep_.Kill();
  if (step_.valid()) step_.Kill();
}

// ended_ is set before the call, so a callback that leads back here does not run twice. It is set
// even with no callback, so one assigned afterwards is not called by the loading's end.
void LoadingView::EndOnce() {
  if (ended_) return;
  ended_ = true;
  if (endCallback) endCallback();
}

// Empty names are skipped: "a||b" enters a and b. A phase entered here counts as 0 in the average
// until it reports.
void LoadingView::SetLoadingGroups(const std::string& loadingGroups) {
  std::stringstream in(loadingGroups);
  std::string name;
  while (std::getline(in, name, '|'))
    if (!name.empty()) loadNum[name] = 0;
}

void LoadingView::SetProgress(const std::string& flag, float num) {
  if (curNum >= 1) return;
  if (!loadNum.count(flag)) Debug::Log("加载标识：" + flag);
  loadNum[flag] = num;
  if (num == 1) {
    Debug::Log("完成加载：" + flag);
    if (flag == "Lua" || flag == "Sound") {
      // The loading ends here: only this screen's own tweens stop, queued steps go.
      KillOwnTweens();
      SetProgressValue(1);
      curNum = 1;
      loadingLists.clear();
      ++clears_;
      EndOnce();
      return;
    }
  }
  float sum = 0;
  for (auto& [name, value] : loadNum) sum += value;
  float avg = sum / float(loadNum.size());
  // Only a higher average moves curNum. With a at 1 and b at 0 it is 0.5; an unlisted c reporting
  // 0.2 makes the average 1.2 / 3 = 0.4, and no step is queued.
  if (curNum < avg) {
    curNum = avg;
    SetValue(avg);
  }
  if (curNum >= 1) SetValue(1);
}

void LoadingView::SetValue(float num) {
  SetValue(num, 2, [this, num] {
    if (num >= 1) EndOnce();
  });
}

void LoadingView::SetValue(float num, float time, std::function<void()> callback) {
  if (!progress) return;
  loadingLists.push_back({num, time, std::move(callback)});
  if (!isMoving) {
    isMoving = true;
    StartCoroutine(ProgressMovingForFake());
  }
}

void LoadingView::SendEvent() {
  if (endCallback) endCallback();
}

void LoadingView::SetValueText(const std::string& val) {
  if (auto* t = vText.get()) t->SetText(val);
  if (auto* t = styledText.get()) t->SetText(val);
}

engine::Routine LoadingView::ProgressMovingForFake() { return Mover(false); }
engine::Routine LoadingView::ProgressMoving() { return Mover(true); }

// One mover works the whole queue: look at the first step, pace it, take it out, call back.
engine::Routine LoadingView::Mover(bool animate) {
  isMoving = true;
  while (!loadingLists.empty()) {
    loadingNode node = loadingLists.front();
    const int clears = clears_;
    bool active = gameObject()->activeInHierarchy();
    // Longer queues move faster. The step itself is still counted, so the divisor is at least 5: a
    // lone 2-second step waits 0.4 s, the first of two waits 0.2 s.
    float wait = node.time / (float(loadingLists.size()) * 5);
    // A step the bar has already passed, or one on a hidden screen, skips the paced wait.
    if (_progressValue <= node.val && active) {
      if (animate) {
        // creep_ and step_ both write _progressValue, so the old tweens must stop before a new one
        // starts.
        KillOwnTweens();
        step_ = engine::tween::TweenEngine::Get().ToFloat([this] { return _progressValue; },
                                                          [this](float v) { SetProgressValue(v); }, node.val, wait);
      }
      co_await engine::WaitForSeconds{wait};
      if (node.val == 1) co_await engine::WaitForSeconds{0.02};
    } else {
      if (animate) {
        KillOwnTweens();
        SetProgressValue(node.val);
      }
      if (node.val == 1) co_await engine::WaitForSeconds{0.02};
    }
    if (clears != clears_) continue;  // emptied while waiting (the loading ended): the node is gone
    loadingNode done = std::move(loadingLists.front());
    // The step leaves the queue before its callback; isMoving is still true there, so steps the
    // callback adds are handled by this loop.
    loadingLists.pop_front();
    if (done.callback) done.callback();
  }
  isMoving = false;
  co_await engine::NextFrame{};
}

void LoadingView::Hide() { gameObject()->SetActive(false); }

void LoadingView::Del() {
  if (UIManager* m = UIManager::Instance()) m->DelUI(gameObject()->name());
}

void RegisterLoadingViewComponent() {
  engine::ComponentRegistry::Register("LoadingView", [](engine::GameObject& go, const nlohmann::json& f) {
    auto* v = go.AddComponent<LoadingView>();
    auto str = [&](const char* key, std::string& into) {
      if (auto it = f.find(key); it != f.end() && it->is_string()) into = it->get<std::string>();
    };
    // Awake reads these paths, so they have to be set before it runs; a key that is absent or not
    // a string leaves its path as it was.
    str("progress", v->progressPath);
    str("vText", v->vTextPath);
    str("styledText", v->styledTextPath);
  });
}
