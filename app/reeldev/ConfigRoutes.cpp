/*
 * Answers a device's start-up request. Handle parses the form body, has the envelope check and
 * decrypt it, picks a bundle by deviceType and sends the bundle's Base64 text back encrypted. The
 * bundle is read from disk on each request, so a replaced file is served without a restart.
 */
#include "app/reeldev/ConfigRoutes.h"

#include <fstream>
#include <sstream>

#include "app/reeldev/DevClock.h"
#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// The Base64 text of the bundle: a ".b64" file (reelpack entergate --base64) already holds it.
bool BundleText(const std::string& path, std::string& text) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return false;
  // The size test asks for a name before the suffix. Trailing line ends and blanks are cut because
  // they would otherwise be encrypted as part of the text: "QUJD\n" becomes "QUJD".
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".b64") == 0) {
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' ')) bytes.pop_back();
    text = std::move(bytes);
  } else {
    text = engine::crypto::Base64Encode(bytes);
  }
  return true;
}

}  // namespace

void ConfigRoutes::Register(httplib::Server& server) {
  server.Post(Exact(config_.path), [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
}

void ConfigRoutes::Handle(const httplib::Request& req, httplib::Response& res) const {
  auto fields = FormText::Parse(req.body);
  auto opened = envelope_.Open(FormText::Get(fields, "data"), FormText::Get(fields, "authToken"),
                               FormText::Get(fields, "timeStamp"), DevClock::NowMillis(clockOffsetSeconds_));
  if (!opened.ok) {
    engine::Debug::LogWarning("ConfigRoutes->refused: " + opened.error);
    SendJson(res, Envelope::Refusal(opened.error));
    return;
  }
  // The device type comes from the decrypted fields, not from the outer form.
  std::string deviceType = FormText::Get(opened.fields, "deviceType");
  auto it = config_.devices.find(deviceType);
  // An unlisted type gets the default bundle; a listed type with an empty path does not fall back
  // and ends in the refusal below.
  const std::string& bundle = it != config_.devices.end() ? it->second : config_.bundle;
  std::string text;
  if (bundle.empty() || !BundleText(bundle, text)) {
    engine::Debug::LogError("ConfigRoutes->no start-up bundle for deviceType " + Printable(deviceType) +
                            (bundle.empty() ? " (none configured)" : ": cannot read " + bundle));
    SendJson(res, Envelope::Refusal("no start-up bundle"));
    return;
  }
  engine::Debug::Log("ConfigRoutes->deviceType " + Printable(deviceType) + ": " + bundle);
  SendJson(res, envelope_.Answer(text));
}
