/*
 * Loads UI packages into one process-wide registry and builds node trees from their items. Loading
 * fetches the JSON description, checks it, decodes the pictures and registers the package only
 * when all that is done. Creating a node looks the item up and walks its stored JSON: Build makes
 * a component and calls BuildChild for its children, which calls Build again for nested
 * components. References to other packages are resolved when a node is built, not when a package
 * loads, so the packages involved must be loaded by then. Class factories and construct hooks are
 * kept per item URL, apart from the packages.
 */
#include "engine/ui/UIPackage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Debug.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/image/Texture2D.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GImage.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/GTextInput.h"
#include "engine/ui/Relations.h"

namespace engine::ui {

using nlohmann::json;

// The parsed description stays for the life of the package, because Build reads a component's
// controllers, children and relations from it each time a node is made. The items hold what was
// worked out once at load: URL, size and decoded texture.
struct UIPackage::Impl {
  json desc;
  std::map<std::string, Item> items;
};

namespace {
// Owns the loaded packages. Sources, factories and hooks are separate maps keyed by name or URL,
// so they can be set before a package is loaded and stay when it is removed.
struct Registry {
  std::map<std::string, std::unique_ptr<UIPackage>> packages;
  std::map<std::string, UIPackage::LoadFunc> sources;
  std::map<std::string, UIPackage::ClassFactory> factories;
  std::map<std::string, UIPackage::ConstructHook> hooks;
  bool resolverSet = false;
};
// A function-local static is made on first use, so registering from another static initialiser
// works whatever the initialisation order.
Registry& R() {
  static Registry r;
  return r;
}

// The outermost component has depth 0, so depth 32 is still built and 33 is refused. The limit
// ends the recursion for a component that contains itself, directly or through others.
constexpr int kMaxNesting = 32;

// "ui://package/item" → (package, item); false when malformed.
bool SplitURL(const std::string& url, std::string& pkg, std::string& item) {
  static const std::string kScheme = "ui://";
  if (url.rfind(kScheme, 0) != 0) return false;
  size_t slash = url.find('/', kScheme.size());
  if (slash == std::string::npos || slash == kScheme.size() || slash + 1 == url.size()) return false;
  pkg = url.substr(kScheme.size(), slash - kScheme.size());
  item = url.substr(slash + 1);
  return true;
}

// A number of the description as an int: one beyond int's range is clamped (a float beyond it
// would be undefined to convert).
int IntOf(const json& v, int fallback) {
  // Unsigned is tested first, since is_number_integer() is also true for unsigned values and
  // reading a huge one as int64_t could turn it negative. 3000000000 becomes 2147483647.
  if (v.is_number_unsigned()) return int(std::min<uint64_t>(v.get<uint64_t>(), INT32_MAX));
  if (v.is_number_integer()) return int(std::clamp<int64_t>(v.get<int64_t>(), INT32_MIN, INT32_MAX));
  if (!v.is_number()) return fallback;
  const double d = v.get<double>();
  // NaN and infinity give the fallback. Other fractions are clamped and then cut towards zero, so
  // 2.9 becomes 2.
  return std::isfinite(d) ? int(std::clamp(d, double(INT32_MIN), double(INT32_MAX))) : fallback;
}
int IntOf(const json& o, const char* key, int fallback) {
  auto it = o.find(key);
  return it == o.end() ? fallback : IntOf(*it, fallback);
}

// The fallback covers a missing key and anything but an array of two. The contains() test has to
// come first, as operator[] on a const json needs an existing key. Both elements must be numbers,
// or get<float>() throws.
Vector2 Pair(const json& o, const char* key, Vector2 fallback) {
  if (!o.contains(key) || !o[key].is_array() || o[key].size() != 2) return fallback;
  return {o[key][0].get<float>(), o[key][1].get<float>()};
}

// A missing key, a value that is not a string and a string FromHex cannot read all end in the
// fallback.
render::Color ColorOf(const json& o, const char* key, render::Color fallback) {
  if (!o.contains(key) || !o[key].is_string()) return fallback;
  return render::Color::FromHex(o[key].get<std::string>()).value_or(fallback);
}

render::TextAlign AlignOf(const std::string& a) {
  return a == "center" ? render::TextAlign::Center : a == "right" ? render::TextAlign::Right : render::TextAlign::Left;
}

// An absent or unknown name means no automatic sizing.
AutoSize AutoSizeOf(const std::string& a) {
  return a == "both"     ? AutoSize::Both
         : a == "height" ? AutoSize::Height
         : a == "shrink" ? AutoSize::Shrink
                         : AutoSize::None;
}

// The picture of an image item, its alpha taken from an optional "<file>!a" picture.
render::TexturePtr LoadPicture(const UIPackage::LoadFunc& load, const std::string& pkg, const std::string& file) {
  auto asset = load(file, "texture");
  if (!asset) return nullptr;
  // The companion picture is optional: without one, or when the two cannot be decoded or differ in
  // size, the main picture is used with its own alpha.
  auto alpha = load(file + "!a", "texture");
  if (!alpha) return render::Texture::Decode(asset->bytes, pkg + "/" + file);
  auto color = Texture2D::LoadImage(asset->bytes);
  auto mask = Texture2D::LoadImage(alpha->bytes);
  if (!color || !mask || mask->width() != color->width() || mask->height() != color->height())
    return render::Texture::Decode(asset->bytes, pkg + "/" + file);
  std::string px = color->pixels();
  const std::string& m = mask->pixels();
  // Pixels take four bytes each. The mask's first channel becomes the alpha: for the second pixel
  // i is 4, so px[7] takes m[4]. The equal sizes checked above keep both indexes on the same
  // pixel.
  for (size_t i = 0; i + 3 < px.size(); i += 4) px[i + 3] = m[i];
  return std::make_shared<render::Texture>(color->width(), color->height(), std::move(px));
}

void InstallResolver() {
  // One resolver serves all packages. It looks the URL up on each call, so it also finds packages
  // loaded after it was installed and no longer finds removed ones.
  if (R().resolverSet) return;
  R().resolverSet = true;
  GLoader::SetResolver([](const std::string& url, GLoader::Picture& out) {
    const UIPackage::Item* item = UIPackage::GetItemByURL(url);
    // Answers false for component items too: a loader's picture can only come from an image item
    // here.
    if (!item || item->type != "image" || !item->texture) return false;
    out.texture = item->texture;
    out.source = {0, 0, float(item->texture->width()), float(item->texture->height())};
    out.borders = item->nineSlice;
    return true;
  });
}

// Declared ahead because BuildChild and Build call each other.
std::shared_ptr<GObject> Build(const UIPackage& pkg, const UIPackage::Item& item, const json& desc, int depth);

// Missing keys fall into two groups. Name, position and size keep what the node already has, so a
// nested component without "size" stays at its item's size. The others are set to the defaults
// written here, which replaces anything a class factory or construct hook had set on the node
// before.
void ApplyCommon(GObject& n, const json& c) {
  if (c.contains("name")) n.SetName(c["name"].get<std::string>());
  Vector2 xy = Pair(c, "xy", {n.x(), n.y()});
  n.SetPosition(xy.x, xy.y);
  Vector2 size = Pair(c, "size", {n.width(), n.height()});
  n.SetSize(size.x, size.y);
  Vector2 scale = Pair(c, "scale", {1, 1});
  n.SetScale(scale.x, scale.y);
  Vector2 pivot = Pair(c, "pivot", {0, 0});
  n.SetPivot(pivot.x, pivot.y, c.value("anchor", false));
  n.SetRotation(c.value("rotation", 0.0f));
  n.SetAlpha(c.value("alpha", 1.0f));
  n.SetVisible(c.value("visible", true));
  n.SetTouchable(c.value("touchable", true));
  n.SetGrayed(c.value("grayed", false));
  n.SetSortingOrder(IntOf(c, "sortingOrder", 0));
}

// The item a child's "src" names, in this package or another loaded one.
const UIPackage::Item* Source(const UIPackage& pkg, const std::string& ref) {
  // A full URL can reach any loaded package; a bare name is looked up only in the package that
  // holds the description.
  if (ref.rfind("ui://", 0) == 0) return UIPackage::GetItemByURL(ref);
  return pkg.GetItem(ref);
}

// "gears": {"display": {"controller": c, "pages": [...]}, "xy"/"size": {"controller": c,
// "values": {page: [a, b]}}, "text"/"icon"/"color": {"controller": c, "values": {page: "…"}}}.
void AddGears(GComponent& com, GObject& child, const json& gears) {
  static const std::map<std::string, GearType> kTypes = {{"display", GearType::Display}, {"xy", GearType::Position},
                                                         {"size", GearType::Size},       {"text", GearType::Text},
                                                         {"icon", GearType::Icon},       {"color", GearType::Color}};
  for (auto it = gears.begin(); it != gears.end(); ++it) {
    auto type = kTypes.find(it.key());
    const json& g = it.value();
    Controller* ctl = com.GetController(g.value("controller", std::string()));
    // A gear of an unknown kind, or one whose controller the component lacks, is skipped without a
    // log line. The controllers must therefore exist before any gear is added.
    if (type == kTypes.end() || !ctl) continue;
    std::map<std::string, GearValue> values;
    if (type->second == GearType::Display) {
      // For display the page names alone matter: they become keys with empty values.
      for (const json& p : g["pages"]) values[p.get<std::string>()] = {};
    } else {
      for (auto v = g["values"].begin(); v != g["values"].end(); ++v) {
        GearValue gv;
        if (v.value().is_array()) {
          gv.a = v.value()[0].get<float>();
          gv.b = v.value()[1].get<float>();
        } else {
          // The string is stored as text and also tried as a colour, so one branch serves text,
          // icon and color gears. Where it is not a hex colour, the colour is the default one.
          gv.text = v.value().get<std::string>();
          gv.color = render::Color::FromHex(gv.text).value_or(render::Color{});
        }
        values[v.key()] = gv;
      }
    }
    ctl->AddGear(&child, type->second, std::move(values));
  }
}

// Makes one child from its description: the type decides the class and its own settings, then the
// shared properties are applied. Null means the child is left out, as for an unknown type or a
// component that cannot be built. `where` only serves the error lines.
std::shared_ptr<GObject> BuildChild(const UIPackage& pkg, const json& c, const std::string& where, int depth) {
  std::string type = c.value("type", std::string());
  std::shared_ptr<GObject> n;
  if (type == "image") {
    auto img = std::make_shared<GImage>();
    if (const auto* src = Source(pkg, c.value("src", std::string())); src && src->type == "image") {
      img->SetTexture(src->texture);
      img->SetNineSlice(src->nineSlice);
      img->SetResourceURL(src->url);
    } else {
      // An unknown image is logged but still gives a node without a picture, so its name, place,
      // gears and relations go on working.
      Debug::LogError("UI package " + pkg.name() + ": " + where + ": unknown image '" + c.value("src", std::string()) +
                      "'");
    }
    img->SetColor(ColorOf(c, "color", {}));
    n = img;
  } else if (type == "graph") {
    auto g = std::make_shared<GGraph>();
    Vector2 size = Pair(c, "size", {0, 0});
    // The rectangle needs its size now, before ApplyCommon sets the node's size from the same key.
    g->DrawRect(size.x, size.y, c.value("lineSize", 0.0f), ColorOf(c, "lineColor", render::Color::Rgba(0, 0, 0)),
                ColorOf(c, "fill", {}));
    n = g;
  } else if (type == "text" || type == "richtext" || type == "input") {
    std::shared_ptr<GTextField> t;
    if (type == "input") {
      auto in = std::make_shared<GTextInput>();
      in->SetPromptText(c.value("prompt", std::string()));
      // The fallback is the input's own prompt colour, so leaving the key out changes nothing.
      in->SetPromptColor(ColorOf(c, "promptColor", in->promptColor()));
      in->SetMaxLength(IntOf(c, "maxLength", 0));
      t = in;
    } else {
      t = type == "text" ? std::make_shared<GTextField>() : std::make_shared<GRichTextField>();
    }
    t->SetFontSize(IntOf(c, "fontSize", 24));
    t->SetColor(ColorOf(c, "color", {}));
    t->SetAlign(AlignOf(c.value("align", std::string())));
    t->SetAutoSize(AutoSizeOf(c.value("autoSize", std::string())));
    t->SetSingleLine(c.value("singleLine", false));
    t->SetBold(c.value("bold", false));
    if (c.contains("outline"))
      t->SetOutline(IntOf(c, "outline", 0), ColorOf(c, "outlineColor", render::Color::Rgba(0, 0, 0)));
    if (c.contains("shadow"))
      t->SetShadow(Pair(c, "shadow", {0, 0}), ColorOf(c, "shadowColor", render::Color::Rgba(0, 0, 0)));
    t->SetTemplateVars(c.value("vars", false));
    t->SetText(c.value("text", std::string()));
    n = t;
  } else if (type == "loader") {
    auto l = std::make_shared<GLoader>();
    std::string fill = c.value("fill", std::string("scale"));
    // Any other name, known or not, falls to Scale.
    l->SetFill(fill == "none" ? LoaderFill::None : fill == "stretch" ? LoaderFill::Stretch : LoaderFill::Scale);
    l->SetColor(ColorOf(c, "color", {}));
    n = l;
  } else if (type == "list") {
    auto l = std::make_shared<GList>();
    static const std::map<std::string, ListLayout> kLayouts = {{"column", ListLayout::Column},
                                                               {"row", ListLayout::Row},
                                                               {"flow", ListLayout::Flow},
                                                               {"grid", ListLayout::Grid}};
    auto lay = kLayouts.find(c.value("layout", std::string("column")));
    l->SetLayout(lay == kLayouts.end() ? ListLayout::Column : lay->second);
    l->SetLineGap(c.value("lineGap", 0.0f));
    l->SetColumnGap(c.value("columnGap", 0.0f));
    l->SetColumnCount(IntOf(c, "columns", 1));
    l->SetTouchScrollable(c.value("scroll", true));
    l->SetScrollBar(c.value("scrollBar", false));
    std::string item = c.value("defaultItem", std::string());
    if (!item.empty() && item.rfind("ui://", 0) != 0) item = "ui://" + pkg.name() + "/" + item;
    l->SetDefaultItem(item);
    Vector2 size = Pair(c, "size", {0, 0});
    // Default item, size and virtual mode are all in place before the item count is set.
    // ApplyCommon runs only after that, so the size is set here as well.
    l->SetSize(size.x, size.y);
    if (c.value("virtual", false)) l->SetVirtual();
    if (c.contains("numItems")) l->SetNumItems(IntOf(c, "numItems", 0));
    n = l;
  } else if (type == "component") {
    const auto* src = Source(pkg, c.value("src", std::string()));
    if (!src || src->type != "component") {
      Debug::LogError("UI package " + pkg.name() + ": " + where + ": unknown component '" +
                      c.value("src", std::string()) + "'");
      // Unlike an unknown image, an unknown component leaves no node behind.
      return nullptr;
    }
    UIPackage* owner = UIPackage::GetByName(src->url.substr(5, src->url.find('/', 5) - 5));
    // Only this step raises the depth; the other child types do not nest descriptions.
    n = owner ? Build(*owner, *src, owner->impl().desc["items"][src->name], depth + 1) : nullptr;
    if (!n) return nullptr;
  }
  if (!n) return nullptr;
  // A nested component has already run OnConstructed and its construct hook inside Build, so those
  // saw the item's name and size, not the ones this child gives it.
  ApplyCommon(*n, c);
  if (c.contains("title")) n->SetText(c["title"].get<std::string>());
  if (c.contains("icon")) n->SetIcon(c["icon"].get<std::string>());
  if (auto* l = n->asLoader(); l && c.contains("placeholder")) l->SetPlaceholder(c["placeholder"].get<std::string>());
  // Comes after "icon" and goes through the same setter, so "url" is the last to be applied when
  // both are given.
  if (c.contains("url")) n->SetIcon(c["url"].get<std::string>());
  // A nested bar already carries the max and value of its item's description; each key given here
  // replaces just that one.
  if (auto* bar = n->asProgress()) {
    if (c.contains("max")) bar->SetMax(c["max"].get<double>());
    if (c.contains("value")) bar->SetValue(c["value"].get<double>());
  }
  return n;
}
}  // namespace

namespace {
// Makes the node of an item with everything below it. The order matters: controllers, children
// with their gears, one application of the gears, relations, mask, progress values, and last
// OnConstructed and the hook. Null is returned only when the nesting limit is passed; children
// that fail are simply left out.
std::shared_ptr<GObject> Build(const UIPackage& pkg, const UIPackage::Item& item, const json& desc, int depth) {
  // Image items return here, so class factories and construct hooks apply to components only.
  if (item.type == "image") {
    auto img = std::make_shared<GImage>();
    img->SetName(item.name);
    img->SetTexture(item.texture);
    img->SetNineSlice(item.nineSlice);
    img->SetResourceURL(item.url);
    return img;
  }
  if (depth > kMaxNesting) {
    Debug::LogError("UI package " + pkg.name() + ": components nest deeper than " + std::to_string(kMaxNesting) +
                    " at " + item.url);
    return nullptr;
  }
  std::shared_ptr<GComponent> com;
  // A factory for this exact URL goes before the item's kind. If it answers null, the class is
  // chosen by kind as usual, and an unknown kind gives a plain GComponent.
  if (auto f = R().factories.find(item.url); f != R().factories.end()) com = f->second();
  if (!com) {
    if (item.kind == "button") com = std::make_shared<GButton>();
    else if (item.kind == "label") com = std::make_shared<GLabel>();
    else if (item.kind == "progress") com = std::make_shared<GProgressBar>();
    else com = std::make_shared<GComponent>();
  }
  com->SetName(item.name);
  com->SetSize(item.width, item.height);
  com->SetOpaque(desc.value("opaque", true));
  com->SetClipChildren(desc.value("clip", false));
  com->SetResourceURL(item.url);
  // Controllers come before children, as AddGears looks them up by name.
  if (desc.contains("controllers"))
    for (const json& c : desc["controllers"]) {
      std::vector<Controller::Page> pages;
      for (const json& p : c["pages"]) pages.push_back({"", p.get<std::string>()});
      Controller* ctl = com->AddController(c["name"].get<std::string>(), std::move(pages));
      if (c.contains("selected")) ctl->SetSelectedIndex(IntOf(c, "selected", 0));
    }
  if (desc.contains("children")) {
    const json& children = desc["children"];
    for (size_t i = 0; i < children.size(); ++i)
      if (auto child = BuildChild(pkg, children[i], item.name + ".children[" + std::to_string(i) + "]", depth)) {
        // The component holds the child before its gears are added, since the gear is given only a
        // plain pointer to it.
        com->AddChild(child);
        if (children[i].contains("gears")) AddGears(*com, *child, children[i]["gears"]);
      }
  }
  // Runs once all children and their gears exist, and before the relations: a relation keeps the
  // distances found when it is made, so gears that move or resize a node must have done so by
  // then.
  for (int i = 0; i < com->numControllers(); ++i) com->GetControllerAt(i)->ApplyGears();
  // "relations": [{"target": "" (the component) or a sibling's name, "types": ["width", …]}].
  if (desc.contains("children")) {
    const json& children = desc["children"];
    for (size_t i = 0; i < children.size() && i < size_t(com->numChildren()); ++i) {
      if (!children[i].contains("relations")) continue;
      GObject* node = com->GetChild(children[i].value("name", std::string()));
      if (!node) continue;
      for (const json& r : children[i]["relations"]) {
        std::string target = r.value("target", std::string());
        // A target may be a sibling listed later, which is why relations get a loop of their own
        // after all children are added. An unknown name gives null, for which AddRelation answers
        // false.
        GObject* t = target.empty() ? static_cast<GObject*>(com.get()) : com->GetChild(target);
        for (const json& type : r["types"]) {
          RelationType rt;
          // Unknown relation names are skipped; `rt` is read only after the lookup has succeeded.
          if (RelationTypeByName(type.get<std::string>(), rt)) AddRelation(*node, t, rt);
        }
      }
    }
  }
  if (desc.contains("mask"))
    com->SetMask(com->GetChild(desc["mask"].get<std::string>()), desc.value("reverseMask", false));
  // Asks the node rather than the item's kind, so a bar made by a class factory is set up too.
  // Without keys it runs from 0 to 100.
  if (auto* bar = com->asProgress()) {
    bar->SetMax(desc.value("max", 100.0));
    bar->SetValue(desc.value("value", 0.0));
  }
  // Both calls see the finished component. Nested components reach this point before the one that
  // contains them, so an outer hook can rely on inner ones having run.
  com->OnConstructed();
  if (auto h = R().hooks.find(item.url); h != R().hooks.end() && h->second) h->second(com.get());
  return com;
}
}  // namespace

UIPackage::UIPackage() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete: unique_ptr cannot delete a type that is only declared, as
// in the header.
UIPackage::~UIPackage() = default;

// The pointer leads into the package's own map. It holds until the package is removed, as items
// are added only while loading.
const UIPackage::Item* UIPackage::GetItem(const std::string& name) const {
  auto it = impl_->items.find(name);
  return it == impl_->items.end() ? nullptr : &it->second;
}

// The names come out sorted, as the map keeps its keys in order.
std::vector<std::string> UIPackage::itemNames() const {
  std::vector<std::string> out;
  for (auto& [n, _] : impl_->items) out.push_back(n);
  return out;
}

// A package already loaded under the name is returned as it is and `load` is not called. Otherwise
// nothing enters the registry until the description has passed the check and the items are filled,
// so a refused package leaves no trace there.
UIPackage* UIPackage::AddPackage(const std::string& name, LoadFunc load) {
  if (auto* p = GetByName(name)) return p;
  if (!load) {
    Debug::LogError("UI package " + name + ": no load function");
    return nullptr;
  }
  auto descAsset = load("package.json", "json");
  if (!descAsset) {
    Debug::LogError("UI package " + name + ": package.json: missing");
    return nullptr;
  }
  // Keeps what the check fetched, so LoadPicture can use the same assets without loading them
  // again. Failed loads are kept as null and not retried either.
  std::map<std::string, std::shared_ptr<Asset>> files;
  auto hasFile = [&](const std::string& f) {
    auto it = files.find(f);
    if (it == files.end()) it = files.emplace(f, load(f, "texture")).first;
    return it->second != nullptr;
  };
  auto errors = Check(descAsset->bytes, hasFile, name + "/package.json");
  if (!errors.empty()) {
    for (auto& e : errors) Debug::LogError("UI package refused: " + e);
    return nullptr;
  }
  auto pkg = std::make_unique<UIPackage>();
  pkg->name_ = name;
  // Must stay behind the check: this form of parse throws on malformed text.
  pkg->impl_->desc = json::parse(descAsset->bytes);
  const json& d = pkg->impl_->desc;
  // Without the key the 720 by 1280 from the class stays.
  if (d.contains("designSize")) {
    pkg->designW_ = IntOf(d["designSize"][0], 720);
    pkg->designH_ = IntOf(d["designSize"][1], 1280);
  }
  for (auto it = d["items"].begin(); it != d["items"].end(); ++it) {
    Item item;
    item.name = it.key();
    item.url = "ui://" + name + "/" + it.key();
    const json& v = it.value();
    item.type = v["type"].get<std::string>();
    item.kind = v.value("kind", std::string("component"));
    if (item.type == "image") {
      const std::string file = v["file"].get<std::string>();
      // Files asked for during the check come from the cache; others, such as a "!a" companion the
      // check did not ask for, go to the load function.
      item.texture = LoadPicture(
          [&](const std::string& f, const std::string& t) {
            auto found = files.find(f);
            return found != files.end() ? found->second : load(f, t);
          },
          name, file);
      // A picture that cannot be decoded does not stop the package. With the placeholder in its
      // place the texture is set for the size lines below and for whoever uses the item later.
      if (!item.texture) item.texture = render::Texture::Placeholder();
      item.width = float(item.texture->width());
      item.height = float(item.texture->height());
      if (v.contains("nineSlice")) {
        const json& b = v["nineSlice"];
        item.nineSlice = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
      }
    } else {
      Vector2 size = Pair(v, "size", {100, 100});
      item.width = size.x;
      item.height = size.y;
    }
    // The pair builds its key before its value, so the name is copied before the item is moved
    // away.
    pkg->impl_->items.emplace(item.name, std::move(item));
  }
  InstallResolver();
  // Taken before the move; the address stays the same once the registry owns the package.
  UIPackage* raw = pkg.get();
  R().packages[name] = std::move(pkg);
  return raw;
}

UIPackage* UIPackage::AddPackageFromFolder(const std::string& folder) {
  std::filesystem::path dir(folder);
  std::string name = dir.filename().string();
  // A path ending in a slash has an empty filename: "ui/shop/" gives "" first, then "shop" from
  // its parent.
  if (name.empty()) name = dir.parent_path().filename().string();
  {
    std::ifstream in(dir / "package.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Parsed without exceptions, only to find a name. A missing or broken file yields no object,
    // so the folder name stands and AddPackage reports the problem.
    auto d = json::parse(ss.str(), nullptr, false);
    if (d.is_object() && d.contains("name") && d["name"].is_string()) name = d["name"].get<std::string>();
  }
  return AddPackage(name, [dir](const std::string& file, const std::string& type) -> std::shared_ptr<Asset> {
    // Refuses names that could lead out of the folder. An absolute path would replace `dir` in the
    // join below. The ".." test looks at the whole string, so "a..b.png" is refused as well.
    if (file.find("..") != std::string::npos || std::filesystem::path(file).is_absolute()) return nullptr;
    std::ifstream in(dir / file, std::ios::binary);
    if (!in) return nullptr;
    auto a = std::make_shared<Asset>();
    std::stringstream ss;
    ss << in.rdbuf();
    a->bytes = ss.str();
    a->name = std::filesystem::path(file).stem().string();
    a->path = (dir / file).string();
    a->type = type;
    return a;
  });
}

UIPackage* UIPackage::AddPackageFromBundle(const std::string& name, const std::shared_ptr<AssetBundle>& bundle) {
  if (!bundle) {
    Debug::LogError("UI package " + name + ": no bundle");
    return nullptr;
  }
  // The lambda holds its own reference to the bundle, which keeps it alive for as long as the load
  // function exists.
  return AddPackage(name, [bundle](const std::string& file, const std::string&) -> std::shared_ptr<Asset> {
    std::string lower = file;
    // Bundle entries have lower-case names, so "Icons/Coin.PNG" is asked for as "icons/coin.png".
    // The cast is needed because tolower is undefined for negative char values.
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (!bundle->Contains(lower)) return nullptr;
    return bundle->LoadAsset(lower);
  });
}

// Nothing is loaded yet. A second source for the same name replaces the first, while a package
// already loaded from it stays as it is.
void UIPackage::RegisterSource(const std::string& name, LoadFunc load) { R().sources[name] = std::move(load); }

UIPackage* UIPackage::AddPackage(const std::string& name) {
  if (auto* p = GetByName(name)) return p;
  auto it = R().sources.find(name);
  if (it == R().sources.end()) {
    Debug::LogError("UI package " + name + ": no source registered for it");
    return nullptr;
  }
  // Hands over a copy, so the source stays registered and the package can be loaded again after
  // being removed.
  return AddPackage(name, it->second);
}

bool UIPackage::IsLoaded(const std::string& name) { return R().packages.count(name) > 0; }

UIPackage* UIPackage::GetByName(const std::string& name) {
  auto it = R().packages.find(name);
  return it == R().packages.end() ? nullptr : it->second.get();
}

// Destroys the package, so UIPackage and Item pointers handed out earlier must not be used
// afterwards. Its source, factories and hooks remain.
bool UIPackage::RemovePackage(const std::string& name) { return R().packages.erase(name) > 0; }
void UIPackage::RemoveAllPackages() { R().packages.clear(); }

std::shared_ptr<GObject> UIPackage::CreateObject(const std::string& package, const std::string& item) {
  UIPackage* pkg = GetByName(package);
  if (!pkg) {
    Debug::LogError("UI: package '" + package + "' is not loaded (creating '" + item + "')");
    return nullptr;
  }
  const Item* it = pkg->GetItem(item);
  if (!it) {
    Debug::LogError("UI: no item '" + item + "' in package '" + package + "'");
    return nullptr;
  }
  // The lookup above has shown that the key exists; operator[] on this non-const json would
  // otherwise insert a null entry.
  return Build(*pkg, *it, pkg->impl_->desc["items"][item], 0);
}

std::shared_ptr<GObject> UIPackage::CreateObjectFromURL(const std::string& url) {
  std::string pkg, item;
  if (!SplitURL(url, pkg, item)) {
    Debug::LogError("UI: malformed item URL '" + url + "' (expected \"ui://package/item\")");
    return nullptr;
  }
  return CreateObject(pkg, item);
}

// Stays silent on failure because the loader resolver and Source use it to test URLs; callers
// decide whether to log.
const UIPackage::Item* UIPackage::GetItemByURL(const std::string& url) {
  std::string pkg, item;
  if (!SplitURL(url, pkg, item)) return nullptr;
  UIPackage* p = GetByName(pkg);
  return p ? p->GetItem(item) : nullptr;
}

// Only joins the two names; neither needs to exist.
std::string UIPackage::GetItemURL(const std::string& package, const std::string& item) {
  return "ui://" + package + "/" + item;
}

void UIPackage::SetClassFactory(const std::string& url, ClassFactory make) {
  if (make) R().factories[url] = std::move(make);
  else R().factories.erase(url);
}

void UIPackage::SetConstructHook(const std::string& url, ConstructHook hook) {
  if (hook) R().hooks[url] = std::move(hook);
  else R().hooks.erase(url);
}

// Affects only nodes made from now on; those already built keep their class and whatever a hook
// did to them.
void UIPackage::ClearExtensions() {
  R().factories.clear();
  R().hooks.clear();
}

}  // namespace engine::ui
