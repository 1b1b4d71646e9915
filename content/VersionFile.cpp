/*
 * Parses version-file text into an ordered list of entries and writes it back. ReadInto splits the
 * text and hands each keyed entry to Set; Write joins them in the same order. items_ holds the
 * entries and index_ their positions in it, so both must change together.
 */
#include "content/VersionFile.h"

const std::string* VersionEntries::Find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &items_[it->second].second;
}

void VersionEntries::Set(const std::string& key, std::string entry) {
  auto it = index_.find(key);
  if (it != index_.end()) {
    items_[it->second].second = std::move(entry);
    return;
  }
  // Comes before the append, while items_.size() is still the position the new item will take.
  index_.emplace(key, items_.size());
  items_.emplace_back(key, std::move(entry));
}

std::map<std::string, std::string> VersionEntries::ToMap() const { return {items_.begin(), items_.end()}; }

VersionEntries VersionEntries::FromMap(const std::map<std::string, std::string>& map) {
  VersionEntries out;
  for (const auto& [k, v] : map) out.Set(k, v);
  return out;
}

namespace version_file {

std::vector<std::string> SplitEntries(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of("\n\t", start);
    if (end == std::string::npos) {
      // The rest after the last separator counts even when empty: "h\na|1\n" gives "h", "a|1" and
      // "".
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string EntryKey(const std::string& entry) { return entry.substr(0, entry.find_first_of("|@")); }

void ReadInto(const std::string& text, VersionEntries& group) {
  const std::vector<std::string> entries = SplitEntries(text);
  for (size_t i = 1; i < entries.size(); ++i) {
    std::string key = EntryKey(entries[i]);
    if (!key.empty()) group.Set(key, entries[i]);
  }
}

std::string Write(const VersionEntries& entries) {
  // This is the empty header that ReadInto skips; without it the first entry would be lost on
  // reading.
  std::string text = "\n";
  for (const auto& [key, entry] : entries) {
    text += entry;
    text += '\n';
  }
  return text;
}

}  // namespace version_file
