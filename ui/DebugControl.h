#pragma once
// Diagnostics: listens to every logged message, keeps the kinds its switches select, posts them
// to the log endpoint ("<log.server_url>/logger", one form field "error") and draws them on
// screen in red. Every switch is off until the scene or the scripts turn it on.
//
// Messages logged on other threads are queued and handled on the main thread at the end of
// the next frame. The component's own lines (the upload's request and result lines, the
// network layer's error lines for a failed upload) are never captured again, so an upload
// cannot feed the next one. An error entry is re-logged as a plain message and handled as one
// here (when `log` is on it gives a second entry). At most kMaxText bytes of text are kept (the
// newest ones).
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Text.h"

class DebugControl : public engine::Behaviour {
 public:
  static constexpr size_t kMaxText = 64 * 1024;

  DebugControl();
  ~DebugControl() override;
  static DebugControl* Instance() { return instance; }

  int count = 5;      // error-class messages that may still be handled
  std::string m_txt;  // the text drawn on screen
  bool log = false;
  bool warning = false;
  bool error = false;
  bool isSendLog = false;
  bool isShow = false;

  // Posts one form {"error": logs} to the log endpoint (without the wait mask).
  void SendLog(const std::string& logs);
  void Update() override {}

  // The endpoint SendLog posts to.
  static std::string LogUrl();
  // Uploads in flight.
  int pendingUploads() const { return uploads_; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnMessage(const std::string& text, const std::string& stack, engine::LogType type);
  void Handle(const std::string& text, const std::string& stack, engine::LogType type);
  void Emit(const std::string& entry);
  void AppendText(const std::string& entry);
  // The network layer's error lines of an upload of ours that failed.
  bool IsOwnFailureLine(const std::string& text) const;
  void DrawLayer(engine::render::DrawList& list);

  static DebugControl* instance;
  int subscription_ = 0;
  int layer_ = 0;
  int own_ = 0;          // > 0 while the component itself logs
  int uploads_ = 0;      // uploads in flight
  int failedLines_ = 0;  // error lines of a failed upload still to come from the network layer
  std::thread::id mainThread_;
  std::mutex queueMutex_;
  struct Message {
    std::string text, stack;
    engine::LogType type;
  };
  std::deque<Message> queue_;
  std::string laidOutText_;
  engine::render::TextLayout layout_;
};
