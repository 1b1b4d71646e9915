/*
 * Gates packing on the schema check: package.json is read whole and handed to UIPackage::Check
 * with a callback that looks up the files it names, and PackCommands::Bundle runs only when the
 * error list comes back empty.
 */
#include "app/reelpack/UiPack.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/ui/UIPackage.h"

namespace fs = std::filesystem;

int PackUi(const UiPackOptions& o) {
  std::error_code ec;
  if (!fs::is_directory(o.folder, ec)) {
    std::cerr << "reelpack: not a folder: " << o.folder << "\n";
    return 1;
  }
  const fs::path desc = fs::path(o.folder) / "package.json";
  std::ifstream in(desc, std::ios::binary);
  if (!in) {
    std::cerr << "reelpack: " << desc.string() << ": missing\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto errors = engine::ui::UIPackage::Check(
      text.str(),
      [&](const std::string& file) {
        // Refuses a name with ".." anywhere in it, even "a..b.png"; the error_code overload makes
        // a failed lookup false instead of an exception.
        fs::path p = fs::path(o.folder) / file;
        return file.find("..") == std::string::npos && fs::is_regular_file(p, ec);
      },
      desc.string());
  for (const auto& e : errors) std::cerr << e << "\n";
  if (!errors.empty()) {
    std::cerr << "reelpack: " << errors.size() << " error(s); nothing written\n";
    return 1;
  }
  BundleOptions b;
  b.src = o.folder;
  b.out = o.out;
  b.name = o.name;
  b.keys = o.keys;
  return PackCommands::Bundle(b);
}
