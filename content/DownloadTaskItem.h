#pragma once
// One entry of FileMaster's download queue; created and filled by the scripts, which keep it
// and may change state, isDead and priority while it is queued.
#include <cstdint>
#include <functional>
#include <string>

class DownloadTaskItem {
 public:
  enum State : int32_t { Waiting = 0, Downloading = 1, Done = 2, Failed = 3 };

  int32_t taskId = 0;  // assigned when queued
  int32_t index = 0;
  std::string groupName;
  std::string fileName;
  std::string downloadUrl;
  std::string downloadPath;
  std::string hash;  // expected SHA-1, 40 lower-case hex digits
  int64_t fileSize = 0;

  std::function<void()> onDownloadStart;
  std::function<void()> onDownloadFinish;
  std::function<void()> onDownloadError;
  std::function<void()> onWaiting;
  std::function<void(int64_t)> onDownloadUpdate;  // bytes received so far

  int32_t state = Waiting;
  std::string errorMsg;
  int32_t requestCount = 0;
  bool isDead = false;
  int32_t priority = 0;  // higher runs first
};
