#pragma once
// The benchmarks that measure the real game run the runner (build/app/reelhost) as a child
// process in a temp folder of their own, and read the reports it writes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// A fresh folder under the system temp folder, removed with its contents at destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  bool ok() const { return !path_.empty(); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string BinaryDir() { return REEL_BINARY_DIR; }
inline std::string SourceDir() { return REEL_SOURCE_DIR; }

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// "key value" lines (the runner's reports).
inline std::map<std::string, std::string> ReadReport(const std::string& path) {
  std::map<std::string, std::string> values;
  std::istringstream in(ReadText(path));
  std::string key, value;
  while (in >> key && std::getline(in >> std::ws, value)) values[key] = value;
  return values;
}

struct ChildRun {
  int code = -1;
  std::chrono::steady_clock::time_point spawned;  // just before the process was made
  double seconds = 0;                             // until it ended
};

// Runs `program` with `args`; stdout and stderr go to `logFile`.
inline ChildRun RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& logFile) {
  ChildRun run;
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  run.spawned = std::chrono::steady_clock::now();
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.spawned).count();
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The runner with the demo's settings file, quiet except for the figures it logs.
inline ChildRun RunReelhost(const std::vector<std::string>& args, const std::string& logFile) {
  return RunChild(BinaryDir() + "/app/reelhost", args, logFile);
}

}  // namespace bench
