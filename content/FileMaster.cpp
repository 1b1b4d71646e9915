/*
 * Reads, writes, hashes and deletes files, and fetches queued tasks one at a time, putting a body
 * in place once its SHA-1 matches. Adding a task starts the DownloadQueue coroutine if none runs;
 * it takes the head of the list and hands it to DownloadTask, which streams into a part file,
 * waits for the background hash and renames. Item state and isDead steer the queue, and the
 * coroutine handle tells whether it is running. Most file helpers log an exception and return an
 * empty value, while SaveFileWithText throws. The synchronous hash calls share one engine, so they
 * must not overlap.
 */
#include "content/FileMaster.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "content/BackgroundHash.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "engine/web/WebRequest.h"

namespace fs = std::filesystem;

namespace {

// The error_code overload makes an unreadable path count as no file instead of throwing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The whole file; throws on a read error.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open file " + path);
  std::string bytes;
  bytes.resize(static_cast<size_t>(fs::file_size(path)));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The size is taken before the read, so a file that shrinks in between gives a short count and
  // is reported as an error, not returned padded with zero bytes.
  if (static_cast<size_t>(in.gcount()) != bytes.size()) throw std::runtime_error("cannot read file " + path);
  return bytes;
}

}  // namespace

FileMaster* FileMaster::instance = nullptr;
int32_t FileMaster::_globalTaskId = 0;

// The new component registers itself in its constructor, so the next call finds it. The object is
// kept across scene loads, and with it the queue and its coroutine.
FileMaster* FileMaster::Instance() {
  if (engine::Object::IsAlive(instance)) return instance;
  auto go = engine::GameObject::Create("FileMaster");
  engine::SceneManager::DontDestroyOnLoad(go.get());
  return go->AddComponent<FileMaster>();
}

FileMaster::FileMaster() {
  // The first live one stays the instance.
  if (!engine::Object::IsAlive(instance)) instance = this;
}

FileMaster::~FileMaster() {
  // A surplus copy being destroyed must not clear the pointer to the live one.
  if (instance == this) instance = nullptr;
}

void FileMaster::Awake() {
  if (instance != this && engine::Object::IsAlive(instance)) engine::Object::Destroy(this);  // one FileMaster
}

engine::crypto::Sha1& FileMaster::Sha1Engine() {
  if (!_sha1) _sha1 = std::make_unique<engine::crypto::Sha1>();
  return *_sha1;
}

// Creates the missing parent folders first. A bare file name has an empty parent, for which there
// is nothing to create.
void FileMaster::SaveFileWithText(const std::string& path, std::string_view str) {
  fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder);
  // A temporary file beside the target, renamed over it once written whole: a crash or a full
  // disk leaves the old text or the new one, never a mix.
  static std::atomic<uint64_t> counter{0};
  // Process id and counter give each call its own name, and O_EXCL below makes the open fail
  // rather than write into a file that already exists.
  const std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot write file " + path + ": " + std::strerror(errno));
  const char* p = str.data();
  size_t left = str.size();
  int err = 0;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    // A signal interrupted the write before any byte went out, so the same range is tried again. A
    // partial write instead advances p and goes round for the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk; otherwise the loop
      // could spin forever.
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Close can report a write error that came late, so it is checked before the rename. An earlier
  // error is kept, as it is the cause.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    throw std::runtime_error("cannot write file " + path + ": " + std::strerror(err));
  }
}

// An empty file gives an empty string, while a missing or unreadable one gives nullopt, so callers
// can tell them apart.
std::optional<std::string> FileMaster::ReadFileBytes(const std::string& filePath) {
  try {
    if (!IsFile(filePath)) return std::nullopt;
    return ReadWhole(filePath);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return std::nullopt;
  }
}

std::string FileMaster::ReadFileText(const std::string& filePath) {
  try {
    if (!IsFile(filePath)) return "";
    std::string text = ReadWhole(filePath);
    // Drops a UTF-8 byte order mark, which would otherwise become part of the text. Texts shorter
    // than three bytes compare unequal and stay as they are.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return "";
  }
}

std::string FileMaster::LoadResourcesText(const std::string& filePath) {
  try {
    return engine::Resources::LoadText(filePath).value_or("");
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return "";
  }
}

std::shared_ptr<engine::Asset> FileMaster::LoadResourcesAsset(const std::string& filePath) {
  try {
    return engine::Resources::Load(filePath);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return nullptr;
  }
}

// Returns the raw digest bytes, or nullopt for a missing file. Read errors are thrown, and the two
// public wrappers log them.
std::optional<std::string> FileMaster::HashFile(const std::string& filePath) {
  if (!IsFile(filePath)) return std::nullopt;
  engine::crypto::Sha1& sha = Sha1Engine();
  sha.Reset();
  try {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open file " + filePath);
    std::string buf(64 * 1024, '\0');
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      // The last read usually comes up short and ends the loop, but its bytes still count: a file
      // of 100000 bytes is hashed as 65536 and then 34464.
      sha.Update(std::string_view(buf.data(), static_cast<size_t>(in.gcount())));
    }
    // Reaching the end of the file also sets the fail bit, so just the bad bit is taken as a real
    // read error.
    if (in.bad()) throw std::runtime_error("cannot read file " + filePath);
  } catch (...) {
    sha.Reset();  // leave the shared engine clean for the next hash
    throw;
  }
  std::string digest = sha.Final();
  if (digest.empty()) return std::nullopt;
  return digest;
}

std::string FileMaster::ComputeFileHash(const std::string& filePath) {
  try {
    auto digest = HashFile(filePath);
    return digest ? BytesToHexString(*digest) : "";
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return "";
  }
}

std::optional<std::string> FileMaster::ComputeFileHashBytes(const std::string& filePath) {
  try {
    return HashFile(filePath);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return std::nullopt;
  }
}

// No data gives nullopt, but an empty view is hashed like other input and has a digest.
std::optional<std::string> FileMaster::ComputeHashBytes(std::optional<std::string_view> data) {
  if (!data) return std::nullopt;
  engine::crypto::Sha1& sha = Sha1Engine();
  sha.Reset();
  sha.Update(*data);
  std::string digest = sha.Final();
  if (digest.empty()) return std::nullopt;
  return digest;
}

std::string FileMaster::ComputeHash(std::optional<std::string_view> data) {
  auto digest = ComputeHashBytes(data);
  return digest ? BytesToHexString(*digest) : "";
}

std::string FileMaster::BytesToHexString(std::string_view bytes) { return engine::crypto::HexEncode(bytes); }

int64_t FileMaster::GetFileLength(const std::string& path) {
  try {
    if (!IsFile(path)) return 0;
    return static_cast<int64_t>(fs::file_size(path));
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return 0;
  }
}

void FileMaster::DeleteFile(const std::string& path) {
  try {
    if (path.empty()) return;
    std::error_code ec;
    // Looks at the link itself, not its target, so a symbolic link to a folder is removed as a
    // link and the folder stays.
    auto st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return;  // only files are deleted
    fs::remove(path);
  } catch (const std::exception& e) { engine::Debug::LogError(e.what()); }
}

void FileMaster::CreateDirectory(const std::string& path) {
  try {
    if (path.empty() || IsDirectoryExists(path)) return;
    fs::create_directories(path);
  } catch (const std::exception& e) { engine::Debug::LogError(e.what()); }
}

// Gives "a" for "a/b.txt" and an empty string for a bare name.
std::string FileMaster::GetDirectoryName(const std::string& path) {
  fs::path p(path);
  fs::path parent = p.parent_path();
  if (parent == p) return "";  // a root has no folder part
  return parent.string();
}

// A path that ends in a slash gives an empty name.
std::string FileMaster::GetFileNameWithPath(const std::string& path) { return fs::path(path).filename().string(); }

bool FileMaster::IsFileExists(const std::string& path) { return IsFile(path); }

bool FileMaster::IsDirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// Download queue.

void FileMaster::AddDownloadTaskItem(std::shared_ptr<DownloadTaskItem> taskItem) {
  // The queue dereferences its entries without a check, so a null must not get in.
  if (!taskItem) {
    engine::Debug::LogError("FileMaster->AddDownloadTaskItem: no task item");
    return;
  }
  // Ids start at 1 and grow, so 0 means never queued, and among equal priorities the lower id was
  // added earlier. Queuing an item again gives it a new id.
  taskItem->taskId = ++_globalTaskId;
  _downloadTaskList.push_back(std::move(taskItem));
  // A running coroutine loops until the list is empty and will reach the new item by itself.
  if (!isDownloading()) _downloadCoroutine = StartCoroutine(DownloadQueue());
}

// Marks the item instead of erasing it. DownloadQueue skips the transfer of a waiting item marked
// this way and erases it when it reaches the head; a transfer already running is not interrupted.
void FileMaster::RemoveDownloadTaskWithId(int32_t taskId) {
  for (auto& item : _downloadTaskList) {
    if (item->taskId == taskId) {
      item->isDead = true;
      return;
    }
  }
}

// The coroutine keeps running: it holds its own reference to the current item, lets a transfer in
// flight finish, and ends when it finds the list empty.
void FileMaster::ClearDDownloadTaskList() { _downloadTaskList.clear(); }

void FileMaster::StopDownload() {
  StopCoroutine(_downloadCoroutine);
  // With the handle emptied, isDownloading turns false and the next added task starts a new
  // coroutine. The list itself is kept.
  _downloadCoroutine = engine::Coroutine();
  // A transfer cut off is neither done nor failed: the item waits to be fetched again.
  if (_transferItem && _transferItem->state == DownloadTaskItem::Downloading)
    _transferItem->state = DownloadTaskItem::Waiting;
  _transferItem.reset();
}

bool FileMaster::isDownloading() const { return _downloadCoroutine.IsValid() && !_downloadCoroutine.IsDone(); }

// Compares addresses, not ids, since the caller asks about this very object.
bool FileMaster::IsQueued(const DownloadTaskItem* item) const {
  return std::any_of(_downloadTaskList.begin(), _downloadTaskList.end(), [item](auto& p) { return p.get() == item; });
}

// Works on the head until the list is empty. A done or dead item is erased; a failed one stays at
// the head and is waited on in the next round.
engine::Routine FileMaster::DownloadQueue() {
  while (!_downloadTaskList.empty()) {
    // A shared reference, because a callback or another routine may clear the list while this
    // coroutine is suspended.
    std::shared_ptr<DownloadTaskItem> item = _downloadTaskList.front();
    // A failed or running head holds the queue until the scripts set it waiting again; one
    // that left the list meanwhile is no longer waited for.
    while (item->state != DownloadTaskItem::Waiting && IsQueued(item.get())) {
      downloads::Call(item->onWaiting);
      co_await engine::NextFrame{};
    }
    // Checked again after the wait, during which the item may have been marked dead or taken off
    // the list.
    if (!item->isDead && IsQueued(item.get())) co_await DownloadTask(item);
    if (item->state == DownloadTaskItem::Done) item->isDead = true;
    if (item->isDead) {
      // The item itself: the list may have been cleared or refilled during the transfer.
      auto it = std::find(_downloadTaskList.begin(), _downloadTaskList.end(), item);
      if (it != _downloadTaskList.end()) _downloadTaskList.erase(it);
    }
    if (isPriorityIsDirty) {
      isPriorityIsDirty = false;
      // Sorting happens between items, so the order never changes under a running transfer.
      // Priority 5 with id 9 goes before priority 0 with id 2, and equal priorities keep the order
      // of their ids.
      _downloadTaskList.sort([](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority > b->priority;
        return a->taskId < b->taskId;
      });
    }
  }
  _downloadCoroutine = engine::Coroutine();
}

// Runs one attempt and leaves the item Done or Failed, with errorMsg set on failure. The state is
// set before the matching callback, so a callback can already set a failed item back to Waiting
// for another try.
engine::Routine FileMaster::DownloadTask(std::shared_ptr<DownloadTaskItem> item) {
  item->state = DownloadTaskItem::Downloading;
  downloads::Call(item->onDownloadStart);
  // Copied because the scripts keep the item and could change its path while this routine is
  // suspended; the check, the part file and the rename must all use the same one.
  const std::string target = item->downloadPath;
  if (target.empty() || downloads::HasParentSegment(target)) {
    engine::Debug::LogError("FileMaster->refused download path '" + target + "'");
    item->state = DownloadTaskItem::Failed;
    item->errorMsg = "FileDownloadError, invalid path:" + target;
    downloads::Call(item->onDownloadError);
    co_return;
  }
  try {
    fs::path folder = fs::path(target).parent_path();
    if (!folder.empty()) fs::create_directories(folder);
  } catch (const std::exception& e) { engine::Debug::LogError(e.what()); }
  // Lies in the target's folder, so the final rename does not have to cross folders.
  const std::string part = target + ".download";
  auto request = engine::WebRequest::Get(downloads::RequestUrl(item->downloadUrl));
  request->SetDownloadFile(part);
  // Hashed as the bytes arrive, on a background thread: the finished file is not read again.
  auto sha1 = std::make_shared<downloads::BackgroundSha1>();
  // The observer holds its own reference to the hash, which therefore lives as long as the request
  // may still deliver bytes, even if this routine is stopped.
  request->SetBodyObserver([sha1](std::string_view piece, std::string*) {
    sha1->Update(piece);
    return true;
  });
  request->SendWebRequest();
  item->requestCount += 1;
  // Lets StopDownload find the item whose transfer it cuts off; cleared as soon as the request is
  // done.
  _transferItem = item;
  while (!request->IsDone()) {
    downloads::Call(item->onDownloadUpdate, static_cast<int64_t>(request->downloadedBytes()));
    co_await engine::NextFrame{};
  }
  _transferItem.reset();
  if (request->result() != engine::WebRequest::Result::Success) {
    item->state = DownloadTaskItem::Failed;
    // The error text is read before the request is disposed of.
    item->errorMsg = request->error();
    request->Dispose();
    downloads::Call(item->onDownloadError);
    co_return;
  }
  request->Dispose();
  sha1->Finish();
  // The last pieces may still be in the hashing thread after the transfer ends, so this yields
  // until the digest is ready instead of blocking the frame.
  if (!sha1->done()) co_await engine::WaitUntil{[&sha1] { return sha1->done(); }};
  std::string computed = BytesToHexString(sha1->digest());
  // The comparison is exact, letter case included. On a mismatch the routine returns before the
  // rename, so an existing target keeps its old content.
  if (item->hash != computed) {
    item->state = DownloadTaskItem::Failed;
    item->errorMsg = "FileDownloadError, HASH Error:" + item->hash + " != " + computed;
    downloads::Call(item->onDownloadError);
    co_return;
  }
  std::string why;
  if (!downloads::ReplaceFile(part, target, &why)) {
    item->state = DownloadTaskItem::Failed;
    item->errorMsg = "FileDownloadError, " + why;
    downloads::Call(item->onDownloadError);
    co_return;
  }
  item->state = DownloadTaskItem::Done;
  downloads::Call(item->onDownloadFinish);
}

namespace downloads {

// Escapes spaces and nothing else: "a b.zip" becomes "a%20b.zip", while escapes already in the
// address are not escaped twice.
std::string RequestUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  for (char c : url) {
    if (c == ' ') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}

// Compares whole segments, split at either kind of slash: "a/../b" is refused, but "a..b" is an
// ordinary name.
bool HasParentSegment(std::string_view path) {
  size_t start = 0;
  // The bound includes the size, so an empty piece after a trailing slash is also visited; after
  // the last segment start is size + 1 and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string ReplaceFileError(const std::string& to, const std::string& message) {
  engine::Debug::LogError("FileMaster->cannot save " + to + ": " + message);
  return "cannot save " + to + ": " + message;
}

// The rename replaces an existing target in one step. On failure the reason is logged and, if
// error is not null, also handed to the caller.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  std::string why = ReplaceFileError(to, ec.message());
  if (error != nullptr) *error = why;
  return false;
}

void ReportCallbackError(const std::exception& e) { engine::Application::ReportException(e); }

}  // namespace downloads
