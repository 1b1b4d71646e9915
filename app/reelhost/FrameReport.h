#pragma once
// Frame times of a run: the real time each frame's work took (Application::lastFrameSeconds),
// collected from the frame loop and written as a summary when the run ends: frames counted,
// longest frame (and the game time it ended at), 99th percentile and median, in milliseconds,
// and the five longest frames with their game times (to find what made them long).
// A playthrough narrows the window with measure_frames(true/false): the first call drops what
// was counted before it, so the figures cover the scripted part only.
#include <string>
#include <utility>
#include <vector>

namespace frames {

struct Summary {
  size_t count = 0;
  double longestMs = 0;
  double longestAt = 0;  // game seconds at the end of the longest frame
  double p99Ms = 0;
  double medianMs = 0;
  std::vector<std::pair<double, double>> slowest;  // the five longest: ms, game seconds at their end
};

// Hooks the frame loop; the summary goes to `path` at Finish.
void Start(const std::string& path);
// Frames from the next one on count (true) or not (false).
void SetMeasuring(bool on);
bool active();
// Counts the last frame, writes the file and logs the summary; false when it cannot be written.
bool Finish();
// Forgets the report (tests).
void Reset();

// Nearest-rank figures of a set of frame times in seconds.
Summary Summarize(const std::vector<double>& seconds, const std::vector<double>& endedAt);

}  // namespace frames
