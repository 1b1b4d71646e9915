/*
 * Records when the first frame was drawn and when each marked node was first visible in a drawn
 * frame, and writes the times to one file. Start installs OnFrameEnd, which stamps what has newly
 * appeared and, once nothing is outstanding, writes the report and quits the application. Finish
 * writes what is known if the run ended sooner. They share g_report: a hook of 0 means not
 * started, and written keeps the file from being produced twice.
 */
#include "StartupReport.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

#include "PlaythroughNodes.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/render/RenderSystem.h"

namespace startup {
namespace {

using Clock = std::chrono::steady_clock;
// As early as this program can tell: static initialisation, before main.
const Clock::time_point kProcessStart = Clock::now();

struct Seen {
  Mark mark;
  std::optional<Clock::time_point> at;
};

struct Report {
  std::string path;
  int hook = 0;
  uint64_t drawn = 0;
  std::optional<Clock::time_point> firstFrame;
  std::vector<Seen> marks;
  bool written = false;
};
Report g_report;

double MsSinceStart(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - kProcessStart).count();
}

void Line(std::ofstream& out, const std::string& label, Clock::time_point t) {
  char text[160];
  std::snprintf(
      text, sizeof text, "%s_ms %.3f\n%s_steady_ns %lld\n", label.c_str(), MsSinceStart(t), label.c_str(),
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count()));
  out << text;
}

bool Write() {
  // Set before the file is opened, so a failed attempt is not repeated by a later frame or by
  // Finish.
  g_report.written = true;
  std::ofstream out(g_report.path, std::ios::trunc);
  bool all = g_report.firstFrame.has_value();
  if (g_report.firstFrame) Line(out, "first_frame", *g_report.firstFrame);
  std::string summary = "reelhost->start-up:";
  char part[96];
  if (g_report.firstFrame) {
    std::snprintf(part, sizeof part, " first frame drawn at %.1f ms", MsSinceStart(*g_report.firstFrame));
    summary += part;
  }
  for (const Seen& s : g_report.marks) {
    if (s.at) {
      Line(out, s.mark.label, *s.at);
      std::snprintf(part, sizeof part, ", %s at %.1f ms", s.mark.label.c_str(), MsSinceStart(*s.at));
      summary += part;
    } else {
      out << s.mark.label << "_missing " << s.mark.path << "\n";
      summary += ", " + s.mark.label + " (" + s.mark.path + ") never drawn";
      all = false;
    }
  }
  engine::Debug::Log(summary + " (since the process started)");
  // Tested after the last line, so it catches a file that never opened as well as a write that
  // failed.
  if (!out) {
    engine::Debug::LogError("reelhost->cannot write the start-up report " + g_report.path);
    return false;
  }
  return all;
}

// End of a frame, after the drawing: a frame counts only when it was drawn.
void OnFrameEnd() {
  if (g_report.written) return;
  uint64_t drawn = engine::render::RenderSystem::Get().framesDrawn();
  // An unchanged counter means this frame was not drawn, so nothing new can have become visible.
  if (drawn == g_report.drawn) return;
  g_report.drawn = drawn;
  const auto now = Clock::now();
  if (!g_report.firstFrame) g_report.firstFrame = now;
  // Without marks this stays true, and the run ends after its first drawn frame.
  bool all = true;
  for (Seen& s : g_report.marks) {
    if (!s.at) {
      std::string why;
      if (FindVisibleNode(s.mark.path, why)) s.at = now;
    }
    all = all && s.at.has_value();
  }
  if (all) {
    Write();
    engine::Application::Instance().Quit(0);
  }
}

}  // namespace

bool ParseMark(const std::string& text, Mark& mark, std::string& error) {
  // The first '=' splits the text, so a node path may contain more of them: "a=b=c" gives label
  // "a" and path "b=c".
  size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
    error = "expects LABEL=NODE, got '" + text + "'";
    return false;
  }
  for (size_t i = 0; i < eq; ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '_') {
      error = "a label is letters, digits and '_', got '" + text.substr(0, eq) + "'";
      return false;
    }
  mark = Mark{text.substr(0, eq), text.substr(eq + 1)};
  return true;
}

void Start(const std::string& path, std::vector<Mark> marks) {
  Reset();
  g_report.path = path;
  for (Mark& m : marks) g_report.marks.push_back(Seen{std::move(m), std::nullopt});
  // Frames drawn before Start are taken as the baseline and do not count as the first.
  g_report.drawn = engine::render::RenderSystem::Get().framesDrawn();
  g_report.hook = engine::Application::Instance().AddFrameEndHook(&OnFrameEnd);
}

bool Finish() {
  if (g_report.hook == 0) return true;
  bool ok = g_report.written ? true : Write();
  Reset();
  return ok;
}

void Reset() {
  // Must precede the assignment below, which would lose the number needed to remove the hook.
  if (g_report.hook != 0) engine::Application::Instance().RemoveFrameEndHook(g_report.hook);
  g_report = Report{};
}

}  // namespace startup
