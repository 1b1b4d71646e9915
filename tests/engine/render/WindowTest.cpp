// A real window on an X server (Xvfb started for the test).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/image/Texture2D.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine::render;

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

// Owns an X server process: the constructor starts it and waits until it can be used, the
// destructor stops it. Check ready() before connecting.
class Xvfb {
 public:
  explicit Xvfb(const std::string& binary) {
    // The process id spreads parallel test runs over displays :90 to :589; pid 1234 gives 90 +
    // 234, so :324.
    display_ = ":" + std::to_string(90 + getpid() % 500);
    pid_ = fork();
    if (pid_ == 0) {
      execl(binary.c_str(), binary.c_str(), display_.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit ends the forked copy without running the parent's
      // exit handlers.
      _exit(127);
    }
    // Ready when its socket appears.
    std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    // Waits at most 200 * 20 ms, about 4 seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ready_ = std::filesystem::exists(socket);
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child so that it doesn't stay behind as a zombie.
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  bool ready_ = false;
};

// The window's work, in a child process (the X and GL libraries keep process-wide state of
// their own); "ok" or what went wrong.
std::string WindowCheck() {
  std::string error;
  auto w = Renderer::CreateWindow("reelhost test", 200, 300, error);
  if (!w) return "no window: " + error;
  if (!w->isWindow() || w->windowId() == 0) return "not a window";
  DrawList d;
  d.AddRect({0, 0, 200, 150}, Color::Rgba(255, 0, 0));
  d.AddRect({0, 150, 200, 150}, Color::Rgba(0, 0, 255));
  w->Clear(Color::Rgba(0, 0, 0));
  w->Draw(d);
  // Read before Present, because GL leaves the back buffer's content undefined after a swap.
  auto pixels = w->ReadPixels();
  w->Present();
  if (!pixels) return "no pixels read back";
  // Sampling at fractions of the real picture size, in the middle of each half, holds even if the
  // drawable isn't 200 x 300.
  uint32_t top = pixels->GetPixel(pixels->width() / 2, pixels->height() / 4);
  uint32_t bottom = pixels->GetPixel(pixels->width() / 2, pixels->height() * 3 / 4);
  if (top != 0xFF0000FFu || bottom != 0x0000FFFFu) return "wrong pixels read back";
  // The window must go before the video subsystem it lives on is shut down.
  w.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return "ok";
}

TEST(Window, OpensDrawsReadsBackAndCloses) {
  std::string binary = FindXvfb();
  // xvfb is in the Makefile's package list: `make test` installs it.
  ASSERT_FALSE(binary.empty()) << "no Xvfb on this machine (Debian package xvfb); the window test needs an X server";
  Xvfb x(binary);
  ASSERT_TRUE(x.ready()) << "Xvfb did not start on " << x.display();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    setenv("DISPLAY", x.display().c_str(), 1);
    // A driver forced by the environment would keep SDL from choosing the X server.
    unsetenv("SDL_VIDEODRIVER");
    std::string result = WindowCheck();
    ssize_t n = write(fds[1], result.data(), result.size());
    // _exit keeps the child from returning into the test runner and from running ~Xvfb, which
    // would stop the server the parent owns.
    _exit(n == ssize_t(result.size()) ? 0 : 1);
  }
  // While the parent holds its own write end open, read never reports end of file and the loop
  // below would hang.
  close(fds[1]);
  std::string result;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) result.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(result, "ok");
}

}  // namespace
