// Drawing a 720 x 1280 frame in software: 1,000 textured 64 x 64 quads and 2,000 glyphs through
// the draw list and the renderer, against a hand-written SDL loop drawing the same quads and
// glyphs, and against writing the frame's bytes once.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"

namespace {

using namespace engine::render;

// The modulus in the quad positions uses kW - 64 = 656 and kH - 64 = 1216, so a 64 x 64 quad stays
// inside the frame wherever it lands.
constexpr int kW = 720, kH = 1280, kQuads = 1000;

TexturePtr Picture() {
  std::string px(64 * 64 * 4, '\0');
  for (size_t i = 0; i < px.size(); i += 4) {
    // 251 does not divide the 256-byte row, so the red pattern shifts from row to row: the second
    // row starts at 256 % 251 = 5. Green peaks at 12 * 19 = 228, which still fits a byte.
    px[i] = char(i % 251);
    px[i + 1] = char(i % 13 * 19);
    px[i + 2] = char(200);
    px[i + 3] = char(255);
  }
  return std::make_shared<Texture>(64, 64, std::move(px));
}

// 40 lines of 50 characters: 2,000 glyphs.
std::vector<TextLayout> Texts() {
  std::vector<TextLayout> texts;
  TextStyle style;
  style.font.size = 16;
  for (int i = 0; i < 40; ++i)
    texts.push_back(TextLayout::Build("Spin and win real cash rewards, every day! 0123456", style));
  return texts;
}

// Clear comes first so that each frame starts from an empty list, and images go in before text so
// that the glyphs lie on top.
void Build(DrawList& d, const TexturePtr& pic, const std::vector<TextLayout>& texts) {
  d.Clear();
  // Quad 18 lands at x = 666 % 656 = 10, y = 954.
  for (int i = 0; i < kQuads; ++i) d.AddImage(pic, {float((i * 37) % (kW - 64)), float((i * 53) % (kH - 64)), 64, 64});
  for (size_t i = 0; i < texts.size(); ++i) d.AddText(texts[i], 4, float(i * 30), Color::Rgba(255, 255, 255));
}

void BM_DrawListBuild(benchmark::State& state) {
  auto pic = Picture();
  auto texts = Texts();
  DrawList d;
  Build(d, pic, texts);
  // Capacities are taken after one full build, so growth from empty buffers is not counted.
  size_t cv = d.vertices().capacity(), ci = d.indices().capacity(), cc = d.commands().capacity();
  int64_t regrowths = 0;
  for (auto _ : state) {
    Build(d, pic, texts);
    // Adds at most 1 a frame, even when several buffers differ from the starting capacities.
    regrowths += d.vertices().capacity() != cv || d.indices().capacity() != ci || d.commands().capacity() != cc;
    benchmark::DoNotOptimize(d.vertices().data());
  }
  state.counters["buffer_growths_per_frame"] = double(regrowths) / double(state.iterations());
  // Four vertices make a quad: 12,000 vertices would be 3,000 quads, less the 1,000 images,
  // leaving 2,000 glyphs.
  state.counters["glyphs"] = double(d.vertices().size() / 4 - kQuads);
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

// The draw list is built before the loop, so the time covers clearing and drawing alone.
void BM_RenderFrame(benchmark::State& state) {
  std::string error;
  auto r = Renderer::CreateOffscreen(kW, kH, error);
  auto pic = Picture();
  auto texts = Texts();
  DrawList d;
  Build(d, pic, texts);
  for (auto _ : state) {
    r->Clear(Color::Rgba(0, 0, 0));
    r->Draw(d);
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The same quads and glyphs drawn straight with SDL: one SDL_RenderCopyF per quad and glyph.
void BM_RenderFrameHandWrittenSdl(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  auto pic = Picture();
  auto texts = Texts();
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
  SDL_UpdateTexture(tex, nullptr, pic->pixels().data(), 64 * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Just this one page is uploaded and every glyph is copied from it, so the texts must have their
  // glyphs on the first glyph's page.
  const TexturePtr& page = texts[0].glyphs()[0].page;
  SDL_Texture* atlas =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, page->width(), page->height());
  SDL_UpdateTexture(atlas, nullptr, page->pixels().data(), page->width() * 4);
  SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kQuads; ++i) {
      SDL_FRect dst{float((i * 37) % (kW - 64)), float((i * 53) % (kH - 64)), 64, 64};
      SDL_RenderCopyF(r, tex, nullptr, &dst);
    }
    for (size_t i = 0; i < texts.size(); ++i)
      for (const PlacedGlyph& g : texts[i].glyphs()) {
        SDL_Rect src{int(g.u), int(g.v), int(g.w), int(g.h)};
        // The offsets 4 and i * 30 repeat those in Build; change them together or the two frames
        // stop being comparable.
        SDL_FRect dst{4 + g.x, float(i * 30) + g.y, g.w, g.h};
        SDL_RenderCopyF(r, atlas, &src, &dst);
      }
  }
  // Textures go before their renderer, which would free them itself, and the surface goes last
  // because the renderer draws into it.
  SDL_DestroyTexture(atlas);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderFrameHandWrittenSdl)->Unit(benchmark::kMillisecond);

// The floor: the frame's bytes written once.
void BM_RenderFrameMemsetFloor(benchmark::State& state) {
  std::vector<char> frame(size_t(kW) * kH * 4);
  for (auto _ : state) {
    std::memset(frame.data(), 0x20, frame.size());
    benchmark::DoNotOptimize(frame.data());
    // Makes the written bytes count as observed, so the memset cannot be optimised away.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderFrameMemsetFloor)->Unit(benchmark::kMillisecond);

}  // namespace
