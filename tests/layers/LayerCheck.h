#pragma once
// Checks the includes of a source tree against its layer table (docs/LAYERS.md): every
// `#include "…"` must reach the file's own row or a row it may include, directly or through the
// rows those may include; a wrapped third-party header is included only by the row wrapping it.
#include <string>
#include <vector>

namespace test::layers {

struct Row {
  std::string name;
  std::vector<std::string> folders;
  std::vector<std::string> mayInclude;  // row names, "engine_*" (every engine row) or "*"
  std::vector<std::string> wraps;       // header names; one ending in '/' or '_' is a prefix
};

// The rows of the markdown table: lines starting with "| `". Malformed rows and rows naming a
// row that is not above them are reported in problems.
std::vector<Row> ParseTable(const std::string& markdown, std::vector<std::string>& problems);

// Every include of the C/C++ files under root (hidden and build* folders skipped) that goes
// against the rows, as "file:line: what is wrong"; file paths are relative to root. Quoted
// includes are looked up beside the file, then from root, then from root/tests.
std::vector<std::string> CheckTree(const std::string& root, const std::vector<Row>& rows);

}  // namespace test::layers
