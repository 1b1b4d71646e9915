/*
 * Opens bundles, keeps a process-wide list of the loaded ones and serves their assets by name. A
 * load reads the bytes, has BundleReader decode them with the current keys, and passes the
 * contents to Publish, which refuses duplicates and registers the bundle. Async opens do the
 * reading and decoding on a worker, while a frame hook polls and publishes, so the worker never
 * touches the shared list. Async asset loads have no worker; their hook does the work in one go.
 * Unload empties a bundle and takes it off the list.
 */
#include "engine/bundle/AssetBundle.h"

#include "engine/base/Clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/core/Application.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Ed25519.h"

namespace engine {
namespace {

// An absent public key means none is configured, while an empty one means a bad key was given. The
// list shares ownership, so a bundle stays loaded until Unload even if the caller drops its
// pointer.
struct BundleState {
  std::optional<std::string> decryptKey;
  std::optional<std::string> publicKey;
  std::vector<std::shared_ptr<AssetBundle>> loaded;
};

BundleState& State() {
  // Never deleted, so the state remains valid while other static objects are destroyed at exit.
  static BundleState* s = new BundleState();
  return *s;
}

void LogLoadFailed(const std::string& display, const std::string& reason) {
  Debug::LogError("AssetBundle->Failed to load '" + display + "': " + reason);
}

std::string CanonicalPath(const std::string& path) {
  std::error_code ec;
  // Resolves links and ".." so that different spellings of one file compare equal, and also
  // accepts a path that does not exist. If it fails, the absolute path is used, then the path as
  // given.
  auto p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  if (ec) p = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? path : p.string();
}

bool ReadFile(const std::string& path, std::string* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Opening a directory for reading succeeds on Linux, so the type is checked before the size is
  // used.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    out->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out->size()) {
      ssize_t n = ::read(fd, out->data() + got, out->size() - got);
      // One read may return less than asked or be interrupted by a signal, so the loop goes on
      // until the buffer is full. End of file before that means the file shrank, and the result is
      // false. An empty file succeeds with no bytes.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == out->size();
  }
  ::close(fd);
  return ok;
}

// "assets/ui/MainPanel.template.json" -> "mainpanel".
std::string ShortName(std::string_view name) {
  size_t slash = name.rfind('/');
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Cuts at the first dot, not the last. A base name that starts with a dot gives an empty short
  // name, which the constructor does not index.
  return AsciiToLower(base.substr(0, base.find('.')));
}

bool IsTextKind(std::string_view type) { return type == "text" || type == "json" || type == "bytes"; }

bool TypeMatches(std::string_view wanted, std::string_view type) {
  if (wanted.empty()) return true;
  // "text" also accepts json and bytes entries; other wanted types, "json" included, must match
  // exactly.
  if (wanted == "text") return IsTextKind(type);
  return wanted == type;
}

}  // namespace

// ---- keys ----

void AssetBundle::SetDecryptKey(std::string key) { State().decryptKey = std::move(key); }
void AssetBundle::ClearDecryptKey() { State().decryptKey.reset(); }
bool AssetBundle::HasDecryptKey() { return State().decryptKey.has_value(); }

bool AssetBundle::SetContentPublicKey(std::string_view key) {
  if (key.empty()) {
    ClearContentPublicKey();
    return true;
  }
  // Raw form is tested first. There is no clash with Base64, where 32 bytes take 43 characters, or
  // 44 with padding.
  if (key.size() == crypto::kEd25519KeySize) {
    State().publicKey = std::string(key);
    return true;
  }
  auto decoded = crypto::Base64Decode(key);
  if (decoded && decoded->size() == crypto::kEd25519KeySize) {
    State().publicKey = std::move(*decoded);
    return true;
  }
  // Kept set (and unusable): every bundle is refused until a good key is given.
  State().publicKey = std::string();
  Debug::LogError(
      "AssetBundle->The content public key is not a 32-byte Ed25519 key (raw or Base64); "
      "every bundle will be refused");
  return false;
}

void AssetBundle::ClearContentPublicKey() { State().publicKey.reset(); }
bool AssetBundle::HasContentPublicKey() { return State().publicKey.has_value(); }

BundleReader::Keys AssetBundle::CurrentKeys() { return BundleReader::Keys{State().decryptKey, State().publicKey}; }

// ---- opening ----

AssetBundle::AssetBundle(BundleContents contents, std::string path, std::string canonicalPath)
    : name_(std::move(contents.name)),
      path_(std::move(path)),
      canonicalPath_(std::move(canonicalPath)),
      signed_(contents.isSigned) {
  entries_.reserve(contents.entries.size());
  for (auto& e : contents.entries)
    entries_.push_back(Entry{std::move(e.name), std::move(e.type), std::move(e.bytes), nullptr});
  // The three maps store positions in entries_, so entries must not be moved or removed while the
  // maps are in use.
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string& n = entries_[i].name;
    // emplace keeps the first entry if the same exact name occurs twice.
    byName_.emplace(n, static_cast<long>(i));
    auto [it, fresh] = byFolded_.emplace(AsciiToLower(n), static_cast<long>(i));
    // "UI/A.png" and "ui/a.png" share a folded name, which then picks neither. Each can still be
    // reached by its exact spelling.
    if (!fresh) it->second = kAmbiguous;
    if (n.find('#') != std::string::npos) continue;  // sub-assets are reached through their full name
    std::string shortName = ShortName(n);
    if (shortName.empty()) continue;
    auto [sit, sfresh] = byShort_.emplace(std::move(shortName), static_cast<long>(i));
    // The same rule for short names: "ui/main.png" and "hud/main.json" make "main" ambiguous.
    if (!sfresh) sit->second = kAmbiguous;
  }
}

std::shared_ptr<AssetBundle> AssetBundle::Publish(BundleContents contents, const std::string& display, std::string path,
                                                  std::string canonicalPath) {
  auto& loaded = State().loaded;
  // Checked here even after LoadFromFile's own test, because another load may have published the
  // same bundle while an async one was reading. An empty path or name matches nothing, so bundles
  // from memory are compared by name only.
  for (const auto& other : loaded) {
    bool sameFile = !canonicalPath.empty() && other->canonicalPath_ == canonicalPath;
    bool sameName = !contents.name.empty() && other->name_ == contents.name;
    if (sameFile || sameName) {
      Debug::LogError("The AssetBundle '" + display +
                      "' can't be loaded because another AssetBundle with the same files is already loaded.");
      return nullptr;
    }
  }
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(contents), std::move(path), std::move(canonicalPath)));
  loaded.push_back(bundle);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::Open(std::string_view bytes, const std::string& display, std::string path,
                                               std::string canonicalPath) {
  std::string error;
  auto contents = BundleReader::Read(bytes, CurrentKeys(), &error);
  if (!contents) {
    LogLoadFailed(display, error);
    return nullptr;
  }
  return Publish(std::move(*contents), display, std::move(path), std::move(canonicalPath));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  std::string canonical = CanonicalPath(path);
  // Tested before reading so that a file already loaded costs no I/O or decoding.
  for (const auto& other : State().loaded)
    if (other->canonicalPath_ == canonical) {
      Debug::LogError("The AssetBundle '" + path +
                      "' can't be loaded because another AssetBundle with the same files is already loaded.");
      return nullptr;
    }
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    LogLoadFailed(path, "cannot read the file");
    return nullptr;
  }
  return Open(bytes, path, path, std::move(canonical));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view bytes) {
  // The peeked name serves only the messages; the bundle's real name comes from the decoded
  // contents.
  std::string display = BundleReader::PeekName(bytes).value_or("<memory>");
  return Open(bytes, display.empty() ? "<memory>" : display, "", "");
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto req = std::make_shared<AssetBundleCreateRequest>();
  req->display_ = path;
  req->path_ = path;
  req->canonicalPath_ = CanonicalPath(path);
  auto progress = req->workerProgress_;
  // The worker captures the path, the keys and a share of the progress counter, but not the
  // request. CurrentKeys() runs here on the calling thread, so keys set later do not affect this
  // open.
  req->worker_ = std::async(std::launch::async, [path, keys = CurrentKeys(), progress] {
    AssetBundleCreateRequest::Result r;
    std::string bytes;
    if (!ReadFile(path, &bytes)) {
      r.error = "cannot read the file";
      return r;
    }
    r.contents = BundleReader::Read(bytes, keys, &r.error, progress.get());
    return r;
  });
  // The hook owns a reference to the request, so the open completes even if the caller drops the
  // returned pointer. Finish removes the hook.
  req->hook_ = Application::Instance().AddFrameHook([req] { req->Poll(); });
  return req;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes) {
  auto req = std::make_shared<AssetBundleCreateRequest>();
  // Must run before the bytes are moved into the worker's lambda below.
  std::string display = BundleReader::PeekName(bytes).value_or("");
  req->display_ = display.empty() ? "<memory>" : display;
  auto progress = req->workerProgress_;
  req->worker_ = std::async(std::launch::async, [bytes = std::move(bytes), keys = CurrentKeys(), progress] {
    AssetBundleCreateRequest::Result r;
    r.contents = BundleReader::Read(bytes, keys, &r.error, progress.get());
    return r;
  });
  req->hook_ = Application::Instance().AddFrameHook([req] { req->Poll(); });
  return req;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() { return State().loaded; }

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Iterates over a copy, because Unload erases from the list. The copy also keeps each bundle
  // alive during its own Unload.
  auto bundles = State().loaded;
  for (auto& b : bundles) b->Unload(unloadAllObjects);
}

// ---- reading ----

bool AssetBundle::CheckLoaded() const {
  if (!unloaded_) return true;
  Debug::LogError("AssetBundle->The AssetBundle '" + (name_.empty() ? path_ : name_) + "' has been unloaded");
  return false;
}

long AssetBundle::Resolve(std::string_view name, bool logAmbiguous) const {
  // The exact name wins, then the name without regard to case, then the short name. The result is
  // an index, -1 for no match, or kAmbiguous. Callers test for a negative value, so kAmbiguous
  // must be negative and differ from -1.
  if (auto it = byName_.find(std::string(name)); it != byName_.end()) return it->second;
  std::string folded = AsciiToLower(name);
  long found = -1;
  // A folded match ends the search even when ambiguous; the short names are not tried after it.
  if (auto it = byFolded_.find(folded); it != byFolded_.end()) {
    found = it->second;
  } else if (auto sit = byShort_.find(folded); sit != byShort_.end()) {
    found = sit->second;
  }
  if (found == kAmbiguous && logAmbiguous)
    Debug::LogError("AssetBundle->'" + std::string(name) + "' names more than one asset in '" + name_ + "'");
  return found;
}

// An ambiguous name counts as not contained, and nothing is logged for it.
bool AssetBundle::Contains(std::string_view name) const { return !unloaded_ && Resolve(name, false) >= 0; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (unloaded_) return out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.name);
  return out;
}

std::shared_ptr<BundleAsset> AssetBundle::Materialize(size_t index) {
  Entry& e = entries_[index];
  // Each entry gives one shared asset, made on first use; later loads return the same object.
  if (!e.loaded) {
    auto a = std::make_shared<BundleAsset>();
    a->name = e.name;
    a->path = path_;
    a->type = e.type;
    a->bytes = std::move(e.bytes);
    a->bundleName = name_;
    // Moving leaves the string in an unspecified state, so it is reset. From here on the asset
    // alone holds the bytes.
    e.bytes = std::string();
    e.loaded = std::move(a);
  }
  return e.loaded;
}

std::shared_ptr<BundleAsset> AssetBundle::LoadAsset(std::string_view name, std::string_view type) {
  if (!CheckLoaded()) return nullptr;
  long i = Resolve(name, true);
  // A type mismatch returns null without a log line, just like an unknown name.
  if (i < 0 || !TypeMatches(type, entries_[static_cast<size_t>(i)].type)) return nullptr;
  return Materialize(static_cast<size_t>(i));
}

std::vector<std::shared_ptr<BundleAsset>> AssetBundle::LoadAssetWithSubAssets(std::string_view name) {
  std::vector<std::shared_ptr<BundleAsset>> out;
  if (!CheckLoaded()) return out;
  long i = Resolve(name, true);
  // Only ambiguity stops here. With -1 the search continues, since "ui/atlas" may exist only as
  // "ui/atlas#a" and "ui/atlas#b".
  if (i == kAmbiguous) return out;
  // The main name: the entry's own, or the name as given when only sub-assets exist.
  std::string main = i >= 0 ? entries_[static_cast<size_t>(i)].name : AsciiToLower(name);
  // Built from the resolved name, so a short name works too: "atlas" resolving to "ui/Atlas.png"
  // looks for "ui/atlas.png#".
  std::string prefix = AsciiToLower(main) + "#";
  for (size_t k = 0; k < entries_.size(); ++k) {
    const std::string& n = entries_[k].name;
    bool isMain = static_cast<long>(k) == i;
    // The strict size test demands at least one character after the "#".
    bool isSub = n.size() > prefix.size() && AsciiToLower(std::string_view(n).substr(0, prefix.size())) == prefix;
    // Results follow the order of the entries, so the main asset is not necessarily first.
    if (isMain || isSub) out.push_back(Materialize(k));
  }
  return out;
}

std::vector<std::shared_ptr<BundleAsset>> AssetBundle::LoadAllAssets() {
  std::vector<std::shared_ptr<BundleAsset>> out;
  if (!CheckLoaded()) return out;
  out.reserve(entries_.size());
  for (size_t k = 0; k < entries_.size(); ++k) out.push_back(Materialize(k));
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, std::string_view type) {
  auto req = std::make_shared<AssetBundleRequest>();
  auto self = shared_from_this();
  // The views are copied into strings because the hook runs after the caller's text may be gone,
  // and self keeps the bundle alive until then. If the bundle is unloaded in between, LoadAsset
  // logs it and the request completes with no assets.
  req->hook_ = Application::Instance().AddFrameHook([req, self, name = std::string(name), type = std::string(type)] {
    auto a = self->LoadAsset(name, type);
    std::vector<std::shared_ptr<BundleAsset>> all;
    if (a) all.push_back(std::move(a));
    req->Complete(std::move(all));
  });
  return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string_view name) {
  auto req = std::make_shared<AssetBundleRequest>();
  auto self = shared_from_this();
  // The name is resolved when the hook runs, so an ambiguous name is logged then and completes the
  // request empty.
  req->hook_ = Application::Instance().AddFrameHook(
      [req, self, name = std::string(name)] { req->Complete(self->LoadAssetWithSubAssets(name)); });
  return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync() {
  auto req = std::make_shared<AssetBundleRequest>();
  auto self = shared_from_this();
  req->hook_ = Application::Instance().AddFrameHook([req, self] { req->Complete(self->LoadAllAssets()); });
  return req;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  // Set before anything is released; later loads then stop at CheckLoaded and a second Unload does
  // nothing.
  unloaded_ = true;
  if (unloadAllLoadedObjects)
    for (auto& e : entries_)
      if (e.loaded) {
        // Assets already handed out are emptied in place, so every holder sees the change. Without
        // the flag they keep their bytes and outlive the bundle.
        e.loaded->bytes = std::string();
        e.loaded->unloaded = true;
      }
  entries_.clear();
  entries_.shrink_to_fit();
  byName_.clear();
  byFolded_.clear();
  byShort_.clear();
  auto& loaded = State().loaded;
  // Stays last: the list may hold the final reference, and erasing it then destroys this object.
  loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [this](auto& b) { return b.get() == this; }), loaded.end());
}

// ---- requests ----

void AssetBundleCreateRequest::OnCompleted(std::function<void()> cb) {
  // A callback added after completion runs at once, so a late subscriber does not miss the event.
  if (done_) {
    cb();
    return;
  }
  completed_.push_back(std::move(cb));
}

void AssetBundleCreateRequest::Poll() {
  if (done_) return;
  // The worker accounts for the first nine tenths, so 0.5 from it shows as 0.45. Finish sets 1
  // once the outcome is known.
  progress_ = 0.9f * workerProgress_->load();
  // get() below empties the future, and waiting on an empty one is undefined.
  if (!worker_.valid()) return;
  // On the virtual clock frames take no real time: the open finishes by the next frame, so that
  // stepped runs are deterministic. On the real clock a frame never waits for the worker.
  if (Clock::IsVirtual()) worker_.wait();
  // A zero wait only asks whether the worker has finished.
  if (worker_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Result r = worker_.get();
  if (!r.contents) {
    LogLoadFailed(display_, r.error);
  } else {
    // Publish may still return null for a duplicate; the request finishes all the same, with no
    // bundle.
    assetBundle_ = AssetBundle::Publish(std::move(*r.contents), display_, path_, canonicalPath_);
  }
  Finish();
}

void AssetBundleCreateRequest::Finish() {
  Application::Instance().RemoveFrameHook(hook_);
  progress_ = 1.0f;
  done_ = true;
  // The list is moved out and done_ is already set, so a callback that calls OnCompleted runs its
  // own callback at once instead of growing the list being walked.
  auto cbs = std::move(completed_);
  completed_.clear();
  for (auto& cb : cbs) cb();
}

void AssetBundleRequest::OnCompleted(std::function<void()> cb) {
  if (done_) {
    cb();
    return;
  }
  completed_.push_back(std::move(cb));
}

void AssetBundleRequest::Complete(std::vector<std::shared_ptr<BundleAsset>> assets) {
  // Only the first completion counts; a repeated call changes nothing and runs no callbacks.
  if (done_) return;
  Application::Instance().RemoveFrameHook(hook_);
  allAssets_ = std::move(assets);
  // The single result is the first of the list, or null when nothing was loaded. Both are stored
  // before the callbacks run, so these can read them.
  asset_ = allAssets_.empty() ? nullptr : allAssets_.front();
  done_ = true;
  auto cbs = std::move(completed_);
  completed_.clear();
  for (auto& cb : cbs) cb();
}

}  // namespace engine
