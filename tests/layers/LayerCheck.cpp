/*
 * Turns a markdown layer table into rows and tests each include of a source tree against them.
 * ParseTable reads the rows from top to bottom and insists that a row names only rows above it.
 * CheckTree wraps the rows in a Table, which works out once per row everything it can reach, then
 * walks the sorted source files line by line. Each include is resolved to a real file, that file's
 * folder to a row, and the pair of rows is looked up. Problems are collected as text and do not
 * stop the walk.
 */
#include "layers/LayerCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace test::layers {
namespace {

// Text outside backticks is ignored and a cell without any gives an empty list: "`top` `top/more`"
// becomes top and top/more. The pattern needs at least one character, so no result is empty.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> out;
  static const std::regex tick("`([^`]+)`");
  for (std::sregex_iterator it(cell.begin(), cell.end(), tick), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

// rfind with position 0 is a starts-with test. The wildcard itself is excluded, so it does not
// count as an engine row.
bool IsEngine(const std::string& name) { return name.rfind("engine_", 0) == 0 && name != "engine_*"; }

// The slash after the prefix must be there: engine/base holds engine/base/sub but not
// engine/baseline.
bool InFolder(const std::string& dir, const std::string& folder) {
  return dir == folder ||
         (dir.size() > folder.size() && dir.compare(0, folder.size(), folder) == 0 && dir[folder.size()] == '/');
}

class Table {
 public:
  explicit Table(const std::vector<Row>& rows) : rows_(rows) {
    // Reach reads rows_, which the initializer has already filled in full. The table keeps its own
    // copy, and the results stay valid because no method changes the rows afterwards.
    for (size_t i = 0; i < rows_.size(); ++i) reach_.push_back(Reach(i));
  }

  // The row of a file's folder (longest folder prefix), or -1.
  int RowOf(const std::string& dir) const {
    // Folders may nest, so the longest match decides. On equal length the earlier row stays,
    // because the comparison is strict.
    int best = -1;
    size_t bestLen = 0;
    for (size_t i = 0; i < rows_.size(); ++i)
      for (auto& f : rows_[i].folders)
        if (InFolder(dir, f) && (best < 0 || f.size() > bestLen)) best = static_cast<int>(i), bestLen = f.size();
    return best;
  }

  // Reach leaves out the starting row, so includes within one row are let through by the equality
  // test.
  bool MayInclude(size_t from, size_t to) const { return from == to || reach_[from].count(to) > 0; }
  const Row& operator[](size_t i) const { return rows_[i]; }
  size_t size() const { return rows_.size(); }

  // The wrapping row of a header, or -1.
  int Wrapper(const std::string& header) const {
    for (size_t i = 0; i < rows_.size(); ++i)
      for (auto& w : rows_[i].wraps) {
        // An entry "curl/" covers curl/easy.h and all else below it, while "pcre2.h" has to match
        // the whole name. The first row that matches is the wrapper.
        bool prefix = !w.empty() && (w.back() == '/' || w.back() == '_');
        if (prefix ? header.rfind(w, 0) == 0 : header == w) return static_cast<int>(i);
      }
    return -1;
  }

  // Looks at the row's own list only: a row that merely reaches a "*" row gains no right to
  // wrapped headers.
  bool Star(size_t row) const {
    for (auto& m : rows_[row].mayInclude)
      if (m == "*") return true;
    return false;
  }

 private:
  // Follows the may-include names with a work list. If mid names low and low names engine_*, the
  // result for mid is low plus the engine rows. insert().second is true only the first time, so
  // each row is queued at most once and the loop ends even when rows name each other in a circle.
  std::set<size_t> Reach(size_t row) const {
    std::set<size_t> out;
    std::vector<size_t> todo{row};
    while (!todo.empty()) {
      size_t r = todo.back();
      todo.pop_back();
      for (auto& m : rows_[r].mayInclude) {
        for (size_t j = 0; j < rows_.size(); ++j) {
          bool named = m == "*" || (m == "engine_*" ? IsEngine(rows_[j].name) : rows_[j].name == m);
          if (named && j != row && out.insert(j).second) todo.push_back(j);
        }
      }
    }
    return out;
  }

  std::vector<Row> rows_;
  std::vector<std::set<size_t>> reach_;
};

// The rule a row's includes follow, for the messages.
std::string Rule(const Row& row) {
  std::string out;
  for (auto& m : row.mayInclude) out += (out.empty() ? "" : ", ") + m;
  return out.empty() ? "it may include no other row" : "it may include only " + out + " and what those may include";
}

bool IsSource(const fs::path& p) {
  static const std::set<std::string> exts = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"};
  return exts.count(p.extension().string()) > 0;
}

}  // namespace

std::vector<Row> ParseTable(const std::string& markdown, std::vector<std::string>& problems) {
  std::vector<Row> rows;
  // Names of the rows accepted so far. A row is added after its own checks, so naming itself is
  // reported too, and a table without problems has no cycles.
  std::set<std::string> above;
  std::istringstream in(markdown);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The heading and the dashed line have no backtick after the first bar and drop out here.
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    std::string cell;
    // Dropping the leading bar makes cells[0] the name cell. The closing bar adds no cell, so a
    // complete row has four, blank ones included.
    std::istringstream cs(line.substr(1));
    while (std::getline(cs, cell, '|')) cells.push_back(cell);
    auto names = cells.empty() ? std::vector<std::string>{} : Quoted(cells[0]);
    if (cells.size() < 4 || names.size() != 1) {
      problems.push_back("table line " + std::to_string(number) +
                         ": expected | `library` | folders | may include | wraps |");
      continue;
    }
    Row row{names[0], Quoted(cells[1]), Quoted(cells[2]), Quoted(cells[3])};
    // Unlike a malformed line, a row with one of the following problems is still kept, so later
    // rows can refer to it.
    if (above.count(row.name))
      problems.push_back("table line " + std::to_string(number) + ": `" + row.name + "` twice");
    if (row.folders.empty())
      problems.push_back("table line " + std::to_string(number) + ": `" + row.name + "` has no folder");
    for (auto& m : row.mayInclude) {
      bool known = m == "*" || m == "engine_*" || above.count(m) > 0;
      if (!known)
        problems.push_back("table line " + std::to_string(number) + ": `" + row.name + "` may include `" + m +
                           "`, which is not a row above it");
    }
    above.insert(row.name);
    rows.push_back(std::move(row));
  }
  if (rows.empty()) problems.push_back("no table rows");
  return rows;
}

std::vector<std::string> CheckTree(const std::string& rootText, const std::vector<Row>& rows) {
  std::vector<std::string> problems;
  const Table table(rows);
  const fs::path root(rootText);
  static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // Applies at every depth and to any folder whose name begins with "build". Without the call
    // below, the iterator would still descend into it.
    if (it->is_directory() && (name.rfind('.', 0) == 0 || name.rfind("build", 0) == 0)) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
  }
  // Directory iteration has no fixed order; sorting keeps the messages the same from run to run.
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    const fs::path rel = file.lexically_relative(root);
    // The generic form uses forward slashes on every platform, as the folders in the table do.
    const std::string dir = rel.parent_path().generic_string();
    const int row = table.RowOf(dir);
    if (row < 0) {
      problems.push_back(rel.generic_string() + ": its folder is in no row of the layer table");
      continue;
    }
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      auto first = line.find_first_not_of(" \t");
      // A cheap filter ahead of the regular expressions, which also passes over includes behind a
      // // comment.
      if (first == std::string::npos || line[first] != '#') continue;
      std::smatch m;
      const std::string where = rel.generic_string() + ":" + std::to_string(number) + ": ";
      if (std::regex_search(line, m, angled)) {
        int wrapper = table.Wrapper(m[1]);
        // Angled headers that no row wraps are accepted from anywhere.
        if (wrapper >= 0 && wrapper != row && !table.Star(row))
          problems.push_back(where + "includes <" + std::string(m[1]) + ">, which only `" + table[wrapper].name +
                             "` includes (it wraps that library)");
        continue;
      }
      if (!std::regex_search(line, m, quoted)) continue;
      const std::string header = m[1];
      fs::path target;
      for (const fs::path& base : {file.parent_path(), root, root / "tests"}) {
        // With an error code, a failed lookup yields false instead of throwing, and the next base
        // is tried.
        std::error_code ec;
        if (fs::is_regular_file(base / header, ec)) {
          // Resolves "..": "../Top.h" seen from top/more becomes top/Top.h, whose folder can be
          // matched. The root is made canonical as well, so that both paths share the same prefix.
          target = fs::weakly_canonical(base / header).lexically_relative(fs::weakly_canonical(root));
          break;
        }
      }
      if (target.empty()) {
        problems.push_back(where + "includes \"" + header + "\", which is not in the tree");
        continue;
      }
      const int to = table.RowOf(target.parent_path().generic_string());
      if (to < 0) {
        problems.push_back(where + "includes \"" + header + "\", whose folder is in no row of the layer table");
      } else if (!table.MayInclude(static_cast<size_t>(row), static_cast<size_t>(to))) {
        problems.push_back(where + "`" + table[row].name + "` includes \"" + header + "\" of `" + table[to].name +
                           "`; " + Rule(table[row]));
      }
    }
  }
  return problems;
}

}  // namespace test::layers
