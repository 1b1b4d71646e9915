// The schema check of a package description.
#include <nlohmann/json.hpp>
#include <algorithm>
#include <functional>
#include <set>

#include "engine/render/Color.h"
#include "engine/ui/Relations.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

namespace {
using nlohmann::json;

// A child of a type not listed here is reported and gets no further checks of its own.
const std::set<std::string> kChildTypes = {"image",  "graph",     "text", "richtext",
                                           "loader", "component", "list", "input"};
const std::set<std::string> kKinds = {"component", "button", "label", "progress"};
// The most nodes one item may make when created.
constexpr int kMaxNodes = 100000;

// The string under key, or "" when it is absent or not a string (what is wrong with it is
// reported where the key is checked).
std::string StringAt(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Collects errors instead of stopping at the first, each as "file: path: what". The checking
// methods pass over an absent key, so they suit optional keys; a required key is tested by the
// caller.
struct Checker {
  std::string file;
  std::vector<std::string> errors;
  void Error(const std::string& path, const std::string& what) { errors.push_back(file + ": " + path + ": " + what); }

  // The array must hold exactly n numbers. With positive set, zero fails as well: a designSize of
  // [1280, 0] is reported. The tests short-circuit, so an element is converted to double only once
  // it is known to be a number.
  void Numbers(const json& o, const std::string& key, size_t n, const std::string& path, bool positive = false) {
    if (!o.contains(key)) return;
    const json& v = o[key];
    bool ok = v.is_array() && v.size() == n;
    if (ok)
      for (const auto& e : v) ok = ok && e.is_number() && (!positive || e.get<double>() > 0);
    if (!ok)
      Error(path + "." + key, "expected an array of " + std::to_string(n) + (positive ? " positive" : "") + " numbers");
  }
  // Takes one of json's own type predicates as a member pointer, so one method serves strings,
  // booleans, numbers and integers.
  void Kind(const json& o, const std::string& key, bool (json::*is)() const, const char* what,
            const std::string& path) {
    if (o.contains(key) && !(o[key].*is)()) Error(path + "." + key, std::string("expected ") + what);
  }
  void Colour(const json& o, const std::string& key, const std::string& path) {
    if (!o.contains(key)) return;
    if (!o[key].is_string() || !render::Color::FromHex(o[key].get<std::string>()))
      Error(path + "." + key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  }
};
}  // namespace

// Returns an empty list when the description passes. The work runs in stages: parse and catch
// repeated keys, walk the items and their children, look for components nested in a cycle, then
// count the nodes each item would create. The walk goes on after most errors so that one run
// reports many, but the count runs only if nothing was reported before it.
std::vector<std::string> UIPackage::Check(const std::string& text,
                                          const std::function<bool(const std::string&)>& hasFile,
                                          const std::string& fileName) {
  Checker c{fileName, {}};
  // Item names are the keys of "items": a key given twice would silently replace the first item.
  std::string topKey;
  std::set<std::string> itemKeys;
  std::vector<std::string> duplicateItems;
  // Repeated keys must be caught during parsing, because the finished object holds one value per
  // key. Keys of the top object arrive at depth 1 and keys of an object inside it at depth 2. In
  // {"items": {"a": {}, "a": {}}}, "items" sets topKey, the first "a" is inserted, and the second
  // fails to insert and is recorded. Returning true keeps the parsed value.
  json::parser_callback_t keys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event != json::parse_event_t::key || !parsed.is_string()) return true;
    if (depth == 1) topKey = parsed.get<std::string>();
    else if (depth == 2 && topKey == "items" && !itemKeys.insert(parsed.get<std::string>()).second)
      duplicateItems.push_back(parsed.get<std::string>());
    return true;
  };
  // The last argument turns exceptions off, so a syntax error gives a discarded value, tested
  // next.
  json doc = json::parse(text, keys, false);
  if (doc.is_discarded()) {
    c.Error("$", "not valid JSON");
    return c.errors;
  }
  for (const auto& d : duplicateItems) c.Error("$.items." + d, "duplicate item name '" + d + "'");
  if (!doc.is_object()) {
    c.Error("$", "expected an object");
    return c.errors;
  }
  // Stays empty when the name is absent or not a string; item URLs are then looked up here
  // whatever package they name.
  std::string pkg = StringAt(doc, "name");
  c.Kind(doc, "name", &json::is_string, "a string", "$");
  c.Numbers(doc, "designSize", 2, "$", true);
  // Everything after this walks the items, so there is nothing more to check without them.
  if (!doc.contains("items") || !doc["items"].is_object() || doc["items"].empty()) {
    c.Error("$.items", "expected an object of items");
    return c.errors;
  }
  const json& items = doc["items"];
  // Item references: a name of this package or "ui://package/item" (other packages are checked
  // when they load).
  auto local = [&](const std::string& ref) -> std::string {
    static const std::string kScheme = "ui://";
    if (ref.rfind(kScheme, 0) != 0) return ref;
    std::string rest = ref.substr(kScheme.size());
    size_t slash = rest.find('/');
    if (slash == std::string::npos) return "\x01";                // malformed
    if (!pkg.empty() && rest.substr(0, slash) != pkg) return "";  // another package
    return rest.substr(slash + 1);
  };
  // Filled during the walk, and only with names found in this package, then read by the cycle
  // search. List items are entered too.
  std::map<std::string, std::set<std::string>> nests;  // component → components it holds
  for (auto it = items.begin(); it != items.end(); ++it) {
    const std::string path = "$.items." + it.key();
    const json& item = it.value();
    if (it.key().empty() || it.key().find('/') != std::string::npos)
      c.Error(path, "item names are non-empty and hold no '/'");
    if (!item.is_object()) {
      c.Error(path, "expected an object");
      continue;
    }
    std::string type = StringAt(item, "type");
    // An image needs a picture that hasFile confirms; nineSlice is optional. The component checks
    // below do not apply to it.
    if (type == "image") {
      if (!item.contains("file") || !item["file"].is_string())
        c.Error(path + ".file", "expected the picture's file name");
      else if (!hasFile(item["file"].get<std::string>()))
        c.Error(path + ".file", "missing picture '" + item["file"].get<std::string>() + "'");
      c.Numbers(item, "nineSlice", 4, path);
      continue;
    }
    if (type != "component") {
      c.Error(path + ".type", "expected \"image\" or \"component\"");
      continue;
    }
    if (item.contains("kind") && (!item["kind"].is_string() || !kKinds.count(item["kind"].get<std::string>())))
      c.Error(path + ".kind", "expected \"component\", \"button\", \"label\" or \"progress\"");
    // Unlike designSize, this size may hold zero or negative numbers.
    c.Numbers(item, "size", 2, path);
    c.Kind(item, "opaque", &json::is_boolean, "true or false", path);
    c.Kind(item, "clip", &json::is_boolean, "true or false", path);
    c.Kind(item, "reverseMask", &json::is_boolean, "true or false", path);
    // The mask is matched against the names of the item's own children, so a mask on an item
    // without children is reported.
    if (item.contains("mask")) {
      bool found = false;
      for (const auto& ch : item.value("children", json::array()))
        found =
            found || (ch.is_object() && item["mask"].is_string() && ch.value("name", std::string()) == item["mask"]);
      if (!found) c.Error(path + ".mask", "expected the name of a child");
    }
    // Controllers: name → page names.
    std::map<std::string, std::set<std::string>> controllers;
    if (item.contains("controllers")) {
      if (!item["controllers"].is_array()) c.Error(path + ".controllers", "expected an array");
      const json& ctls = item["controllers"].is_array() ? item["controllers"] : json::array();
      for (size_t i = 0; i < ctls.size(); ++i) {
        const std::string kp = path + ".controllers[" + std::to_string(i) + "]";
        const json& k = ctls[i];
        if (!k.is_object() || !k.contains("name") || !k["name"].is_string()) {
          c.Error(kp + ".name", "expected the controller's name");
          continue;
        }
        std::string kn = k["name"].get<std::string>();
        if (controllers.count(kn)) c.Error(kp + ".name", "duplicate controller '" + kn + "'");
        // The entry is made before the pages are checked, so a gear naming this controller still
        // finds it when its pages are wrong. A duplicate controller shares the first one's set,
        // and a page name they have in common is reported as a duplicate too.
        auto& pages = controllers[kn];
        if (!k.contains("pages") || !k["pages"].is_array() || k["pages"].empty()) {
          c.Error(kp + ".pages", "expected an array of page names");
          continue;
        }
        for (const auto& p : k["pages"]) {
          if (!p.is_string()) {
            c.Error(kp + ".pages", "expected an array of page names");
            break;
          }
          if (!pages.insert(p.get<std::string>()).second)
            c.Error(kp + ".pages", "duplicate page '" + p.get<std::string>() + "'");
        }
        // The index counts from 0, so three pages allow 0 to 2. The sign is tested before the
        // conversion to size_t, where a negative number would turn into a huge one.
        if (k.contains("selected") && (!k["selected"].is_number_integer() || k["selected"].get<int>() < 0 ||
                                       k["selected"].get<size_t>() >= k["pages"].size()))
          c.Error(kp + ".selected", "expected a page index");
      }
    }
    if (!item.contains("children")) continue;
    if (!item["children"].is_array()) {
      c.Error(path + ".children", "expected an array");
      continue;
    }
    const json& children = item["children"];
    // Children are looked up by name (the first match), so a second child of a name is unreachable.
    std::map<std::string, size_t> childNames;
    for (size_t i = 0; i < children.size(); ++i) {
      if (!children[i].is_object() || !children[i].contains("name") || !children[i]["name"].is_string()) continue;
      std::string cn = children[i]["name"].get<std::string>();
      if (cn.empty()) continue;
      // emplace keeps the first child's index when the name is taken. If children 0 and 2 are both
      // "bg", the error sits on children[2] and points back to children[0]. Children without a
      // name, or with an empty one, may repeat.
      auto [at, fresh] = childNames.emplace(cn, i);
      if (!fresh)
        c.Error(path + ".children[" + std::to_string(i) + "].name",
                "duplicate child name '" + cn + "' (also children[" + std::to_string(at->second) + "])");
    }
    for (size_t i = 0; i < children.size(); ++i) {
      const std::string cp = path + ".children[" + std::to_string(i) + "]";
      const json& ch = children[i];
      if (!ch.is_object()) {
        c.Error(cp, "expected an object");
        continue;
      }
      // A missing or non-string type reads as "", which is not in the set, so it is reported here
      // as well.
      std::string ct = StringAt(ch, "type");
      if (!kChildTypes.count(ct)) {
        c.Error(cp + ".type", "expected one of image, graph, text, richtext, input, loader, component, list");
        continue;
      }
      // These keys are checked on a child of any type, even where that type has no use for them.
      c.Kind(ch, "name", &json::is_string, "a string", cp);
      for (const char* k : {"xy", "size", "scale", "pivot", "shadow"}) c.Numbers(ch, k, 2, cp);
      for (const char* k :
           {"rotation", "alpha", "fontSize", "lineSize", "value", "max", "lineGap", "columnGap", "outline"})
        c.Kind(ch, k, &json::is_number, "a number", cp);
      for (const char* k : {"prompt"}) c.Kind(ch, k, &json::is_string, "a string", cp);
      c.Colour(ch, "promptColor", cp);
      for (const char* k : {"columns", "numItems", "maxLength"})
        c.Kind(ch, k, &json::is_number_integer, "an integer", cp);
      if (ch.contains("relations")) {
        if (!ch.contains("name")) c.Error(cp + ".relations", "a node with relations needs a name");
        const json& rels = ch["relations"];
        if (!rels.is_array()) c.Error(cp + ".relations", "expected an array");
        // The array test in the condition skips the loop when relations has just been reported as
        // something else.
        for (size_t r = 0; rels.is_array() && r < rels.size(); ++r) {
          const std::string rp = cp + ".relations[" + std::to_string(r) + "]";
          const json& rel = rels[r];
          if (!rel.is_object() || !rel.contains("types") || !rel["types"].is_array()) {
            c.Error(rp + ".types", "expected an array of relation names");
            continue;
          }
          for (const auto& t : rel["types"]) {
            // Only the answer matters and rt is dropped. Asking the lookup itself keeps the
            // accepted names the same as those known when relations are set up.
            RelationType rt;
            if (!t.is_string() || !RelationTypeByName(t.get<std::string>(), rt))
              c.Error(rp + ".types", "unknown relation " + t.dump());
          }
          c.Kind(rel, "target", &json::is_string, "a sibling's name", rp);
          std::string target = StringAt(rel, "target");
          // An absent target needs no sibling. One that is not a string also reads as "", so it
          // gets the type error above and not a second one here.
          bool found = target.empty();
          for (const auto& other : children) found = found || (other.is_object() && StringAt(other, "name") == target);
          if (!found) c.Error(rp + ".target", "no sibling named '" + target + "'");
        }
      }
      if (ct == "list") {
        static const std::set<std::string> kLayouts = {"column", "row", "flow", "grid"};
        if (ch.contains("layout") && (!ch["layout"].is_string() || !kLayouts.count(ch["layout"].get<std::string>())))
          c.Error(cp + ".layout", "expected \"column\", \"row\", \"flow\" or \"grid\"");
        if (ch.contains("defaultItem")) {
          // A value that is not a string becomes "", so the test below reports it together with an
          // empty reference and a malformed URL.
          std::string ref = ch["defaultItem"].is_string() ? ch["defaultItem"].get<std::string>() : "";
          std::string name = local(ref);
          if (name == "\x01" || ref.empty())
            c.Error(cp + ".defaultItem", "expected an item name or \"ui://package/item\"");
          else if (!name.empty() && !items.contains(name)) c.Error(cp + ".defaultItem", "unknown item '" + ref + "'");
          else if (!name.empty()) nests[it.key()].insert(name);
        }
      }
      for (const char* k :
           {"anchor", "visible", "touchable", "grayed", "singleLine", "vars", "virtual", "scroll", "scrollBar"})
        c.Kind(ch, k, &json::is_boolean, "true or false", cp);
      for (const char* k : {"color", "lineColor", "outlineColor", "shadowColor"}) c.Colour(ch, k, cp);
      // A graph's fill is a colour; a loader's is how the picture fits.
      if (ch.value("type", std::string()) != "loader") c.Colour(ch, "fill", cp);
      else if (ch.contains("fill") &&
               !(ch["fill"].is_string() && (ch["fill"] == "none" || ch["fill"] == "scale" || ch["fill"] == "stretch")))
        c.Error(cp + ".fill", "expected \"none\", \"scale\" or \"stretch\"");
      for (const char* k : {"text", "url", "title", "icon", "placeholder"})
        c.Kind(ch, k, &json::is_string, "a string", cp);
      if (ch.contains("sortingOrder") && !ch["sortingOrder"].is_number_integer())
        c.Error(cp + ".sortingOrder", "expected an integer");
      if (ch.contains("gears")) {
        static const std::set<std::string> kGears = {"display", "xy", "size", "text", "icon", "color"};
        const json& gears = ch["gears"];
        if (!gears.is_object()) c.Error(cp + ".gears", "expected an object");
        for (auto g = gears.begin(); gears.is_object() && g != gears.end(); ++g) {
          const std::string gp = cp + ".gears." + g.key();
          if (!kGears.count(g.key())) {
            c.Error(gp, "unknown gear (expected display, xy, size, text, icon or color)");
            continue;
          }
          const json& gv = g.value();
          std::string kn = gv.is_object() ? StringAt(gv, "controller") : "";
          // The map is built anew for each item, so a gear can follow only a controller of the
          // component that holds it.
          auto k = controllers.find(kn);
          if (k == controllers.end()) {
            c.Error(gp + ".controller", "unknown controller '" + kn + "'");
            continue;
          }
          // A display gear lists the pages it refers to and has no values, so it is finished here.
          // The other gears map page names to values.
          if (g.key() == "display") {
            if (!gv.contains("pages") || !gv["pages"].is_array())
              c.Error(gp + ".pages", "expected an array of page names");
            for (const auto& p : gv.value("pages", json::array()))
              if (!p.is_string() || !k->second.count(p.get<std::string>()))
                c.Error(gp + ".pages", "unknown page " + p.dump() + " of controller '" + kn + "'");
            continue;
          }
          if (!gv.contains("values") || !gv["values"].is_object()) {
            c.Error(gp + ".values", "expected an object of values by page name");
            continue;
          }
          // Pages without a value are accepted; only the entries present are checked, against the
          // page names and against the form the gear needs. For xy, [10, 20] passes and [10] does
          // not.
          for (auto v = gv["values"].begin(); v != gv["values"].end(); ++v) {
            const std::string vp = gp + ".values." + v.key();
            if (!k->second.count(v.key())) c.Error(vp, "unknown page '" + v.key() + "' of controller '" + kn + "'");
            const json& x = v.value();
            bool pair = x.is_array() && x.size() == 2 && x[0].is_number() && x[1].is_number();
            if ((g.key() == "xy" || g.key() == "size") && !pair) c.Error(vp, "expected an array of 2 numbers");
            if ((g.key() == "text" || g.key() == "icon") && !x.is_string()) c.Error(vp, "expected a string");
            if (g.key() == "color" && (!x.is_string() || !render::Color::FromHex(x.get<std::string>())))
              c.Error(vp, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
          }
        }
      }
      if (ct == "image" || ct == "component") {
        if (!ch.contains("src") || !ch["src"].is_string()) {
          c.Error(cp + ".src", "expected the item it shows");
          continue;
        }
        std::string ref = ch["src"].get<std::string>();
        std::string name = local(ref);
        if (name == "\x01") {
          c.Error(cp + ".src", "malformed item URL '" + ref + "' (expected \"ui://package/item\")");
        } else if (!name.empty()) {
          // The order matters: the item must exist before its type is compared, and only a
          // component of the right type becomes an edge for the cycle search. An image holds
          // nothing, so it adds none.
          if (!items.contains(name)) c.Error(cp + ".src", "unknown item '" + ref + "'");
          else if (items[name].is_object() && StringAt(items[name], "type") != (ct == "image" ? "image" : "component"))
            c.Error(cp + ".src", "'" + ref + "' is not " + (ct == "image" ? "an image" : "a component") + " item");
          else if (ct == "component") nests[it.key()].insert(name);
        }
      }
    }
  }
  // Components holding themselves, directly or through others.
  std::map<std::string, int> state;  // 1 visiting, 2 done
  // Depth-first search in which meeting an item still marked 1 means the path has come back to
  // itself. If a holds b and b holds a, visiting a, then b, then a again reports "a > b > a". The
  // trail starts where the search began, so it may show items that lead into the loop. True tells
  // the caller to skip its remaining children; the caller itself still ends as done and answers
  // false.
  std::function<bool(const std::string&, std::vector<std::string>&)> visit = [&](const std::string& n,
                                                                                 std::vector<std::string>& trail) {
    if (state[n] == 2) return false;
    if (state[n] == 1) {
      std::string loop;
      for (auto& t : trail) loop += t + " > ";
      c.Error("$.items." + n, "components nest in a cycle: " + loop + n);
      return true;
    }
    state[n] = 1;
    trail.push_back(n);
    for (auto& m : nests[n])
      if (visit(m, trail)) break;
    trail.pop_back();
    state[n] = 2;
    return false;
  };
  // nests[n] inside visit may add entries during this loop. That is allowed because inserting into
  // a std::map leaves its iterators and references valid.
  for (auto& [n, _] : nests) {
    std::vector<std::string> trail;
    visit(n, trail);
  }
  // The count below relies on this return. It recurses with no guard against cycles and reads
  // values such as virtual without testing their type, so it must run only on a description that
  // passed everything above.
  if (!c.errors.empty()) return c.errors;
  // The nodes creating an item makes (itself, its children, the components it nests and the items
  // of its lists that are not virtual; an item of another package counts as one), bounded so that
  // a small description cannot make the factory build without end.
  std::map<std::string, double> made;
  // Each item is counted once and remembered, so components shared by many parents do not multiply
  // the work. The totals are doubles because nested lists multiply and could pass the range of an
  // integer.
  std::function<double(const std::string&)> count = [&](const std::string& n) -> double {
    if (auto m = made.find(n); m != made.end()) return m->second;
    auto it = items.find(n);
    double total = 1;
    if (it != items.end() && it->is_object() && it->contains("children")) {
      for (const json& ch : (*it)["children"]) {
        const std::string ct = StringAt(ch, "type");
        const std::string ref = ct == "component" ? local(StringAt(ch, "src"))
                                : ct == "list"    ? local(StringAt(ch, "defaultItem"))
                                                  : "";
        // An item of another package, or a list without a default item, counts as one node.
        const double inner = ref.empty() ? 1 : count(ref);
        if (ct == "component") {
          total += inner;
        } else if (ct == "list" && !(ch.contains("virtual") && ch["virtual"].get<bool>())) {
          // One for the list itself plus its items: 50 items of 4 nodes each make 1 + 50 * 4 =
          // 201. A negative numItems counts as zero. A virtual list takes the branch below and
          // counts as one.
          total += 1 + std::max(0.0, ch.value("numItems", json(0)).get<double>()) * inner;
        } else {
          total += 1;
        }
      }
    }
    return made[n] = total;
  };
  // Each item is held to the limit on its own; the totals are not added up over the package.
  // Exactly kMaxNodes is still accepted.
  for (auto it = items.begin(); it != items.end(); ++it) {
    const double n = count(it.key());
    if (n > kMaxNodes)
      c.Error("$.items." + it.key(), "creates " + std::to_string(uint64_t(std::min(n, 1e18))) + " nodes (at most " +
                                         std::to_string(kMaxNodes) + ")");
  }
  return c.errors;
}

}  // namespace engine::ui
