// The API written out: language-server annotations, the Markdown reference, and what either lacks.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "engine/lua/Api.h"
#include "engine/lua/Internal.h"

namespace engine::lua {

namespace {

using detail::SplitPath;

// An unnamed parameter is written as "p" and its one-based position, so index 0 without a name
// becomes "p1". IsPlaceholder recognises exactly this form.
std::string ParamName(const ParamInfo& p, size_t i) { return p.name.empty() ? "p" + std::to_string(i + 1) : p.name; }

// A lone "p" is no placeholder, nor is "pos", but "p12" is. The cast to unsigned char is needed
// because isdigit is undefined for negative char values.
bool IsPlaceholder(std::string_view name) {
  return name.size() > 1 && name[0] == 'p' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A function type ("fun(p1: integer, p2: string): boolean", also inside "table<string, fun(...)>")
// with its placeholder parameter names replaced by `names`, in order; other types are returned
// as they are.
std::string NameCallback(const std::string& type, const std::vector<std::string>& names) {
  // Names go into the first "fun(" of the type; text before it is copied through, so
  // "table<string, fun(p1: integer)>" keeps its "table<string, " part.
  const size_t at = type.find("fun(");
  if (names.empty() || at == std::string::npos) return type;
  std::string out = type.substr(0, at + 4);
  // The opening parenthesis has already been copied, so the scan starts inside the list at depth
  // 1.
  size_t i = at + 4, index = 0;
  int depth = 1;
  bool atParam = true;
  while (i < type.size()) {
    char c = type[i];
    // A parameter starts here. With the names {"a", "b"}, "fun(p1: integer, p2: string): boolean"
    // becomes "fun(a: integer, b: string): boolean". The test for ')' lets an empty list "fun()"
    // fall through to the closing branch below.
    if (depth == 1 && atParam && c != ')') {
      size_t colon = type.find(':', i);
      if (colon == std::string::npos) break;
      std::string name = type.substr(i, colon - i);
      // A name that is no placeholder stays. The index still moves on for it, so `names` is
      // matched by position and surplus parameters keep their "pN".
      if (index < names.size() && IsPlaceholder(name)) name = names[index];
      out += name;
      ++index;
      // The colon itself is not skipped: the next round copies it as an ordinary character, now
      // that atParam is false.
      i = colon;
      atParam = false;
      continue;
    }
    // Parentheses of a nested function type raise the depth, so the commas in its parameter list
    // do not start a new outer parameter.
    if (c == '(') ++depth;
    // The end of the outer list: the rest, result type included, is appended untouched.
    if (c == ')' && --depth == 0) return out + type.substr(i);
    out += c;
    ++i;
    // The blanks after the comma are copied here, so that the next name is cut from its first
    // letter. With a blank in front, " p2" would not pass IsPlaceholder.
    if (depth == 1 && c == ',') {
      while (i < type.size() && type[i] == ' ') out += type[i++];
      atParam = true;
    }
  }
  // Reached when the list has no further colon or is never closed; what was not copied yet follows
  // unchanged.
  return out + type.substr(std::min(i, type.size()));
}

// Looks at each "fun(" in the type, nested ones too, while NameCallback fills in only the first.
// In "fun(cb: fun(p1: integer))" the outer list is fully named, and the inner one still gives
// true.
bool HasPlaceholder(const std::string& type) {
  for (size_t at = type.find("fun("); at != std::string::npos; at = type.find("fun(", at + 1)) {
    size_t i = at + 4;
    while (i < type.size()) {
      size_t colon = type.find(':', i);
      size_t close = type.find(')', i);
      // A closing parenthesis before the colon means the list is over: in "fun(): boolean" the
      // colon belongs to the result, not to a parameter.
      if (colon == std::string::npos || (close != std::string::npos && close < colon)) break;
      if (IsPlaceholder(type.substr(i, colon - i))) return true;
      size_t comma = type.find(", ", colon);
      if (comma == std::string::npos || (close != std::string::npos && close < comma)) break;
      i = comma + 2;
    }
  }
  return false;
}

// callbackNames may be shorter than the parameter list. The shared static empty vector gives such
// a parameter a valid reference to return, and NameCallback leaves the type alone when it gets no
// names.
const std::vector<std::string>& CallbackNames(const Signature& sig, size_t i) {
  static const std::vector<std::string> none;
  return i < sig.callbackNames.size() ? sig.callbackNames[i] : none;
}

// The index must be below sig.params.size(); only the callback names are checked for range.
std::string ParamType(const Api& api, const Signature& sig, size_t i) {
  return NameCallback(sig.params[i].type(api), CallbackNames(sig, i));
}

std::string PropType(const Api& api, const PropInfo& p) { return NameCallback(p.type(api), p.callbackNames); }

// Gives an empty string for a function that returns nothing, by which the callers know to leave
// the result part out. Two results and a variadic tail give "integer, string, any...".
std::string ResultList(const Api& api, const Signature& sig) {
  std::string r;
  for (auto t : sig.results) r += (r.empty() ? "" : ", ") + t(api);
  if (sig.variadicResults) r += (r.empty() ? "" : ", ") + std::string("any...");
  return r;
}

// Results are told apart by position, so each gets its own line in order and the variadic one
// comes last.
void WriteSignatureTags(std::ostream& out, const Api& api, const Signature& sig) {
  for (size_t i = 0; i < sig.params.size(); ++i)
    out << "---@param " << ParamName(sig.params[i], i) << ' ' << ParamType(api, sig, i) << '\n';
  for (auto r : sig.results) out << "---@return " << r(api) << '\n';
  if (sig.variadicResults) out << "---@return any ...\n";
}

// A non-null `self` is written out as the first parameter: "fun(self: host.A, x: integer):
// boolean". Callers pass it when the call form chosen for the function would not supply it.
std::string FunType(const Api& api, const Signature& sig, const ClassInfo* self) {
  std::string s = "fun(";
  // Either self or the first parameter can open the list, so the loop index alone cannot decide
  // about the comma.
  bool first = true;
  if (self != nullptr) {
    s += "self: " + self->luaName;
    first = false;
  }
  for (size_t i = 0; i < sig.params.size(); ++i) {
    s += (first ? "" : ", ") + ParamName(sig.params[i], i) + ": " + ParamType(api, sig, i);
    first = false;
  }
  s += ")";
  std::string r = ResultList(api, sig);
  if (!r.empty()) s += ": " + r;
  return s;
}

// Built with ParamName like the ---@param tags, because the language server ties a tag to its
// parameter by name.
std::string ParamList(const Signature& sig) {
  std::string s;
  for (size_t i = 0; i < sig.params.size(); ++i) s += (i ? ", " : "") + ParamName(sig.params[i], i);
  return s;
}

// In an overload set, signature and self are read from the first overload, while name and
// description come from the set itself. The order of the overloads therefore decides which
// signature heads the documentation.
const BoundFunction& MainOverload(const BoundFunction& fn) { return fn.overloads.empty() ? fn : *fn.overloads.front(); }

// A set that mixes static and instance overloads is written with ':' or '.' according to its first
// one.
bool IsInstance(const BoundFunction& fn) { return MainOverload(fn).self != nullptr; }

// Writes one empty function stub with its tags above it, since annotations apply to the statement
// that follows them. Further overloads become ---@overload lines of the same stub.
void WriteFunction(std::ostream& out, const Api& api, const std::string& owner, const BoundFunction& fn,
                   bool instance) {
  const BoundFunction& main = MainOverload(fn);
  if (!fn.doc.empty()) out << "--- " << fn.doc << '\n';
  WriteSignatureTags(out, api, main.sig);
  // Starts at 1 because overload 0 is `main`, already covered by the tags and the stub. Without
  // overloads the loop does not run.
  for (size_t i = 1; i < fn.overloads.size(); ++i) {
    const BoundFunction& o = *fn.overloads[i];
    bool oInstance = o.self != nullptr;
    // An instance overload listed under a '.' function needs its self spelled out; under ':' the
    // call form passes it already.
    out << "---@overload " << FunType(api, o.sig, oInstance && !instance ? o.self : nullptr) << '\n';
  }
  out << "function " << owner << (instance ? ':' : '.') << fn.name << '(' << ParamList(main.sig) << ") end\n\n";
}

// Access words come before the description, joined by a full stop: a read-only static gives
// "---@field count integer static, read-only. Number of frames". A writable instance field has no
// access words, so its description follows the type directly.
std::string FieldLine(const Api& api, const PropInfo& p, bool isStatic) {
  std::string suffix = isStatic ? (p.set ? "static" : "static, read-only") : (p.set ? "" : "read-only");
  std::string line = "---@field " + p.name + ' ' + PropType(api, p);
  if (!suffix.empty()) line += ' ' + suffix;
  if (!p.doc.empty()) line += (suffix.empty() ? " " : ". ") + p.doc;
  return line;
}

// Drops the last part and puts "host" in front: "sdk.Open" gives "host.sdk" and "Open" gives
// "host". Comparing i + 1 avoids the unsigned wrap that size() - 1 would have on an empty list.
std::string OwnerOf(const std::string& path) {
  auto parts = SplitPath(path);
  std::string owner = "host";
  for (size_t i = 0; i + 1 < parts.size(); ++i) owner += "." + parts[i];
  return owner;
}

std::string Where(const Origin& o) {
  std::string file = o.file != nullptr ? o.file : "";
  while (file.rfind("../", 0) == 0) file = file.substr(3);
  if (file.empty()) return "(unknown place)";
  return file + ":" + std::to_string(o.line);
}

// Markdown helpers.
std::string Escape(const std::string& s) {
  // A bare '|' would end a table cell, angle brackets would be read as HTML, and '*' or '_' could
  // start emphasis. Pass plain text only: escaping a second time would put another backslash
  // before each of these marks.
  std::string out;
  for (char c : s) {
    if (c == '|') out += "\\|";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '*' || c == '_') out += std::string("\\") + c;
    else out += c;
  }
  return out;
}

}  // namespace

// Both calls run before the lists are read, and a base link that is still null would be missing
// from its class line. The text is ordered as a valid Lua chunk: a table has to be assigned before
// anything is put into it.
void Api::WriteAnnotations(std::ostream& out) {
  RunRegistrars();
  ResolveBases();
  out << "---@meta\n-- The host's script API.\n\n---@class host\nhost = {}\n\n";

  std::set<std::string> classNames, tables;
  for (const auto& c : classes_) classNames.insert(c->name);
  // For "sdk.audio.Mixer" without the last part this adds "sdk" and "sdk.audio". Prefixes that are
  // classes are left out, because the class section assigns their tables itself.
  auto addPrefixes = [&](const std::string& path, bool includeLast) {
    auto parts = SplitPath(path);
    std::string cur;
    for (size_t i = 0; i + (includeLast ? 0 : 1) < parts.size(); ++i) {
      cur += (cur.empty() ? "" : ".") + parts[i];
      if (!classNames.count(cur)) tables.insert(cur);
    }
  };
  for (const auto& c : classes_) addPrefixes(c->name, false);
  for (const auto& e : enums_) addPrefixes(e.name, false);
  for (const auto& f : functions_) addPrefixes(f.path, false);
  // The set is sorted and a prefix sorts before its extensions, so "host.sdk" is assigned before
  // "host.sdk.audio".
  for (const auto& t : tables) out << "host." << t << " = {}\n";
  if (!tables.empty()) out << '\n';

  std::vector<const ClassInfo*> sorted;
  for (const auto& c : classes_) sorted.push_back(c.get());
  // Sorting makes the output independent of registration order and puts an outer class "a.B"
  // before its nested "a.B.C", whose table is stored inside it.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const ClassInfo* c : sorted) {
    if (!c->doc.empty()) out << "--- " << c->doc << '\n';
    out << "---@class " << c->luaName;
    bool firstBase = true;
    for (const auto& b : c->bases) {
      // firstBase changes only when a base is written, so a skipped first link does not turn the
      // colon into a comma.
      if (b.cls == nullptr) continue;
      out << (firstBase ? ": " : ", ") << b.cls->luaName;
      firstBase = false;
    }
    out << '\n';
    // The field lines belong to the ---@class block and must stand between it and the table
    // assignment.
    for (const auto& p : c->props) out << FieldLine(*this, *p, false) << '\n';
    for (const auto& p : c->staticProps) out << FieldLine(*this, *p, true) << '\n';
    out << c->luaName << " = {}\n\n";
    for (const auto& m : c->methods) WriteFunction(out, *this, c->luaName, *m, IsInstance(*m));
    for (const auto& s : c->statics) WriteFunction(out, *this, c->luaName, *s, false);
  }

  // Enumerations come after the classes because one may be nested in a class, and its table is
  // then stored in the class table.
  std::vector<const EnumInfo*> enums;
  for (const auto& e : enums_) enums.push_back(&e);
  std::sort(enums.begin(), enums.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const EnumInfo* e : enums) {
    if (!e->doc.empty()) out << "--- " << e->doc << '\n';
    out << "---@enum host." << e->name << "\nhost." << e->name << " = {\n";
    for (const auto& [k, v] : e->values) out << "  " << k << " = " << v << ",\n";
    out << "}\n\n";
  }

  // Functions keep their registration order and come last, when the tables they are assigned into
  // exist.
  for (const auto& f : functions_) WriteFunction(out, *this, OwnerOf(f.path), *f.fn, false);
}

// Gives one message per gap, and an empty list when nothing is lacking. Types are checked after
// the known callback names are filled in, so the messages name what would still appear as "p1" in
// the output.
std::vector<std::string> Api::MissingDocs() {
  RunRegistrars();
  ResolveBases();
  std::vector<std::string> out;
  auto checkFunction = [&](const std::string& owner, const BoundFunction& fn, const char* call) {
    const std::string full = owner + (IsInstance(fn) ? ":" : ".") + fn.name;
    const std::string at = Where(fn.origin);
    if (fn.doc.empty())
      out.push_back(full + " (" + at + "): no description; write one line after the function: ." + call + "(\"" +
                    fn.name + "\", f, \"what it does\", {\"param\", ...})");
    // A plain function is treated as a list of one, so one loop serves both cases. The pointers
    // are borrowed from fn and its overloads.
    const std::vector<const BoundFunction*> entries =
        fn.overloads.empty() ? std::vector<const BoundFunction*>{&fn} : [&] {
          std::vector<const BoundFunction*> v;
          for (const auto& o : fn.overloads) v.push_back(o.get());
          return v;
        }();
    for (const BoundFunction* e : entries) {
      for (size_t i = 0; i < e->sig.params.size(); ++i) {
        const std::string type = ParamType(*this, e->sig, i);
        // The missing name is tested first and excludes the second test, so an unnamed callback
        // parameter yields one message instead of two.
        if (e->sig.params[i].name.empty())
          out.push_back(full + " (" + at + "): parameter " + std::to_string(i + 1) + " (" + type +
                        ") has no name; list every parameter's name: {\"name\", ...}" +
                        (fn.overloads.empty() ? "" : " in its overload(f, {...})"));
        else if (HasPlaceholder(type))
          out.push_back(full + " (" + at + "): the function parameter '" + e->sig.params[i].name +
                        "' has unnamed parameters (" + type + "); name them: \"" + e->sig.params[i].name + "(a, b)\"");
      }
    }
  };
  // One member can produce two messages, for its description and for its callback parameters.
  auto checkProp = [&](const std::string& owner, const PropInfo& p) {
    const std::string full = owner + "." + p.name;
    if (p.doc.empty())
      out.push_back(full + " (" + Where(p.origin) + "): no description; write one line after the member: .Field(\"" +
                    p.name + "\", &T::member, \"what it holds\") or .Property(\"" + p.name +
                    "\", getter, setter, \"what it holds\")");
    const std::string type = PropType(*this, p);
    if (HasPlaceholder(type))
      out.push_back(full + " (" + Where(p.origin) + "): a function member with unnamed parameters (" + type +
                    "); name them after its description: .Field(\"" + p.name +
                    "\", &T::member, \"...\", {\"a\", \"b\"})");
  };
  // Classes are reported by name; enumerations and functions follow in registration order.
  std::vector<const ClassInfo*> sorted;
  for (const auto& c : classes_) sorted.push_back(c.get());
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const ClassInfo* c : sorted) {
    if (c->doc.empty())
      out.push_back(c->luaName + " (" + Where(c->origin) + "): class without a description; give it one line: " +
                    "api.Class<T>(\"" + c->name + "\", \"what it is\")");
    for (const auto& p : c->props) checkProp(c->luaName, *p);
    for (const auto& p : c->staticProps) checkProp(c->luaName, *p);
    for (const auto& m : c->methods) checkFunction(c->luaName, *m, "Method");
    for (const auto& s : c->statics) checkFunction(c->luaName, *s, "StaticMethod");
  }
  for (const auto& e : enums_)
    if (e.doc.empty())
      out.push_back("host." + e.name + " (" + Where(e.origin) + "): enumeration without a description; write: " +
                    "api.Enum<E>(\"" + e.name + "\", \"what it lists\", {{\"Name\", E::Name}, ...})");
  // These do not go through checkFunction because the advice differs: it spells the full path for
  // api.Function. An unnamed parameter and a callback with unnamed parameters share one message
  // here.
  for (const auto& f : functions_) {
    std::string owner = OwnerOf(f.path);
    if (f.fn->doc.empty())
      out.push_back(owner + "." + f.fn->name + " (" + Where(f.fn->origin) +
                    "): no description; write one line after the function: api.Function(\"" + f.path +
                    "\", f, \"what it does\", {\"param\", ...})");
    for (size_t i = 0; i < f.fn->sig.params.size(); ++i)
      if (f.fn->sig.params[i].name.empty() || HasPlaceholder(ParamType(*this, f.fn->sig, i)))
        out.push_back(owner + "." + f.fn->name + " (" + Where(f.fn->origin) + "): parameter " + std::to_string(i + 1) +
                      " has no name, or names no parameters of its function; " +
                      "list them: {\"name\", \"callback(a, b)\"}");
  }
  return out;
}

// Returns the file names relative to `dir`, index first, or an empty list when a stream failed;
// pages written before the failure stay on disk. The directory has to exist, since it is not
// created here.
std::vector<std::string> Api::WriteReference(const std::string& dir) {
  RunRegistrars();
  ResolveBases();
  namespace fs = std::filesystem;

  std::set<std::string> classNames;
  for (const auto& c : classes_) classNames.insert(c->name);
  // The namespace of a dotted name: its prefix without the classes it is nested in.
  auto namespaceOf = [&](const std::string& path) {
    // With a class "sdk.Sdk", the name "sdk.Sdk.Mode" first gives "sdk.Sdk", which is a class, and
    // then "sdk". A name without dots gives the empty namespace. The path must have at least one
    // part for pop_back.
    auto parts = SplitPath(path);
    parts.pop_back();
    while (!parts.empty()) {
      std::string joined;
      for (const auto& p : parts) joined += (joined.empty() ? "" : ".") + p;
      if (!classNames.count(joined)) return joined;
      parts.pop_back();
    }
    return std::string();
  };
  auto pageOf = [](const std::string& ns) { return (ns.empty() ? std::string("host") : "host." + ns) + ".md"; };

  // The pointers refer to elements of classes_, enums_ and functions_, which must not change while
  // the pages are being written.
  struct Page {
    std::vector<const ClassInfo*> classes;
    std::vector<const EnumInfo*> enums;
    std::vector<const FunctionInfo*> functions;
  };
  // The map keeps the namespaces sorted with the empty one first, so "host" heads the index. A
  // page comes into being with its first entry, so none is empty.
  std::map<std::string, Page> pages;
  std::map<std::string, std::string> links;  // Lua name -> page#anchor
  // All links are collected before any page is written, because a type on one page may refer to a
  // class on a later one.
  for (const auto& c : classes_) {
    std::string ns = namespaceOf(c->name);
    pages[ns].classes.push_back(c.get());
    links[c->luaName] = pageOf(ns) + "#" + c->luaName;
  }
  for (const auto& e : enums_) {
    std::string ns = namespaceOf(e.name);
    pages[ns].enums.push_back(&e);
    links["host." + e.name] = pageOf(ns) + "#host." + e.name;
  }
  for (const auto& f : functions_) pages[namespaceOf(f.path)].functions.push_back(&f);

  // A type with every known class or enumeration linked.
  auto linkTypes = [&](const std::string& type) {
    std::string out;
    size_t i = 0;
    while (i < type.size()) {
      // In "table<string, host.sdk.Sdk>" the text before "host." is escaped, the name ends at '>',
      // and the whole name is looked up in `links`. The match is at least five characters long, so
      // the loop moves forward even for an unknown name.
      size_t at = type.find("host.", i);
      if (at == std::string::npos) {
        out += Escape(type.substr(i));
        break;
      }
      out += Escape(type.substr(i, at - i));
      size_t end = at;
      while (end < type.size() &&
             (std::isalnum(static_cast<unsigned char>(type[end])) || type[end] == '_' || type[end] == '.'))
        ++end;
      std::string name = type.substr(at, end - at);
      auto it = links.find(name);
      out += it != links.end() ? "[" + name + "](" + it->second + ")" : Escape(name);
      i = end;
    }
    return out;
  };
  auto describe = [](const std::string& doc) { return doc.empty() ? std::string("(no description)") : Escape(doc); };
  // Follows the same overload rules as WriteFunction. The heading is a code span and takes its
  // text raw, while types stand in running text and go through linkTypes.
  auto writeFunction = [&](std::ostream& out, const std::string& owner, const BoundFunction& fn) {
    const BoundFunction& main = MainOverload(fn);
    const bool instance = IsInstance(fn);
    out << "#### `" << owner << (instance ? ":" : ".") << fn.name << "(" << ParamList(main.sig) << ")`\n\n"
        << describe(fn.doc) << "\n\n";
    for (size_t i = 0; i < main.sig.params.size(); ++i)
      out << "- `" << ParamName(main.sig.params[i], i) << "`: " << linkTypes(ParamType(*this, main.sig, i)) << '\n';
    std::string results = ResultList(*this, main.sig);
    if (!results.empty()) out << "- returns " << linkTypes(results) << '\n';
    for (size_t i = 1; i < fn.overloads.size(); ++i) {
      const BoundFunction& o = *fn.overloads[i];
      out << "- or " << linkTypes(FunType(*this, o.sig, o.self != nullptr && !instance ? o.self : nullptr)) << '\n';
    }
    out << '\n';
  };

  std::vector<std::string> written;
  // The index stays open through the whole loop, since each namespace adds its section just before
  // its own page is written.
  std::ofstream index(fs::path(dir) / "index.md");
  index << "# Script API reference\n\n"
        << "Everything the host gives the game scripts, under the global `host`. Instance methods are called "
           "with `:`, static ones and functions with `.`; fields read and write as fields. The same API is "
           "written as language-server annotations by `reelhost --lua-api FILE`.\n\n";
  for (const auto& [ns, page] : pages) {
    const std::string file = pageOf(ns);
    const std::string title = ns.empty() ? "host" : "host." + ns;
    index << "## [" << title << "](" << file << ")\n\n";
    // The page is const here, so the pointer lists are copied before sorting. Functions are not
    // sorted and keep their registration order.
    std::vector<const ClassInfo*> classes = page.classes;
    std::sort(classes.begin(), classes.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::vector<const EnumInfo*> enums = page.enums;
    std::sort(enums.begin(), enums.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const ClassInfo* c : classes)
      index << "- [" << c->luaName << "](" << file << "#" << c->luaName << "): " << describe(c->doc) << '\n';
    for (const EnumInfo* e : enums)
      index << "- [host." << e->name << "](" << file << "#host." << e->name << ") (enumeration): " << describe(e->doc)
            << '\n';
    for (const FunctionInfo* f : page.functions)
      index << "- `" << OwnerOf(f->path) << "." << f->fn->name << "`: " << describe(f->fn->doc) << '\n';
    index << '\n';

    std::ofstream out(fs::path(dir) / file);
    out << "# " << title << "\n\n[Index](index.md)\n\n";
    for (const ClassInfo* c : classes) {
      // The explicit anchor repeats the exact text used in `links`; an anchor that a Markdown
      // renderer derives from the heading may differ, for instance in its dots.
      out << "<a id=\"" << c->luaName << "\"></a>\n\n## " << c->luaName << "\n\n" << describe(c->doc) << "\n\n";
      std::string bases;
      for (const auto& b : c->bases)
        if (b.cls != nullptr) bases += (bases.empty() ? "" : ", ") + linkTypes(b.cls->luaName);
      if (!bases.empty()) out << "Inherits from " << bases << ".\n\n";
      if (!c->props.empty() || !c->staticProps.empty()) {
        out << "| Field | Type | Access | Description |\n|---|---|---|---|\n";
        // Static fields are shown with their class in front, as a script reads them; instance
        // fields stand alone.
        auto row = [&](const PropInfo& p, bool isStatic) {
          out << "| `" << (isStatic ? c->luaName + "." : "") << p.name << "` | " << linkTypes(PropType(*this, p))
              << " | " << (isStatic ? "static, " : "") << (p.set ? "read and write" : "read-only") << " | "
              << describe(p.doc) << " |\n";
        };
        for (const auto& p : c->props) row(*p, false);
        for (const auto& p : c->staticProps) row(*p, true);
        out << '\n';
      }
      if (!c->methods.empty() || !c->statics.empty()) out << "### Functions\n\n";
      for (const auto& m : c->methods) writeFunction(out, c->luaName, *m);
      for (const auto& s : c->statics) writeFunction(out, c->luaName, *s);
    }
    for (const EnumInfo* e : enums) {
      out << "<a id=\"host." << e->name << "\"></a>\n\n## host." << e->name << " (enumeration)\n\n"
          << describe(e->doc) << "\n\n| Name | Value |\n|---|---|\n";
      for (const auto& [k, v] : e->values) out << "| `" << k << "` | " << v << " |\n";
      out << '\n';
    }
    if (!page.functions.empty()) out << "## Functions\n\n";
    for (const FunctionInfo* f : page.functions) writeFunction(out, OwnerOf(f->path), *f->fn);
    // Stream errors stick, so this one test also covers a failed open and earlier write errors on
    // the page.
    if (!out) return {};
    written.push_back(file);
  }
  if (!index) return {};
  // The index was opened first but is listed only now, when its own stream has passed the test.
  written.insert(written.begin(), "index.md");
  return written;
}

}  // namespace engine::lua
