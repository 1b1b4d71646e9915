/*
 * Builds the packed bundles, version file and key files behind the reelpack commands. The packing
 * commands load the keys first, collect entries in a BundleWriter, seal them into one byte string
 * and write that to disk. Group does this for a whole plan, read from a manifest or derived from
 * the folder layout, and records the same bytes in a VersionFile. Helpers return false and fill an
 * error string, which the command hands to Fail for the message and exit code.
 */
#include "app/reelpack/PackCommands.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/reelpack/PackFiles.h"
#include "app/reelpack/VersionFile.h"
#include "engine/base/Ascii.h"
#include "engine/bundle/BundleFile.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Ed25519.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code 1, so a command can report and leave with a single return statement.
int Fail(const std::string& message) {
  std::cerr << "reelpack: error: " << message << "\n";
  return 1;
}

void Say(const std::string& message) { std::cout << "reelpack: " << message << "\n"; }

// The keys in the form the writer takes: bundle is the key text itself, signing the raw bytes
// decoded from Base64.
struct Keys {
  std::string bundle;
  std::string signing;  // empty: unsigned
};

// Strips line ends and nothing else, so a key file saved by an editor works while blanks stay part
// of the key: "abc \r\n" becomes "abc ".
std::string TrimLine(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

bool LoadKeys(const PackKeys& k, Keys* out, std::string* error) {
  // The two tests are equal when both are given or both are missing, and either case is refused.
  if (k.key.empty() == k.keyFile.empty()) {
    *error = "give the bundle key with exactly one of --key and --key-file";
    return false;
  }
  if (!k.keyFile.empty()) {
    std::string text;
    if (!PackFiles::ReadFile(k.keyFile, &text, error)) return false;
    out->bundle = TrimLine(std::move(text));
  } else {
    out->bundle = k.key;
  }
  if (!engine::bundle_format::IsValidKey(out->bundle)) {
    *error = "the bundle key must be 16 ASCII characters";
    return false;
  }
  if (!k.signKeyFile.empty()) {
    std::string text;
    if (!PackFiles::ReadFile(k.signKeyFile, &text, error)) return false;
    auto raw = engine::crypto::Base64Decode(text);
    // Text that is valid Base64 but of the wrong length is refused here, before any bundle is
    // built.
    if (!raw || raw->size() != engine::crypto::kEd25519KeySize) {
      *error = k.signKeyFile + " does not hold a Base64 Ed25519 private key (see reelpack keygen)";
      return false;
    }
    out->signing = std::move(*raw);
  }
  return true;
}

// An empty prefix stays empty, so entry names do not start with a slash. Both "ui" and "ui/" give
// "ui/".
std::string WithSlash(std::string prefix) {
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  return prefix;
}

// Every file under src as an entry named lower(prefix + relative path).
bool AddFolder(engine::BundleWriter& w, const std::string& src, const std::string& prefix, std::string* error) {
  auto files = PackFiles::ListFiles(src, error);
  if (!files) return false;
  const std::string pre = WithSlash(prefix);
  std::vector<std::pair<std::string, std::string>> named;  // entry name, relative path
  // With prefix "Assets/UI", the file Main.png becomes the entry "assets/ui/main.png". The
  // original spelling is kept beside it, because the file is opened by that path on disk.
  for (const auto& rel : *files) named.emplace_back(engine::AsciiToLower(pre + rel), rel);
  // ListFiles sorts by the original spelling, which puts "B.txt" before "a.txt"; lowering the
  // names can change the order, so they are sorted again.
  std::sort(named.begin(), named.end());  // entries in name order
  for (const auto& [name, rel] : named) {
    std::string bytes;
    if (!PackFiles::ReadFile((fs::path(src) / rel).string(), &bytes, error)) return false;
    if (!w.Add(name, engine::BundleWriter::TypeOfFile(rel), std::move(bytes), error)) return false;
  }
  return true;
}

// Hands back the finished bytes instead of writing them, because Group also records them in the
// version file and EnterGate encodes them as Base64.
bool Seal(const engine::BundleWriter& w, const Keys& keys, std::string* file, std::string* error) {
  auto built = w.Build(keys.bundle, keys.signing, error);
  if (!built) return false;
  *file = std::move(*built);
  return true;
}

// Replaces an existing file, so a pack can be run again into the same folder. The entry count is
// used for the message alone.
bool WriteBundle(const std::string& path, const std::string& bytes, size_t entries, const Keys& keys,
                 std::string* error) {
  if (!PackFiles::WriteFile(path, bytes, 0644, true, error)) return false;
  Say("wrote " + path + " (" + std::to_string(entries) + (entries == 1 ? " entry, " : " entries, ") +
      std::to_string(bytes.size()) + " bytes, " + (keys.signing.empty() ? "unsigned" : "signed") + ")");
  return true;
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

struct GroupBundle {
  std::string name, src, prefix;
};

// What Group has to produce. The files are paths relative to the source folder and serve as output
// names too.
struct GroupPlan {
  std::vector<GroupBundle> bundles;
  std::vector<std::string> files;
};

bool ReadManifest(const std::string& path, GroupPlan* plan, std::string* error) {
  std::string text;
  if (!PackFiles::ReadFile(path, &text, error)) return false;
  // The last argument turns exceptions off; bad JSON comes back as a discarded value, tested
  // below.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  auto bad = [&](const std::string& why) {
    *error = path + ": " + why;
    return false;
  };
  if (doc.is_discarded() || !doc.is_object()) return bad("not a JSON object");
  // Both lists are optional. A manifest with neither gives an empty plan, and Group then writes
  // just the version file.
  if (auto it = doc.find("bundles"); it != doc.end()) {
    if (!it->is_array()) return bad("\"bundles\" must be an array");
    for (const auto& b : *it) {
      // The types are checked first because the conversions to std::string below would throw on a
      // number or a list.
      if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("src") ||
          !b["src"].is_string() || (b.contains("prefix") && !b["prefix"].is_string()))
        return bad("each bundle needs \"name\" and \"src\" strings (and an optional \"prefix\")");
      plan->bundles.push_back(GroupBundle{b["name"], b["src"], b.value("prefix", "")});
    }
  }
  if (auto it = doc.find("files"); it != doc.end()) {
    if (!it->is_array()) return bad("\"files\" must be an array");
    for (const auto& f : *it) {
      if (!f.is_string()) return bad("\"files\" must hold paths");
      plan->files.push_back(f);
    }
  }
  return true;
}

// Without a manifest: each subfolder S is the bundle "S.abpack" with entries "assets/S/...",
// the files beside the subfolders are copied as they are.
bool ConventionPlan(const std::string& src, GroupPlan* plan, std::string* error) {
  std::error_code ec;
  // If the folder cannot be opened, the iterator equals the end iterator, the list is empty and ec
  // holds the reason.
  std::vector<fs::directory_entry> items(fs::directory_iterator(src, ec), fs::directory_iterator());
  if (ec) {
    *error = "cannot list " + src + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting gives the same plan for the same folder.
  std::sort(items.begin(), items.end());
  for (const auto& item : items) {
    std::string n = item.path().filename().string();
    if (item.is_directory(ec)) plan->bundles.push_back(GroupBundle{n + ".abpack", n, "assets/" + n + "/"});
    else if (item.is_regular_file(ec)) plan->files.push_back(n);
  }
  return true;
}

}  // namespace

int PackCommands::Bundle(const BundleOptions& o) {
  std::string error;
  Keys keys;
  if (!LoadKeys(o.keys, &keys, &error)) return Fail(error);
  // Without a name the bundle takes the last part of the output path: "dist/ui.abpack" gives
  // "ui.abpack".
  engine::BundleWriter w(o.name.empty() ? FileName(o.out) : o.name);
  std::string file;
  // The steps stop at the first failure, whose message is in error. The output is written last, so
  // a failed read or build leaves an older bundle as it was.
  if (!AddFolder(w, o.src, o.prefix, &error) || !Seal(w, keys, &file, &error) ||
      !WriteBundle(o.out, file, w.size(), keys, &error))
    return Fail(error);
  return 0;
}

int PackCommands::Group(const GroupOptions& o) {
  std::string error;
  Keys keys;
  if (!LoadKeys(o.keys, &keys, &error)) return Fail(error);
  // The group name becomes part of a file name and of the version text, so it has to pass the
  // rules of both. A slash would move the version file into a subfolder.
  if (!PackFiles::IsSafeRelative(o.group) || o.group.find('/') != std::string::npos ||
      !VersionFile::IsValidField(o.group))
    return Fail("the group name must be a plain file name without \"|\", \"@\" or blanks of the version file");
  if (!VersionFile::IsValidField(o.version))
    return Fail("the version must not be empty or hold \"|\", \"@\", tabs or line breaks");

  GroupPlan plan;
  const std::string manifest = (fs::path(o.src) / "group.json").string();
  std::error_code ec;
  if (!fs::is_directory(o.src, ec)) return Fail("not a folder: " + o.src);
  bool ok = fs::exists(manifest, ec) ? ReadManifest(manifest, &plan, &error) : ConventionPlan(o.src, &plan, &error);
  if (!ok) return Fail(error);

  // Every output lands inside --out under a key the version file can carry, once.
  const std::string versionName = o.group + ".ver.txt";
  std::set<std::string> keysSeen;
  // Refuses a name that repeats or equals the version file's own. By convention a folder "ui" and
  // a loose file "ui.abpack" would both produce "ui.abpack", so the second one is refused.
  auto checkKey = [&](const std::string& key) {
    if (!PackFiles::IsSafeRelative(key) || !VersionFile::IsValidField(key)) {
      error = "unusable output name \"" + key +
              "\": it must stay inside the group folder and hold no \"|\", \"@\", "
              "tabs or line breaks";
      return false;
    }
    if (key == versionName || !keysSeen.insert(key).second) {
      error = "output name \"" + key + "\" is used twice";
      return false;
    }
    return true;
  };
  // The whole plan is checked before the first output is written, so a bad name does not leave a
  // half-written group.
  for (const auto& b : plan.bundles) {
    if (!checkKey(b.name)) return Fail(error);
    if (!PackFiles::IsSafeRelative(b.src))
      return Fail("bundle source \"" + b.src + "\" must be a folder inside " + o.src);
  }
  for (const auto& f : plan.files)
    if (!checkKey(f)) return Fail(error);

  VersionFile versions;
  for (const auto& b : plan.bundles) {
    engine::BundleWriter w(b.name);
    std::string file;
    if (!AddFolder(w, (fs::path(o.src) / b.src).string(), b.prefix, &error) || !Seal(w, keys, &file, &error) ||
        !WriteBundle((fs::path(o.out) / b.name).string(), file, w.size(), keys, &error))
      return Fail(error);
    // Takes the sealed bytes just written, not the source files, so the record describes the
    // bundle as it lies in the output folder.
    versions.Add(b.name, file);
  }
  for (const auto& f : plan.files) {
    std::string bytes;
    if (!PackFiles::ReadFile((fs::path(o.src) / f).string(), &bytes, &error) ||
        !PackFiles::WriteFile((fs::path(o.out) / f).string(), bytes, 0644, true, &error))
      return Fail(error);
    versions.Add(f, bytes);
  }
  // Written after the outputs it lists. If one of them fails, Group returns earlier and no new
  // version file appears.
  const std::string versionPath = (fs::path(o.out) / versionName).string();
  if (!PackFiles::WriteFile(versionPath, versions.Text(o.group, o.version), 0644, true, &error)) return Fail(error);
  Say("wrote " + versionPath + " (" + std::to_string(keysSeen.size()) + " files)");
  return 0;
}

int PackCommands::Deps(const DepsOptions& o) {
  std::string error;
  Keys keys;
  if (!LoadKeys(o.keys, &keys, &error)) return Fail(error);
  std::string json;
  if (!PackFiles::ReadFile(o.deps, &json, &error)) return Fail(error);
  // The ordered variant keeps the bundles in the order of the input file; the plain json type
  // would sort them by name.
  auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    return Fail(o.deps + ": expected a JSON object of bundle name -> list of the bundles it depends on");
  // A name holding a line break would split the list; one starting with "###" would open a section.
  auto usable = [](const std::string& n) {
    // The search from position 0 matches just at the start, so "a###b" is still a usable name.
    return !n.empty() && n.find_first_of("\r\n") == std::string::npos && n.rfind("###", 0) != 0;
  };
  std::string text;
  for (const auto& [bundle, deps] : doc.items()) {
    if (!usable(bundle)) return Fail(o.deps + ": unusable bundle name \"" + bundle + "\"");
    if (!deps.is_array()) return Fail(o.deps + ": the dependencies of \"" + bundle + "\" must be a list");
    // {"a": ["b", "c"], "d": []} becomes the lines ###a, b, c, ###d. A bundle without dependencies
    // still gets its heading.
    text += "###" + bundle + "\n";
    for (const auto& d : deps) {
      if (!d.is_string() || !usable(d.get<std::string>()))
        return Fail(o.deps + ": unusable dependency of \"" + bundle + "\"");
      text += d.get<std::string>() + "\n";
    }
  }
  engine::BundleWriter w(o.name);
  std::string file;
  if (!w.Add("dependencies", "text", text, &error) || !Seal(w, keys, &file, &error) ||
      !WriteBundle(o.out, file, w.size(), keys, &error))
    return Fail(error);
  return 0;
}

int PackCommands::EnterGate(const EnterGateOptions& o) {
  std::string error;
  Keys keys;
  if (!LoadKeys(o.keys, &keys, &error)) return Fail(error);
  std::string script;
  if (!PackFiles::ReadFile(o.src, &script, &error)) return Fail(error);
  engine::BundleWriter w(o.name.empty() ? FileName(o.out) : o.name);
  std::string file;
  if (!w.Add("entergate", "text", std::move(script), &error) || !Seal(w, keys, &file, &error) ||
      !WriteBundle(o.out, file, w.size(), keys, &error))
    return Fail(error);
  // The encoded copy is extra: the binary bundle is already written, and the .b64 file holds the
  // same sealed bytes as text.
  if (o.base64) {
    const std::string path = o.out + ".b64";
    if (!PackFiles::WriteFile(path, engine::crypto::Base64Encode(file), 0644, true, &error)) return Fail(error);
    Say("wrote " + path);
  }
  return 0;
}

int PackCommands::Keygen(const KeygenOptions& o) {
  auto pair = engine::crypto::Ed25519GenerateKeyPair();
  if (!pair) return Fail("key generation failed");
  std::string error;
  // Kept without a line break, since it is used both in the .pub file and in the message.
  const std::string pub = engine::crypto::Base64Encode(pair->publicKey);
  // Mode 0600 lets just the owner read the private key. Without --force an existing file makes the
  // write fail, so a key in use is not lost by running the command twice.
  if (!PackFiles::WriteFile(o.out + ".key", engine::crypto::Base64Encode(pair->privateKey) + "\n", 0600, o.force,
                            &error) ||
      !PackFiles::WriteFile(o.out + ".pub", pub + "\n", 0644, o.force, &error))
    return Fail(error + (o.force ? "" : " (use --force to replace it)"));
  Say("wrote " + o.out + ".key (private, mode 0600: keep it out of the repository) and " + o.out + ".pub");
  Say("content public key: " + pub);
  return 0;
}
