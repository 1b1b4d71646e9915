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

class Xvfb {
 public:
  explicit Xvfb(const std::string& binary) {
    display_ = ":" + std::to_string(90 + getpid() % 500);
    pid_ = fork();
    if (pid_ == 0) {
      execl(binary.c_str(), binary.c_str(), display_.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready when its socket appears.
    std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ready_ = std::filesystem::exists(socket);
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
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

TEST(Window, OpensDrawsReadsBackAndCloses) {
  std::string binary = FindXvfb();
  if (binary.empty()) GTEST_SKIP() << "no Xvfb on this machine (Debian package xvfb); the window test needs an X server";
  Xvfb x(binary);
  if (!x.ready()) GTEST_SKIP() << "Xvfb did not start on " << x.display();
  setenv("DISPLAY", x.display().c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  std::string error;
  {
    auto w = Renderer::CreateWindow("reelhost test", 200, 300, error);
    ASSERT_TRUE(w) << error;
    EXPECT_TRUE(w->isWindow());
    EXPECT_NE(w->windowId(), 0u);
    DrawList d;
    d.AddRect({0, 0, 200, 150}, Color::Rgba(255, 0, 0));
    d.AddRect({0, 150, 200, 150}, Color::Rgba(0, 0, 255));
    w->Clear(Color::Rgba(0, 0, 0));
    w->Draw(d);
    auto pixels = w->ReadPixels();
    w->Present();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->GetPixel(pixels->width() / 2, pixels->height() / 4), 0xFF0000FFu);
    EXPECT_EQ(pixels->GetPixel(pixels->width() / 2, pixels->height() * 3 / 4), 0x0000FFFFu);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
