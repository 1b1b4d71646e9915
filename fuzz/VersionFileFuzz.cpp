// libFuzzer target: a content group's version file, as the host reads the server's copy and its
// local copy (version_file::SplitEntries, EntryKey, ReadInto) and writes the local copy (Write).
//
// What must hold: every kept entry starts with its key and holds no separator; the local copy
// written from what was read reads back to the same entries in the same order; the server-side
// view (entries after the header, keyed) finds each kept entry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/VersionFile.h"
#include "fuzz/FuzzCheck.h"

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("version_file", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  VersionEntries group;
  version_file::ReadInto(text, group);
  for (const auto& [key, entry] : group) {
    if (key.empty() || entry.compare(0, key.size(), key) != 0) Fail("an entry does not start with its key");
    if (entry.find_first_of("\n\t") != std::string::npos) Fail("an entry holds a separator");
    if (version_file::EntryKey(entry) != key) Fail("an entry is kept under another key");
  }
  const std::string written = version_file::Write(group);
  VersionEntries back;
  version_file::ReadInto(written, back);
  if (back.size() != group.size()) Fail("the written copy has another number of entries");
  auto a = group.begin();
  for (auto b = back.begin(); b != back.end(); ++a, ++b)
    if (*a != *b) Fail("the written copy reads back to other entries");
  if (version_file::Write(back) != written) Fail("writing again changes the copy");
  const auto entries = version_file::SplitEntries(text);
  for (size_t i = 1; i < entries.size(); ++i) {
    const std::string key = version_file::EntryKey(entries[i]);
    if (!key.empty() && group.Find(key) == nullptr) Fail("a keyed entry is missing");
  }
  return 0;
}
