/*
 * Captures logged messages, filters them by kind and passes them to an upload, an on-screen text,
 * or both. Messages arrive through a Debug subscription; those from other threads wait in a queue
 * until LateUpdate, so the counters and the text are touched on the main thread alone. Handle
 * selects, Emit distributes and DrawLayer paints. Three counters keep the component's own logging
 * out of this path: own_, uploads_ and failedLines_.
 */
#include "ui/DebugControl.h"

#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "net/NetworkManager.h"

using engine::Debug;
using engine::LogType;

DebugControl* DebugControl::instance = nullptr;

namespace {

constexpr int kLayerOrder = 100000;  // above every UI layer and the curtain
constexpr float kX = 50, kY = 0, kSize = 1000;
constexpr int kFontSize = 20;
constexpr const char* kColon = "\xEF\xBC\x9A";  // full-width colon

// Marks a scope whose log lines Handle must skip. It counts rather than sets a flag, so nested
// scopes work, and the destructor lowers the count on early returns too.
struct OwnLines {
  explicit OwnLines(int& n) : n_(n) { ++n_; }
  ~OwnLines() { --n_; }
  int& n_;
};

}  // namespace

DebugControl::DebugControl() {
  // Claims the pointer only when it is free; Awake later takes it regardless.
  if (instance == nullptr) instance = this;
}

DebugControl::~DebugControl() {
  if (subscription_ != 0) Debug::Unsubscribe(subscription_);
  if (instance == this) instance = nullptr;
}

std::string DebugControl::LogUrl() {
  std::string base = engine::Settings::GetString("log.server_url", "http://127.0.0.1:8700");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/logger";
}

void DebugControl::Awake() {
  instance = this;
  // Recorded before subscribing, because OnMessage compares against it from the first message on.
  mainThread_ = std::this_thread::get_id();
  if (gameObject() != nullptr && gameObject()->parent() == nullptr)
    engine::SceneManager::DontDestroyOnLoad(gameObject());
  subscription_ = Debug::Subscribe(
      [this](const std::string& text, const std::string& stack, LogType type) { OnMessage(text, stack, type); });
  layer_ = engine::render::RenderSystem::Get().AddLayer(kLayerOrder,
                                                        [this](engine::render::DrawList& list) { DrawLayer(list); });
}

void DebugControl::OnDestroy() {
  // The subscription and the layer both call back through a raw this, so they must end with the
  // component. Zeroing the id keeps the destructor from unsubscribing twice.
  if (subscription_ != 0) Debug::Unsubscribe(subscription_);
  subscription_ = 0;
  if (layer_ != 0) engine::render::RenderSystem::Get().RemoveLayer(layer_);
  layer_ = 0;
  if (instance == this) instance = nullptr;
}

void DebugControl::OnMessage(const std::string& text, const std::string& stack, LogType type) {
  if (std::this_thread::get_id() != mainThread_) {
    std::lock_guard lock(queueMutex_);
    // When the queue is full, new messages are dropped and the older ones kept.
    if (queue_.size() < Debug::kMaxQueued) queue_.push_back({text, stack, type});
    return;
  }
  Handle(text, stack, type);
}

void DebugControl::LateUpdate() {
  std::deque<Message> batch;
  {
    // The lock covers only the swap; handling can log and start uploads, and other threads should
    // not wait for that.
    std::lock_guard lock(queueMutex_);
    batch.swap(queue_);
  }
  for (auto& m : batch) Handle(m.text, m.stack, m.type);
}

bool DebugControl::IsOwnFailureLine(const std::string& text) const {
  const std::string url = LogUrl();
  return text == url || text == "链接报错 = " + url;
}

// The order of the tests matters: own lines go first, then the lines of a failed upload, so
// neither uses up count or gets uploaded.
void DebugControl::Handle(const std::string& text, const std::string& stack, LogType type) {
  if (own_ > 0) return;
  bool errorClass = type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
  if (errorClass && uploads_ > 0 && IsOwnFailureLine(text)) {
    // The network layer reports our failed upload: uploads stop before its lines are handled,
    // and its next error line (the transfer's error text) is ours too.
    isSendLog = false;
    failedLines_ = 1;
    return;
  }
  if (errorClass && failedLines_ > 0) {
    --failedLines_;
    return;
  }
  std::string name = Debug::TypeName(type);
  if (type == LogType::Warning) {
    if (warning) Emit(name + kColon + text + "\n");
    return;
  }
  if (type == LogType::Log) {
    if (log) Emit(name + kColon + text + "\n");
    return;
  }
  if (!errorClass || !error) return;
  // Limits error-class messages only: with count at 5 the sixth is ignored. Errors arriving while
  // the error switch is off do not use it up.
  if (count <= 0) return;
  --count;
  std::string entry = name + kColon + text + "\n" + (stack.empty() ? Debug::CurrentStackTrace() : stack);
  Emit(entry);
  // Re-logged as a plain message; a listener's own line is not delivered back to it, so the
  // plain path runs here.
  {
    // The guard ends with this block, before the Emit below, and prevents a second handling should
    // the line come back to this listener.
    OwnLines guard(own_);
    Debug::Log(entry);
  }
  if (log) Emit(std::string(Debug::TypeName(LogType::Log)) + kColon + entry + "\n");
}

void DebugControl::Emit(const std::string& entry) {
  if (isSendLog) SendLog(entry);
  if (isShow) AppendText(entry + "\n");
}

void DebugControl::AppendText(const std::string& entry) {
  m_txt += entry;
  if (m_txt.size() <= kMaxText) return;
  // Drops from the front: 65,540 bytes are 4 over the limit, so the cut starts at 4 and moves on
  // if that falls inside a UTF-8 character.
  size_t cut = m_txt.size() - kMaxText;
  while (cut < m_txt.size() && (static_cast<unsigned char>(m_txt[cut]) & 0xC0) == 0x80) ++cut;  // whole characters
  m_txt.erase(0, cut);
}

void DebugControl::SendLog(const std::string& logs) {
  NetworkManager* net = NetworkManager::Instance();
  if (net == nullptr) {
    OwnLines guard(own_);
    Debug::LogWarning("DebugControl->SendLog: no NetworkManager, log not sent");
    return;
  }
  OwnLines guard(own_);
  // Raised before the request goes out, so a failure reported during PostForm is already
  // recognised as ours.
  ++uploads_;
  // The callbacks can outlive the component; they touch this only after the weak pointer has
  // locked.
  auto alive = weak_from_this();
  net->PostForm(
      LogUrl(), {{"error", logs}},
      [this, alive](const std::string&) {
        auto self = alive.lock();
        if (!self || IsDestroyed()) return;
        --uploads_;
        OwnLines g(own_);
        Debug::Log("发送错误信息成功");
      },
      nullptr,
      [this, alive](const std::string& err) {
        auto self = alive.lock();
        if (!self || IsDestroyed()) return;
        --uploads_;
        isSendLog = false;  // before anything is logged
        // The failure is fully reported by now; a leftover count would swallow the next unrelated
        // error.
        failedLines_ = 0;
        OwnLines g(own_);
        Debug::LogError(err);
      },
      false);
}

void DebugControl::DrawLayer(engine::render::DrawList& list) {
  if (!isShow || m_txt.empty() || !isActiveAndEnabled()) return;
  // Layout is rebuilt only when the text has changed since the last drawn frame.
  if (laidOutText_ != m_txt) {
    engine::render::TextStyle style;
    style.font.size = kFontSize;
    style.wrapWidth = kSize;
    style.color = engine::render::Color::Rgba(255, 0, 0);
    layout_ = engine::render::TextLayout::Build(m_txt, style);
    laidOutText_ = m_txt;
  }
  list.PushClip({kX, kY, kSize, kSize});
  list.AddText(layout_, kX, kY, engine::render::Color::Rgba(255, 0, 0));
  list.PopClip();
}
