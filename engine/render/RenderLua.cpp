/*
 * Registers the rendering types with the Lua API and converts script arguments to what the C++
 * side takes: missing optional arguments become defaults, colour text becomes a Color, loose
 * numbers become a rectangle. Text has two routes. AddText and Measure build a TextStyle from
 * loose arguments and lay the text out on each call; otherwise a script fills a style object, lays
 * out a text once with it and draws the result with AddLayout. Drawing happens inside the build
 * functions handed to AddLayer, each called with a draw list owned by RenderSystem.
 */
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
Color ColorArg(const std::optional<std::string>& hex) { return hex ? Color::FromHexArg(*hex) : Color{}; }

// Turns the loose arguments of AddText and Measure into a style. Both calls go through here, so
// equal size and wrapWidth arguments give the same layout input whether the text is measured or
// drawn; a default changed here changes both together.
TextStyle StyleArg(std::optional<int> size, const std::optional<std::string>& color, std::optional<float> wrapWidth,
                   std::optional<int> align) {
  TextStyle style;
  // The same 24 stands as the default in LuaTextStyle; changing one alone makes the two routes
  // disagree.
  style.font.size = size.value_or(24);
  style.color = ColorArg(color);
  // 0 means no wrapping, so a missing width leaves the text to its own line breaks.
  style.wrapWidth = wrapWidth.value_or(0);
  // A script may pass any integer: -3 becomes 0 and 7 becomes 2 before the cast, so the enum gets
  // a number from 0 to 2.
  style.align = static_cast<TextAlign>(std::clamp(align.value_or(0), 0, 2));
  return style;
}
}  // namespace

// The script-side text style: a font handle with colour and layout.
struct LuaTextStyle {
  std::string family = "sans";
  int size = 24;
  bool bold = false;
  // Kept as text and parsed in ToStyle, so a new value takes effect at the next Layout call.
  std::string color = "#FFFFFF";
  int outline = 0;
  std::string outlineColor = "#000000";
  float lineSpacing = 0;
  TextAlign align = TextAlign::Left;
  float wrapWidth = 0;

  // Makes an independent copy for TextLayout::Build. Changing a field afterwards does not touch
  // layouts already built from the style; the script has to lay the text out again.
  TextStyle ToStyle() const {
    TextStyle s;
    // Filled by position: family, size, bold must stay in the order of the font's members.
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

// Functions whose C++ signature already suits scripts are bound by pointer; a lambda stands where
// optional arguments, colour text or the RenderSystem singleton need handling. The names
// registered here are the script interface, so renaming one breaks scripts even when the C++ code
// still builds.
void RegisterRenderLua(engine::lua::Api& api) {
  api.Enum<ScreenOrientation>(
      "engine.ScreenOrientation", "How the screen is held.",
      {{"Portrait", ScreenOrientation::Portrait}, {"LandscapeLeft", ScreenOrientation::LandscapeLeft}});
  // The align field of a style takes this enum, while AddText takes a plain integer that StyleArg
  // limits.
  api.Enum<TextAlign>("engine.TextAlign", "Where the lines of a text sit inside its width.",
                      {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});

  // Width, height and the design sizes have no setter: they change through SetSize and
  // SetDesignSize, whose result tells whether the size was taken. Capture merely queues a path
  // that EndOfFrame serves, whereas CaptureNow draws at once, so the layers' build functions run
  // inside that call.
  api.Class<Screen>(
         "engine.Screen",
         "The screen: real size in pixels, the design size the game is authored for, orientation, screenshots.")
      .StaticProperty("width", &Screen::width, "Width of the screen in pixels.")
      .StaticProperty("height", &Screen::height, "Height of the screen in pixels.")
      .StaticProperty("designWidth", &Screen::designWidth, "Width of the design area (720 unless set).")
      .StaticProperty("designHeight", &Screen::designHeight, "Height of the design area (1280 unless set).")
      .StaticProperty("dpi", &Screen::dpi, "Dots per inch of the screen.")
      .StaticProperty("orientation", &Screen::orientation, &Screen::SetOrientation,
                      "Portrait or landscape; setting it swaps a size that does not match.")
      .StaticProperty("designScale", &Screen::designScale,
                      "Uniform scale from design units to screen pixels (the design fits, centred).")
      .StaticMethod("SetSize", &Screen::SetSize,
                    "Sets the screen size in pixels (1 to 8192 a side); false when refused.", {"width", "height"})
      .StaticMethod("SetDesignSize", &Screen::SetDesignSize, "Sets the design size; false when refused.",
                    {"width", "height"})
      .StaticMethod("ScreenToDesign", &Screen::ScreenToDesign, "A screen position in design units.", {"screen"})
      .StaticMethod("DesignToScreen", &Screen::DesignToScreen, "A design position in screen pixels.", {"design"})
      .StaticMethod("Capture", [](const std::string& path) { RenderSystem::Get().RequestCapture(path); },
                    "Writes this frame as PNG to path at the end of the frame.", {"path"})
      .StaticMethod("CaptureNow", [](const std::string& path) { return RenderSystem::Get().CaptureTo(path); },
                    "Draws the frame now and writes it as PNG; false when it cannot.", {"path"})
      .StaticMethod("AddResizeListener", &Screen::AddResizeListener,
                    "Calls listener with the new size after every change; returns its handle.",
                    {"listener(width, height)"})
      .StaticMethod("RemoveResizeListener", &Screen::RemoveResizeListener, "Removes a resize listener.", {"handle"});

  api.Class<Texture>("engine.Texture",
                     "A picture ready for drawing; one that could not be loaded is the magenta placeholder.")
      .StaticMethod("LoadFile", &Texture::LoadFile, "A PNG or JPEG file from disk.", {"path"})
      .StaticMethod("LoadResource", &Texture::LoadResource,
                    "A picture of the built-in resources (path without extension).", {"path"})
      .StaticMethod("LoadFromBundle", &Texture::LoadFromBundle, "A \"texture\" entry of an open bundle.",
                    {"bundle", "name"})
      .StaticMethod("Decode", [](const std::string& bytes) { return Texture::Decode(bytes, "bytes from a script"); },
                    "A picture from PNG or JPEG bytes.", {"bytes"})
      .Property("width", &Texture::width, "Width in pixels.")
      .Property("height", &Texture::height, "Height in pixels.")
      .Property("isPlaceholder", &Texture::isPlaceholder,
                "Whether this is the placeholder of a picture that could not be loaded.");

  // No constructor is registered: a script gets its list as the argument of a layer's build
  // function. RenderSystem owns that list and empties it once the frame is drawn, so it must not
  // be kept for use after the call.
  api.Class<DrawList>("engine.DrawList",
                      "What a layer draws this frame: rectangles, pictures, nine-slices, texts and clips, in order.")
      .Method("AddRect",
              [](DrawList& d, float x, float y, float w, float h, std::optional<std::string> color) {
                d.AddRect({x, y, w, h}, ColorArg(color));
              },
              "A filled rectangle (colour \"#RRGGBB\" or \"#RRGGBBAA\", white by default).",
              {"x", "y", "w", "h", "color"})
      .Method("AddImage",
              [](DrawList& d, const std::shared_ptr<Texture>& t, float x, float y, float w, float h,
                 std::optional<std::string> tint) {
                // White, the value for a missing tint, leaves the picture's own colours as they
                // are, since the tint multiplies them. Flipping is not offered here; both flags
                // keep their default of false.
                d.AddImage(t, {x, y, w, h}, ColorArg(tint));
              },
              "A picture stretched over the rectangle, tinted.", {"texture", "x", "y", "w", "h", "tint"})
      .Method("AddNineSlice",
              [](DrawList& d, const std::shared_ptr<Texture>& t, float x, float y, float w, float h, float left,
                 float top, float right, float bottom, std::optional<std::string> tint) {
                d.AddNineSlice(t, {x, y, w, h}, {left, top, right, bottom}, ColorArg(tint));
              },
              "A picture in nine parts: corners kept, edges stretched, borders in picture pixels.",
              {"texture", "x", "y", "w", "h", "left", "top", "right", "bottom", "tint"})
      .Method("AddText",
              [](DrawList& d, const std::string& text, float x, float y, std::optional<int> size,
                 std::optional<std::string> color, std::optional<float> wrapWidth, std::optional<int> align) {
                auto style = StyleArg(size, color, wrapWidth, align);
                // The layout is built anew on each call and dropped afterwards. Text that stays
                // the same from frame to frame can be laid out once and drawn through AddLayout
                // instead.
                d.AddText(TextLayout::Build(text, style), x, y, style.color);
              },
              "A text with its top-left corner at (x, y), wrapped inside wrapWidth when above 0.",
              {"text", "x", "y", "size", "color", "wrapWidth", "align"})
      .Method("AddLayout",
              [](DrawList& d, const std::shared_ptr<TextLayout>& t, float x, float y, std::optional<float> alpha) {
                // A null layout draws nothing. The colour comes from the style stored in the
                // layout, so here a script can vary the alpha alone.
                if (t) d.AddText(*t, x, y, t->style().color, alpha.value_or(1));
              },
              "A laid-out text (host.engine.Text.Layout) at (x, y).", {"layout", "x", "y", "alpha"})
      .Method("PushClip",
              [](DrawList& d, float x, float y, float w, float h) {
                d.PushClip({x, y, w, h});
              },
              "Cuts what follows to the rectangle (inside the enclosing clip) until PopClip.", {"x", "y", "w", "h"})
      .Method("PopClip", &DrawList::PopClip, "Ends the innermost clip.");

  api.Class<LuaTextStyle>("engine.TextStyle",
                          "How a text is drawn: font family, size, weight, colour, outline and layout.")
      .StaticMethod(
          "New", [] { return std::make_shared<LuaTextStyle>(); },
          "A style of the default family at 24 pixels, white, left-aligned.")
      .Field("family", &LuaTextStyle::family, "A fontconfig family name or a font file path (\"sans\": the default).")
      .Field("size", &LuaTextStyle::size, "Size in pixels.")
      .Field("bold", &LuaTextStyle::bold, "Bold weight.")
      .Field("color", &LuaTextStyle::color, "Colour as \"#RRGGBB\" or \"#RRGGBBAA\".")
      .Field("outline", &LuaTextStyle::outline, "Outline width in pixels (0: none).")
      .Field("outlineColor", &LuaTextStyle::outlineColor, "Colour of the outline.")
      .Field("lineSpacing", &LuaTextStyle::lineSpacing, "Extra pixels between lines.")
      .Field("align", &LuaTextStyle::align, "Alignment of the lines.")
      .Field("wrapWidth", &LuaTextStyle::wrapWidth, "Lines break to fit this width when above 0.");

  api.Class<TextLayout>("engine.Text", "A laid-out text: its lines, measured size and character positions.")
      .StaticMethod(
          "Layout",
          [](const std::string& text, const std::shared_ptr<LuaTextStyle>& style) {
            // Without a style the defaults of TextStyle apply, not those written in LuaTextStyle.
            // The layout is a separate shared object, so it can outlive the style it was made
            // from.
            return std::make_shared<TextLayout>(TextLayout::Build(text, style ? style->ToStyle() : TextStyle{}));
          },
          "Lays out a text in a style.", {"text", "style"})
      .Property("width", &TextLayout::width, "Width of the widest line in pixels.")
      .Property("height", &TextLayout::height, "Height of all lines in pixels.")
      .Property("lineCount", &TextLayout::lineCount, "Number of lines.")
      .Method("CharacterRect",
              [](const TextLayout& t, int index) {
                // Scripts count from 1. With 5 characters, index 5 reads element 4, while 0 and 6
                // give an empty list; an empty text has no valid index.
                if (index < 1 || index > int(t.characters().size())) return std::vector<float>{};
                const RectF& r = t.characters()[size_t(index - 1)].rect;
                return std::vector<float>{r.x, r.y, r.w, r.h};
              },
              "The rectangle {x, y, w, h} of the index-th character (from 1); empty when out of range.", {"index"})
      .StaticMethod("Measure",
                    [](const std::string& text, std::optional<int> size, std::optional<float> wrapWidth) {
                      auto layout = TextLayout::Build(text, StyleArg(size, std::nullopt, wrapWidth, std::nullopt));
                      return Vector2{layout.width(), layout.height()};
                    },
                    "The size of a text in the default family.", {"text", "size", "wrapWidth"});

  api.Class<RenderSystem>(
         "engine.Renderer",
         "The frame's layers, drawn in order at the end of a frame when a window or a screenshot needs them.")
      .StaticMethod("AddLayer",
                    [](int order, std::function<void(DrawList*)> build) {
                      // The script function takes a pointer, the layer a reference, so a wrapper
                      // passes the address on. It captures build by value because the layer keeps
                      // calling it on later frames, until RemoveLayer or Reset drops it.
                      return RenderSystem::Get().AddLayer(order, [build](DrawList& d) { build(&d); });
                    },
                    "Adds a layer whose build function fills the draw list each drawn frame; returns its handle.",
                    {"order", "build(list)"})
      .StaticMethod("RemoveLayer", [](int handle) { RenderSystem::Get().RemoveLayer(handle); }, "Removes a layer.",
                    {"handle"})
      .StaticMethod("SetClearColor", [](const std::string& hex) { RenderSystem::Get().SetClearColor(ColorArg(hex)); },
                    "The colour under every layer.", {"color"})
      .StaticProperty(
          "framesDrawn", [] { return static_cast<int64_t>(RenderSystem::Get().framesDrawn()); }, "Frames drawn so far.")
      .StaticProperty(
          "drawEveryFrame", [] { return RenderSystem::Get().drawEveryFrame(); },
          [](bool on) { RenderSystem::Get().SetDrawEveryFrame(on); },
          "Headless: whether every frame is drawn into the offscreen target, as a window would.")
      .StaticProperty(
          "hasWindow", [] { return RenderSystem::Get().hasWindow(); }, "Whether a desktop window is open.");
}

}  // namespace engine::render
