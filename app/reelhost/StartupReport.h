#pragma once
// Start-up timestamps: the end of the first drawn frame, and of the first drawn frame in which
// each marked node (a playthrough node path: "loading_view", "hall/btnSpin") is visible. Each is
// written to the report as milliseconds since the process began running static initialisers,
// and as the steady clock's absolute nanoseconds (so that a parent that started the process can
// measure from its own start). The run ends once every mark has been seen.
#include <string>
#include <vector>

namespace startup {

struct Mark {
  std::string label;  // letters, digits and '_'
  std::string path;   // the node
};

// "LABEL=PATH"; false with `error` when it is not one.
bool ParseMark(const std::string& text, Mark& mark, std::string& error);
// Hooks the end of the frame (after the drawing); the file is written when the last mark is seen,
// or at Finish.
void Start(const std::string& path, std::vector<Mark> marks);
// Writes the file if it is not written yet, naming the marks never seen; false when it cannot be
// written or a mark was not seen.
bool Finish();
void Reset();

}  // namespace startup
