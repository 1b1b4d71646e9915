/*
 * Keeps a key, a digest and a size per file, not the bytes, until Text renders the version file
 * from them.
 */
#include "app/reelpack/VersionFile.h"

#include <algorithm>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"

void VersionFile::Add(std::string key, std::string_view bytes) {
  items_.push_back(Item{std::move(key), engine::crypto::Base64Encode(engine::crypto::Sha1Digest(bytes)), bytes.size()});
}

std::string VersionFile::Text(const std::string& group, const std::string& version) const {
  // Sorts a copy, so the method stays const and, with distinct keys, the text does not depend on
  // the order of the Add calls.
  auto items = items_;
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  uint64_t total = 0;
  for (const auto& i : items) total += i.size;
  std::string out = group + "|" + version + "|" + std::to_string(items.size()) + "|" + std::to_string(total) + "\n";
  for (const auto& i : items) out += i.key + "|" + i.sha1 + "|" + std::to_string(i.size) + "\n";
  return out;
}

bool VersionFile::IsValidField(std::string_view text) {
  return !text.empty() && text.find_first_of("|@\t\r\n") == std::string_view::npos;
}
