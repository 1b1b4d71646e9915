/*
 * Times the frames of a run and boils them down to a few figures, all through one global report.
 * Start installs OnFrame as a frame hook; a frame is marked pending while it runs, and its time is
 * taken at the next hook, once it is known. SetMeasuring moves the window from inside a frame, and
 * Finish takes the final frame, summarizes, writes the file and resets. Summarize touches no
 * shared state, so it also works on figures from elsewhere.
 */
#include "FrameReport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace frames {
namespace {

struct Report {
  std::string path;
  int hook = 0;
  bool measuring = true;
  bool narrowed = false;  // a playthrough chose the window
  bool pending = false;   // the frame running now counts
  double pendingAt = 0;
  // The two lists grow together, one entry in each per counted frame.
  std::vector<double> seconds, endedAt;
};
Report g_report;

void Take() {
  if (!g_report.pending) return;
  g_report.seconds.push_back(engine::Application::Instance().lastFrameSeconds());
  g_report.endedAt.push_back(g_report.pendingAt);
  g_report.pending = false;
}

// Start of a frame: the frame before it has ended and its time is known.
void OnFrame() {
  Take();
  g_report.pending = g_report.measuring;
  // Noted even while not measuring, since SetMeasuring may still turn the running frame into a
  // counted one.
  g_report.pendingAt = engine::Time::unscaledTime();
}

// Nearest rank, counted from 1: for 150 values and 0.99, ceil(148.5) is 149, so sorted[148] is
// returned. The list must not be empty.
double Rank(const std::vector<double>& sorted, double fraction) {
  size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

Summary Summarize(const std::vector<double>& seconds, const std::vector<double>& endedAt) {
  Summary s;
  s.count = seconds.size();
  if (seconds.empty()) return s;
  auto worst = std::max_element(seconds.begin(), seconds.end());
  s.longestMs = *worst * 1000;
  size_t at = static_cast<size_t>(worst - seconds.begin());
  // endedAt may be shorter than seconds; the time of the longest frame then stays 0.
  if (at < endedAt.size()) s.longestAt = endedAt[at];
  // Sorting indexes instead of times keeps each time tied to its entry in endedAt.
  std::vector<size_t> order(seconds.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t keep = std::min<size_t>(5, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end(),
                    [&seconds](size_t a, size_t b) { return seconds[a] > seconds[b]; });
  for (size_t i = 0; i < keep; ++i)
    s.slowest.emplace_back(seconds[order[i]] * 1000, order[i] < endedAt.size() ? endedAt[order[i]] : 0);
  std::vector<double> sorted = seconds;
  std::sort(sorted.begin(), sorted.end());
  s.p99Ms = Rank(sorted, 0.99) * 1000;
  s.medianMs = Rank(sorted, 0.5) * 1000;
  return s;
}

void Start(const std::string& path) {
  Reset();
  g_report.path = path;
  g_report.hook = engine::Application::Instance().AddFrameHook(&OnFrame);
}

void SetMeasuring(bool on) {
  if (!g_report.narrowed) {
    g_report.seconds.clear();
    g_report.endedAt.clear();
    g_report.narrowed = true;
  }
  g_report.measuring = on;
  // OnFrame must already have run in this frame; otherwise its Take would count the frame before.
  g_report.pending = on;  // the frame running now is the first counted, or the first not
}

bool active() { return g_report.hook != 0; }

bool Finish() {
  // Without a Start there is nothing to write, which counts as success.
  if (!active()) return true;
  // No further hook comes to take the last frame.
  Take();
  Summary s = Summarize(g_report.seconds, g_report.endedAt);
  char line[256];
  std::snprintf(line, sizeof line, "frames %zu\nlongest_ms %.3f\nlongest_at_s %.3f\np99_ms %.3f\nmedian_ms %.3f\n",
                s.count, s.longestMs, s.longestAt, s.p99Ms, s.medianMs);
  std::string slowest;
  for (const auto& [ms, at] : s.slowest) {
    char part[48];
    std::snprintf(part, sizeof part, "%s%.2f@%.2f", slowest.empty() ? "" : " ", ms, at);
    slowest += part;
  }
  bool ok = true;
  {
    std::ofstream out(g_report.path, std::ios::trunc);
    out << line << "slowest_ms_at_s " << slowest << "\n";
    ok = static_cast<bool>(out);
  }
  char text[200];
  std::snprintf(text, sizeof text,
                "reelhost->frame times of %zu frames: longest %.2f ms (ended at %.2f s), 99th percentile %.2f ms, "
                "median %.2f ms",
                s.count, s.longestMs, s.longestAt, s.p99Ms, s.medianMs);
  engine::Debug::Log(std::string(text) + "; slowest (ms@s): " + slowest);
  if (!ok) engine::Debug::LogError("reelhost->cannot write the frame report " + g_report.path);
  Reset();
  return ok;
}

void Reset() {
  // The hook goes first, while its id is still known.
  if (g_report.hook != 0) engine::Application::Instance().RemoveFrameHook(g_report.hook);
  g_report = Report{};
}

}  // namespace frames
