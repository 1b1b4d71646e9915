#pragma once
// A content group's version file "<group>.ver.txt", as the hot-update downloader reads it:
// entries separated by "\n", fields by "|"; entry 0 is a header, then one entry per file.
//
//   <group>|<version>|<file count>|<total bytes>
//   <file key>|<SHA-1 of the file, standard Base64>|<size in bytes>
//   ...
//
// The file key is the file's path relative to the group folder ("game/lua.abpack").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VersionFile {
 public:
  void Add(std::string key, std::string_view bytes);
  // Entries in key order, each line ended by "\n".
  std::string Text(const std::string& group, const std::string& version) const;

  // False for text the downloader would split: empty, or holding "|", "@", a tab, CR or LF.
  static bool IsValidField(std::string_view text);

 private:
  struct Item {
    std::string key;
    std::string sha1;
    uint64_t size;
  };
  std::vector<Item> items_;
};
