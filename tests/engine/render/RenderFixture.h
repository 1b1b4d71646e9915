#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/image/Texture2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"

namespace test {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Draws one list on a fresh off-screen target of w x h over a dark grey background.
inline std::shared_ptr<engine::Texture2D> RenderList(const engine::render::DrawList& list, int w, int h) {
  std::string error;
  auto r = engine::render::Renderer::CreateOffscreen(w, h, error);
  EXPECT_TRUE(r) << error;
  if (!r) return nullptr;
  r->Clear(engine::render::Color::Rgba(32, 32, 32));
  r->Draw(list);
  return r->ReadPixels();
}

// Compares a picture with <folder>/<name>.png (folder from the repository root): a channel may
// differ by `tolerance`, and at most `badPixels` pixels may differ more. On a mismatch the
// picture is written next to the test output (<build>/render-diff/<name>.png).
// REEL_UPDATE_GOLDENS=1 rewrites the goldens instead.
inline void ExpectMatchesGoldenIn(const engine::Texture2D& actual, const std::string& folder, const std::string& name,
                                  int tolerance, int badPixels) {
  const std::string golden = std::string(REEL_SOURCE_DIR) + "/" + folder + "/" + name + ".png";
  if (std::getenv("REEL_UPDATE_GOLDENS")) {
    std::ofstream(golden, std::ios::binary) << actual.EncodePng();
    return;
  }
  auto expected = engine::Texture2D::LoadImage(ReadAll(golden));
  ASSERT_TRUE(expected) << "missing golden " << golden << " (REEL_UPDATE_GOLDENS=1 writes it)";
  int bad = 0;
  if (expected->width() == actual.width() && expected->height() == actual.height()) {
    const auto& a = actual.pixels();
    const auto& e = expected->pixels();
    for (size_t i = 0; i < a.size(); i += 4) {
      for (int c = 0; c < 4; ++c) {
        if (std::abs(int(uint8_t(a[i + c])) - int(uint8_t(e[i + c]))) > tolerance) {
          ++bad;
          break;
        }
      }
    }
  } else {
    bad = actual.width() * actual.height();
  }
  if (bad > badPixels) {
    std::filesystem::create_directories(std::string(REEL_BINARY_DIR) + "/render-diff");
    std::string out = std::string(REEL_BINARY_DIR) + "/render-diff/" + name + ".png";
    std::ofstream(out, std::ios::binary) << actual.EncodePng();
    ADD_FAILURE() << name << ": " << bad << " pixels differ from " << golden << "; the picture drawn is " << out;
  }
}

// The same against tests/engine/render/golden/<name>.png.
inline void ExpectMatchesGolden(const engine::Texture2D& actual, const std::string& name, int tolerance = 6,
                                int badPixels = 0) {
  ExpectMatchesGoldenIn(actual, "tests/engine/render/golden", name, tolerance, badPixels);
}

// A 16 x 16 test picture: a red/green/blue/white quadrant pattern with a transparent centre.
inline engine::render::TexturePtr QuadrantTexture() {
  const int n = 16;
  std::string px(n * n * 4, '\0');
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t r = 255, g = 255, b = 255;
      if (x < 8 && y < 8) g = b = 0;
      if (x >= 8 && y < 8) r = b = 0;
      if (x < 8 && y >= 8) r = g = 0;
      char* p = px.data() + (y * n + x) * 4;
      p[0] = char(r), p[1] = char(g), p[2] = char(b);
      p[3] = (x >= 6 && x < 10 && y >= 6 && y < 10) ? 0 : char(255);
    }
  return std::make_shared<engine::render::Texture>(n, n, std::move(px));
}

inline uint32_t PixelAt(const engine::Texture2D& t, int x, int y) { return t.GetPixel(x, y); }

}  // namespace test
