#include "engine/input/Input.h"

#include <set>
#include <variant>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/render/WindowEvents.h"

namespace engine {

namespace {
using Queued = std::variant<TouchEvent, KeyEvent, TextEvent>;
struct State {
  std::vector<Queued> queue, delivering;
  std::vector<TouchEvent> frameTouches;
  std::set<int> down;
  std::map<int, std::function<void(const TouchEvent&)>> touchListeners;
  std::map<int, std::function<void(const KeyEvent&)>> keyListeners;
  std::map<int, std::function<void(const TextEvent&)>> textListeners;
  int next = 1;
  int hook = 0;
  bool textInput = false;
};
State& S() {
  static State s;
  return s;
}
// A flood of injected events is bounded per frame; the rest waits for the next frame.
constexpr size_t kMaxQueued = 4096;

template <class M, class E>
void Call(M& listeners, const E& e) {
  auto snapshot = listeners;
  for (auto& [h, f] : snapshot) {
    if (!listeners.count(h)) continue;
    try {
      f(e);
    } catch (const std::exception& ex) { Application::ReportException(ex); }
  }
}

void Enqueue(Queued q) {
  if (S().queue.size() >= kMaxQueued) {
    Debug::LogWarning("Input: more than " + std::to_string(kMaxQueued) + " events queued in one frame; dropping");
    return;
  }
  S().queue.push_back(std::move(q));
}
}  // namespace

void Input::Touch(TouchPhase phase, float x, float y, int pointerId) {
  TouchEvent e;
  e.phase = phase;
  e.pointerId = pointerId;
  e.screenPosition = {x, y};
  Enqueue(e);
}
void Input::Type(const std::string& text) { Enqueue(TextEvent{text, false}); }
void Input::Compose(const std::string& text) { Enqueue(TextEvent{text, true}); }
void Input::Key(const std::string& key, bool down) { Enqueue(KeyEvent{key, down}); }

int Input::AddTouchListener(std::function<void(const TouchEvent&)> f) {
  int h = S().next++;
  S().touchListeners[h] = std::move(f);
  return h;
}
int Input::AddKeyListener(std::function<void(const KeyEvent&)> f) {
  int h = S().next++;
  S().keyListeners[h] = std::move(f);
  return h;
}
int Input::AddTextListener(std::function<void(const TextEvent&)> f) {
  int h = S().next++;
  S().textListeners[h] = std::move(f);
  return h;
}
void Input::RemoveListener(int h) {
  S().touchListeners.erase(h);
  S().keyListeners.erase(h);
  S().textListeners.erase(h);
}

const std::vector<TouchEvent>& Input::touches() { return S().frameTouches; }
int Input::touchCount() { return static_cast<int>(S().down.size()); }
bool Input::IsPointerDown(int id) { return S().down.count(id) != 0; }

void Input::StartTextInput() { S().textInput = true; }
void Input::StopTextInput() { S().textInput = false; }
bool Input::isTextInputActive() { return S().textInput; }

namespace {
// The window's events into the queue; its close button ends the run through the host's quit.
struct QueueSink : render::WindowEventSink {
  void OnTouch(int phase, float x, float y, int id) override { Input::Touch(static_cast<TouchPhase>(phase), x, y, id); }
  void OnText(const std::string& text, bool composing) override {
    composing ? Input::Compose(text) : Input::Type(text);
  }
  void OnKey(const std::string& key, bool down) override { Input::Key(key, down); }
  void OnQuit() override { Application::Instance().Shutdown(0); }
};
}  // namespace

void Input::PumpWindowEvents() {
  QueueSink sink;
  render::PumpWindowEvents(sink, S().textInput);
}

void Input::Deliver() {
  State& s = S();
  PumpWindowEvents();
  s.frameTouches.clear();
  s.delivering.clear();
  s.delivering.swap(s.queue);
  for (Queued& q : s.delivering) {
    if (auto* t = std::get_if<TouchEvent>(&q)) {
      t->position = Screen::ScreenToDesign(t->screenPosition);
      t->time = Time::unscaledTime();
      if (t->phase == TouchPhase::Began) s.down.insert(t->pointerId);
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) s.down.erase(t->pointerId);
      s.frameTouches.push_back(*t);
      Call(s.touchListeners, *t);
    } else if (auto* k = std::get_if<KeyEvent>(&q)) {
      Call(s.keyListeners, *k);
    } else if (auto* x = std::get_if<TextEvent>(&q)) {
      Call(s.textListeners, *x);
    }
  }
}

void Input::Install() {
  auto& app = Application::Instance();
  if (S().hook) app.RemoveFrameHook(S().hook);
  S().hook = app.AddFrameHook([] { Deliver(); });
}

void Input::Reset() {
  auto& app = Application::Instance();
  if (S().hook) app.RemoveFrameHook(S().hook);
  State fresh;
  std::swap(S(), fresh);
}

}  // namespace engine
