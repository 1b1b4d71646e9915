/*
 * Supplies the RSA key from its file, creating the file when it is absent. LoadOrCreate generates
 * a pair and lets WritePrivate publish it through a temporary file and a hard link, so the final
 * path never shows a half-written key. If another process publishes first, the generated pair is
 * dropped and control falls through to the load path, so both processes end up with the same key.
 */
#include "app/reeldev/PaymentKeys.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Debug.h"

namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Writes the text to a new file readable by the owner only, then moves it into place.
bool WritePrivate(const std::string& path, const std::string& text, bool* lost, std::string* error) {
  std::error_code ec;
  auto dir = std::filesystem::path(path).parent_path();
  // The result is not checked here: if the directory is still absent, the open below fails and
  // reports it.
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  // A name of this process's own, so that two first runs never write into one file.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  // O_EXCL makes open fail if the name exists, so the 0600 mode applies to a file created by this
  // very call.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(error, "cannot create " + tmp);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return Fail(error, "cannot write " + tmp);
    }
    done += static_cast<size_t>(n);
  }
  // The contents are flushed before the link gives them their final name. close runs even when
  // fsync failed, and either failure prevents the link.
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // link() never replaces: when another first run got there before us, its key is the one.
  int linked = ok ? ::link(tmp.c_str(), path.c_str()) : -1;
  // Saved at once because unlink may overwrite errno. It only speaks of link() when ok is true,
  // hence the test of both below.
  int err = errno;
  ::unlink(tmp.c_str());
  if (linked == 0) return true;
  if (ok && err == EEXIST) {
    *lost = true;
    return true;
  }
  return Fail(error, "cannot write " + path);
}

}  // namespace

std::optional<engine::crypto::RsaPrivateKey> PaymentKeys::LoadOrCreate(const std::string& path, int bits,
                                                                       std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    auto key = engine::crypto::RsaPrivateKey::Generate(bits);
    if (!key) {
      Fail(error, "cannot make an RSA key pair");
      return std::nullopt;
    }
    bool lost = false;
    if (!WritePrivate(path, key->ToPem(), &lost, error)) return std::nullopt;
    // A lost race is no failure: the key now at the path is read below in place of this one.
    if (!lost) {
      engine::Debug::Log("reeldev->payment key pair made: " + path);
      return key;
    }
  }
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    auto key = engine::crypto::RsaPrivateKey::FromPem(ss.str());
    if (!key) {
      Fail(error, "payment key file " + path + " does not hold an RSA private key");
      return std::nullopt;
    }
    struct stat st {};
    // Any group or other permission bit triggers the warning: 0644 & 077 is 044, while 0600 gives
    // 0. The key is used either way.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
      engine::Debug::LogWarning("reeldev->payment key file " + path + " is readable by others (chmod 600)");
    return key;
  }
}
