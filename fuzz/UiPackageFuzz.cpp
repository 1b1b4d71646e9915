// libFuzzer target: the UI package reader (UIPackage::AddPackage with its schema check, the path
// of package.json and the item descriptions from a folder or a bundle), and the node factory.
//
// An accepted package creates every one of its items, twice, without a crash or a refusal; a
// refused one leaves the registry as it was (the package stays unloaded, the other packages are
// untouched). The package may name pictures (all answered by a small PNG, but "missing…" ones,
// and "a…" ones also have their "!a" alpha picture) and the items of a loaded package "base".
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/image/Texture2D.h"
#include "engine/ui/UIPackage.h"
#include "fuzz/FuzzCheck.h"

using engine::Asset;
using engine::ui::UIPackage;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") { fuzz::Fail("ui_package", what, detail); }

const char* kBase = R"({"items": {
  "pic": {"type": "image", "file": "pic.png", "nineSlice": [1, 1, 1, 1]},
  "Box": {"type": "component", "kind": "button", "size": [20, 10], "children": [
    {"type": "image", "name": "bg", "src": "pic", "size": [20, 10]},
    {"type": "text", "name": "title", "text": "{n=1}", "vars": true}
  ]}
}})";

std::string Png(int w, int h) {
  std::string px;
  for (int i = 0; i < w * h; ++i) px += {char(40 * i), char(90), char(200), char(255 - 9 * i)};
  return engine::Texture2D(w, h, px).EncodePng();
}

UIPackage::LoadFunc Files(std::string desc) {
  static const std::string png = Png(4, 3);
  return [desc = std::move(desc)](const std::string& file, const std::string& type) -> std::shared_ptr<Asset> {
    auto a = std::make_shared<Asset>();
    a->name = file;
    a->type = type;
    if (file == "package.json") {
      a->bytes = desc;
    } else if (file.rfind("missing", 0) == 0 || (file.size() > 2 && file.ends_with("!a") && file[0] != 'a')) {
      return nullptr;
    } else {
      a->bytes = png;
    }
    return a;
  };
}

UIPackage* Base() {
  static UIPackage* base = [] {
    fuzz::QuietLog();
    UIPackage* p = UIPackage::AddPackage("base", Files(kBase));
    if (!p) Fail("the base package is refused");
    return p;
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UIPackage* base = Base();
  const std::string desc(reinterpret_cast<const char*>(data), size);
  UIPackage* pkg = UIPackage::AddPackage("fuzz", Files(desc));
  if (UIPackage::GetByName("base") != base || base->itemNames().size() != 2) Fail("the base package changed");
  if (!pkg) {
    if (UIPackage::IsLoaded("fuzz") || UIPackage::GetItemByURL("ui://fuzz/pic")) Fail("a refused package is loaded");
    return 0;
  }
  if (!UIPackage::Check(desc, [](const std::string& f) { return f.rfind("missing", 0) != 0; }).empty())
    Fail("an accepted package fails its check");
  for (const std::string& item : pkg->itemNames()) {
    for (int pass = 0; pass < 2; ++pass)
      if (!UIPackage::CreateObject("fuzz", item)) Fail("an item of an accepted package is refused", item);
    if (!UIPackage::GetItemByURL(UIPackage::GetItemURL("fuzz", item))) Fail("an item has no URL", item);
  }
  if (!UIPackage::RemovePackage("fuzz") || UIPackage::IsLoaded("fuzz")) Fail("the package does not go");
  return 0;
}
