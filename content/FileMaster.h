#pragma once
// Guarded file and text helpers, SHA-1 hashing and the download task queue. The file helpers
// never throw: an error is logged with its message and the neutral result returned. One SHA-1
// engine, created on first use, serves every hash (main thread only).
//
// The queue runs one DownloadTaskItem at a time, highest priority first: the body streams into
// "<downloadPath>.download", hashed as it arrives, and replaces downloadPath only once its hex
// SHA-1 matches.
#include <cstdint>
#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "content/DownloadTaskItem.h"
#include "engine/base/Resources.h"
#include "engine/core/Behaviour.h"

namespace engine::crypto {
class Sha1;
}

class FileMaster : public engine::Behaviour {
 public:
  // The live FileMaster; without one, a "FileMaster" object (kept across scene loads) is made.
  static FileMaster* Instance();

  FileMaster();
  ~FileMaster() override;
  FileMaster(const FileMaster&) = delete;
  FileMaster& operator=(const FileMaster&) = delete;

  // Creates the file's folder if missing and writes the text, replacing the file through a
  // temporary file in the same folder (a crash leaves the old or the new text). Unguarded:
  // a failure throws (std::filesystem::filesystem_error or std::runtime_error).
  void SaveFileWithText(const std::string& path, std::string_view str);
  // Nullopt for an empty path or a missing file.
  std::optional<std::string> ReadFileBytes(const std::string& filePath);
  // "" for an empty path or a missing file; a leading UTF-8 byte-order mark is dropped.
  std::string ReadFileText(const std::string& filePath);
  // The built-in text resource, "" when there is none.
  std::string LoadResourcesText(const std::string& filePath);
  // The built-in resource at that path, null when there is none.
  std::shared_ptr<engine::Asset> LoadResourcesAsset(const std::string& filePath);

  // SHA-1 of the file as 40 lower-case hex digits; "" for an empty path or a missing file.
  std::string ComputeFileHash(const std::string& filePath);
  // SHA-1 of the bytes in lower-case hex; "" for none.
  std::string ComputeHash(std::optional<std::string_view> data);
  // Raw 20-byte SHA-1 of the file / of the bytes; nullopt for none or a missing file.
  std::optional<std::string> ComputeFileHashBytes(const std::string& filePath);
  std::optional<std::string> ComputeHashBytes(std::optional<std::string_view> data);
  // Two lower-case hex digits a byte, high nibble first.
  static std::string BytesToHexString(std::string_view bytes);

  // Length in bytes; 0 for an empty path or a missing file.
  int64_t GetFileLength(const std::string& path);
  void DeleteFile(const std::string& path);
  void CreateDirectory(const std::string& path);
  // The folder part ("" when there is none) / the file-name part of a path.
  std::string GetDirectoryName(const std::string& path);
  std::string GetFileNameWithPath(const std::string& path);
  // False for an empty path.
  bool IsFileExists(const std::string& path);
  bool IsDirectoryExists(const std::string& path);

  // Download queue. Queues the item under the next task id and starts the queue if idle.
  void AddDownloadTaskItem(std::shared_ptr<DownloadTaskItem> taskItem);
  // Marks the first queued item with that id dead (dropped once it reaches the head).
  void RemoveDownloadTaskWithId(int32_t taskId);
  void ClearDDownloadTaskList();
  // Stops the queue and its transfer; an item cut off mid-transfer goes back to waiting.
  void StopDownload();
  bool isDownloading() const;
  const std::list<std::shared_ptr<DownloadTaskItem>>& downloadTaskList() const { return _downloadTaskList; }

  static int32_t _globalTaskId;    // last id given
  bool isPriorityIsDirty = false;  // set to re-sort the queue by priority after the current item

  void Awake() override;

 private:
  engine::Routine DownloadQueue();
  engine::Routine DownloadTask(std::shared_ptr<DownloadTaskItem> item);
  bool IsQueued(const DownloadTaskItem* item) const;

  engine::crypto::Sha1& Sha1Engine();
  // Streams the file through the engine; nullopt for a missing file.
  std::optional<std::string> HashFile(const std::string& filePath);

  std::unique_ptr<engine::crypto::Sha1> _sha1;
  engine::Coroutine _downloadCoroutine;
  std::list<std::shared_ptr<DownloadTaskItem>> _downloadTaskList;
  std::shared_ptr<DownloadTaskItem> _transferItem;  // the item being transferred
  static FileMaster* instance;
};

// Shared by the two downloaders.
namespace downloads {
// The URL as sent: blanks become %20 (libcurl refuses a URL holding a blank).
std::string RequestUrl(std::string_view url);
// True when a segment of the path (split at "/" and "\\") is "..".
bool HasParentSegment(std::string_view path);
// Renames a checked temporary file over the target; false with the reason on failure.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* error);
// Logs a failed rename onto `to` and returns the reason as ReplaceFile gives it.
std::string ReplaceFileError(const std::string& to, const std::string& message);
void ReportCallbackError(const std::exception& e);
// Calls a script callback; an exception is reported to the engine and goes no further.
template <class F, class... A>
void Call(F callback, A&&... args) {  // a copy: the callback may replace itself
  if (!callback) return;
  try {
    callback(std::forward<A>(args)...);
  } catch (const std::exception& e) { ReportCallbackError(e); }
}
}  // namespace downloads
