#include "framework/master/GameTimeData.h"

#include <charconv>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SDataWriter.h"

namespace Master {

namespace {

std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool ParseInt64(std::string_view text, int64_t& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string GameTimeData::ToText() const {
  return std::to_string(time) + "," + std::to_string(createTime) + "," + std::to_string(playTime) + "," +
         std::to_string(loginTime);
}

void GameTimeData::Load() {
  SDataWriter::Instance().Wait();  // a save still on its way lands first
  const std::string stored = engine::PlayerPrefs::GetString(Key, "");
  std::string text = DefaultText;
  std::string error;
  if (!stored.empty()) {
    if (auto bytes = engine::crypto::Base64Decode(stored)) {
      text = std::move(*bytes);
    } else {
      error = "GameTimeData: the stored value is not valid Base64";
    }
  }
  if (error.empty()) {
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (;;) {
      size_t comma = rest.find(',');
      parts.push_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (parts.size() < 4) return;
    int64_t values[4] = {};
    for (size_t i = 0; i < 4 && error.empty(); ++i)
      if (!ParseInt64(parts[i], values[i])) error = "GameTimeData: field " + std::to_string(i + 1) + " is not a number";
    if (error.empty()) {
      time = values[0];
      createTime = values[1];
      playTime = values[2];
      loginTime = values[3];
      return;
    }
  }
  const std::string backup = SDataManager::BackupBadValue(Key, stored);
  engine::Debug::LogError(error + ", kept as " + backup);
  *this = GameTimeData{};
  throw std::runtime_error(error);
}

void GameTimeData::Save() const {
  // Through the records' writer thread, saved there: the day clock saves every second, and a
  // synced save on a busy disk can take longer than a frame. The quit flush waits for it.
  SDataManager::Instance();  // the flush on quit, pause and lost focus
  SDataWriter::Instance().Write(Key, [text = ToText()] { return text; });
  SDataWriter::Instance().RequestFlush();
}

}  // namespace Master
