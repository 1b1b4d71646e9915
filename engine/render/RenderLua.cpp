#include "engine/render/RenderLua.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/lua/Api.h"
#include <stdexcept>
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"

namespace engine::render {

namespace {
// Colours cross as "#RRGGBB" / "#RRGGBBAA" text; none is white.
Color ColorArg(const std::optional<std::string>& hex) {
  if (!hex) return Color{};
  auto c = Color::FromHex(*hex);
  if (!c) throw std::invalid_argument("bad colour '" + *hex + "' (expected \"#RRGGBB\" or \"#RRGGBBAA\")");
  return *c;
}

TextStyle StyleArg(std::optional<int> size, const std::optional<std::string>& color, std::optional<float> wrapWidth,
                   std::optional<int> align) {
  TextStyle style;
  style.font.size = size.value_or(24);
  style.color = ColorArg(color);
  style.wrapWidth = wrapWidth.value_or(0);
  style.align = static_cast<TextAlign>(std::clamp(align.value_or(0), 0, 2));
  return style;
}
}  // namespace

// The script-side text style: a font handle with colour and layout.
struct LuaTextStyle {
  std::string family = "sans";
  int size = 24;
  bool bold = false;
  std::string color = "#FFFFFF";
  int outline = 0;
  std::string outlineColor = "#000000";
  float lineSpacing = 0;
  TextAlign align = TextAlign::Left;
  float wrapWidth = 0;

  TextStyle ToStyle() const {
    TextStyle s;
    s.font = {family, size, bold};
    s.color = ColorArg(color);
    s.outline = outline;
    s.outlineColor = ColorArg(outlineColor);
    s.lineSpacing = lineSpacing;
    s.align = align;
    s.wrapWidth = wrapWidth;
    return s;
  }
};

void RegisterRenderLua(engine::lua::Api& api) {
  api.Enum<ScreenOrientation>("engine.ScreenOrientation", {{"Portrait", 1}, {"LandscapeLeft", 3}});
  api.Enum<TextAlign>("engine.TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}});

  api.Class<Screen>("engine.Screen")
      .StaticProperty("width", &Screen::width)
      .StaticProperty("height", &Screen::height)
      .StaticProperty("designWidth", &Screen::designWidth)
      .StaticProperty("designHeight", &Screen::designHeight)
      .StaticProperty("dpi", &Screen::dpi)
      .StaticProperty("orientation", &Screen::orientation, &Screen::SetOrientation)
      .StaticProperty("designScale", &Screen::designScale)
      .StaticMethod("SetSize", &Screen::SetSize, {"width", "height"})
      .StaticMethod("SetDesignSize", &Screen::SetDesignSize, {"width", "height"})
      .StaticMethod("ScreenToDesign", &Screen::ScreenToDesign, {"screen"})
      .StaticMethod("DesignToScreen", &Screen::DesignToScreen, {"design"})
      .StaticMethod(
          "Capture", [](const std::string& path) { RenderSystem::Get().RequestCapture(path); }, {"path"})
      .StaticMethod(
          "CaptureNow", [](const std::string& path) { return RenderSystem::Get().CaptureTo(path); }, {"path"})
      .StaticMethod("AddResizeListener", &Screen::AddResizeListener, {"listener"})
      .StaticMethod("RemoveResizeListener", &Screen::RemoveResizeListener, {"handle"});

  api.Class<Texture>("engine.Texture")
      .StaticMethod("LoadFile", &Texture::LoadFile, {"path"})
      .StaticMethod("LoadResource", &Texture::LoadResource, {"path"})
      .StaticMethod("LoadFromBundle", &Texture::LoadFromBundle, {"bundle", "name"})
      .StaticMethod(
          "Decode", [](const std::string& bytes) { return Texture::Decode(bytes, "bytes from a script"); }, {"bytes"})
      .Property("width", &Texture::width)
      .Property("height", &Texture::height)
      .Property("isPlaceholder", &Texture::isPlaceholder);

  api.Class<DrawList>("engine.DrawList")
      .Method(
          "AddRect",
          [](DrawList& d, float x, float y, float w, float h, std::optional<std::string> color) {
            d.AddRect({x, y, w, h}, ColorArg(color));
          },
          {"x", "y", "w", "h", "color"})
      .Method(
          "AddImage",
          [](DrawList& d, const std::shared_ptr<Texture>& t, float x, float y, float w, float h,
             std::optional<std::string> tint) { d.AddImage(t, {x, y, w, h}, ColorArg(tint)); },
          {"texture", "x", "y", "w", "h", "tint"})
      .Method(
          "AddNineSlice",
          [](DrawList& d, const std::shared_ptr<Texture>& t, float x, float y, float w, float h, float left, float top,
             float right, float bottom, std::optional<std::string> tint) {
            d.AddNineSlice(t, {x, y, w, h}, {left, top, right, bottom}, ColorArg(tint));
          },
          {"texture", "x", "y", "w", "h", "left", "top", "right", "bottom", "tint"})
      .Method(
          "AddText",
          [](DrawList& d, const std::string& text, float x, float y, std::optional<int> size,
             std::optional<std::string> color, std::optional<float> wrapWidth, std::optional<int> align) {
            auto style = StyleArg(size, color, wrapWidth, align);
            d.AddText(TextLayout::Build(text, style), x, y, style.color);
          },
          {"text", "x", "y", "size", "color", "wrapWidth", "align"})
      .Method(
          "AddLayout",
          [](DrawList& d, const std::shared_ptr<TextLayout>& t, float x, float y, std::optional<float> alpha) {
            if (t) d.AddText(*t, x, y, t->style().color, alpha.value_or(1));
          },
          {"layout", "x", "y", "alpha"})
      .Method(
          "PushClip", [](DrawList& d, float x, float y, float w, float h) { d.PushClip({x, y, w, h}); },
          {"x", "y", "w", "h"})
      .Method("PopClip", &DrawList::PopClip);

  api.Class<LuaTextStyle>("engine.TextStyle")
      .StaticMethod("New", [] { return std::make_shared<LuaTextStyle>(); })
      .Field("family", &LuaTextStyle::family)
      .Field("size", &LuaTextStyle::size)
      .Field("bold", &LuaTextStyle::bold)
      .Field("color", &LuaTextStyle::color)
      .Field("outline", &LuaTextStyle::outline)
      .Field("outlineColor", &LuaTextStyle::outlineColor)
      .Field("lineSpacing", &LuaTextStyle::lineSpacing)
      .Field("align", &LuaTextStyle::align)
      .Field("wrapWidth", &LuaTextStyle::wrapWidth);

  api.Class<TextLayout>("engine.Text")
      .StaticMethod(
          "Layout",
          [](const std::string& text, const std::shared_ptr<LuaTextStyle>& style) {
            return std::make_shared<TextLayout>(TextLayout::Build(text, style ? style->ToStyle() : TextStyle{}));
          },
          {"text", "style"})
      .Property("width", &TextLayout::width)
      .Property("height", &TextLayout::height)
      .Property("lineCount", &TextLayout::lineCount)
      .Method(
          "CharacterRect",
          [](const TextLayout& t, int index) {
            if (index < 1 || index > int(t.characters().size())) return std::vector<float>{};
            const RectF& r = t.characters()[size_t(index - 1)].rect;
            return std::vector<float>{r.x, r.y, r.w, r.h};
          },
          {"index"})
      .StaticMethod(
          "Measure",
          [](const std::string& text, std::optional<int> size, std::optional<float> wrapWidth) {
            auto layout = TextLayout::Build(text, StyleArg(size, std::nullopt, wrapWidth, std::nullopt));
            return Vector2{layout.width(), layout.height()};
          },
          {"text", "size", "wrapWidth"});

  api.Class<RenderSystem>("engine.Renderer")
      .StaticMethod(
          "AddLayer",
          [](int order, std::function<void(DrawList*)> build) {
            return RenderSystem::Get().AddLayer(order, [build](DrawList& d) { build(&d); });
          },
          {"order", "build"})
      .StaticMethod(
          "RemoveLayer", [](int handle) { RenderSystem::Get().RemoveLayer(handle); }, {"handle"})
      .StaticMethod(
          "SetClearColor", [](const std::string& hex) { RenderSystem::Get().SetClearColor(ColorArg(hex)); }, {"color"})
      .StaticProperty("framesDrawn", [] { return static_cast<int64_t>(RenderSystem::Get().framesDrawn()); })
      .StaticProperty("hasWindow", [] { return RenderSystem::Get().hasWindow(); });
}

}  // namespace engine::render
