#pragma once
// A content group's version file: a header line, then one entry a line ("\n"- or
// "\t"-separated), each "key|..." or "key@..."; the server's copy and the local copy under
// StaticData::resPath() share the format.
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// File key -> version-file entry, in the order the keys came in (the order the local version
// file is written in). Setting a key again keeps its place.
class VersionEntries {
 public:
  using Item = std::pair<std::string, std::string>;
  const std::string* Find(const std::string& key) const;
  void Set(const std::string& key, std::string entry);
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  std::vector<Item>::const_iterator begin() const { return items_.begin(); }
  std::vector<Item>::const_iterator end() const { return items_.end(); }
  // Sorted by key (the scripts' view).
  std::map<std::string, std::string> ToMap() const;
  static VersionEntries FromMap(const std::map<std::string, std::string>& map);

 private:
  std::vector<Item> items_;
  std::unordered_map<std::string, size_t> index_;
};

namespace version_file {
// Entries of a version file (the header first); a "\r" stays.
std::vector<std::string> SplitEntries(const std::string& text);
// Field 0 of an entry (fields split at "|" and "@").
std::string EntryKey(const std::string& entry);
// Adds the entries after the header to group by key; entries without a key are skipped.
void ReadInto(const std::string& text, VersionEntries& group);
// The local copy's text: an empty header, then each entry and "\n".
std::string Write(const VersionEntries& entries);
}  // namespace version_file
