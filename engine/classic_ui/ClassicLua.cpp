/*
 * Binds the classic UI to Lua: RegisterClassicLua runs one function per area, and each describes
 * its classes, enums and functions to a lua::Api together with help text and parameter names.
 * Members whose C++ form suits a script are bound directly by pointer. Small lambdas stand in
 * where it does not: colours travel as hex text, out-parameters become optional results, default
 * arguments become optional parameters, and pointer listeners get plain values. Most components
 * get their Add and Get from the same two templates, so missing objects are treated alike across
 * classes.
 */
#include "engine/classic_ui/ClassicLua.h"

#include <cstdio>
#include <stdexcept>

#include "engine/base/Debug.h"
#include "engine/classic_ui/Animator.h"
#include "engine/classic_ui/Button.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/EventSystem.h"
#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/InputField.h"
#include "engine/classic_ui/Instantiate.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/ScrollRect.h"
#include "engine/classic_ui/Slider.h"
#include "engine/classic_ui/Text.h"
#include "engine/classic_ui/TrackAnimation.h"
#include "engine/lua/Api.h"

namespace engine::classic {

namespace {
using render::Color;

// Colours cross into scripts as hex text, and these two helpers convert both ways; Color itself
// gets no class here. A change of the text form belongs here alone.
Color ColorArg(const std::string& hex) { return Color::FromHexArg(hex); }  // "#RRGGBB" / "#RRGGBBAA"
std::string HexOf(Color c) { return c.Hex(); }

// Component.Add(go) / Component.Get(go): nil objects are logged and give nil.
template <class T>
T* AddTo(GameObject* go) {
  // A script can keep a reference to an object that has since been destroyed, so liveness is
  // tested before the object is touched. The script gets nil back, and code that chains a call
  // onto Add's result has to expect that.
  if (!Object::IsAlive(go)) {
    Debug::LogError("classic: Add needs a live game object; ignored");
    return nullptr;
  }
  // Asking for a RectTransform returns the one already present, so Add can be called on an object
  // that has its layout. Other types go straight to AddComponent on each call. The test must be if
  // constexpr: with T = Button, returning a RectTransform* as a Button* would not compile, and the
  // branch is dropped for such types.
  if constexpr (std::is_same_v<T, RectTransform>)
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<T>();
}

template <class T>
T* GetFrom(GameObject* go) {
  // Silent, unlike AddTo: Get is how a script asks whether a component is there, and nil is an
  // ordinary answer.
  if (!Object::IsAlive(go)) return nullptr;
  return go->GetComponent<T>();
}

// T is named by the caller and B is deduced from the class builder, so one helper serves many
// component classes. &AddTo<T> is a separate function for each T, which is why Image's Add creates
// an Image and StyledText's Add a StyledText.
template <class T, class B>
void AddGet(B& b, const char* addDoc, const char* getDoc) {
  b.StaticMethod("Add", &AddTo<T>, addDoc, {"gameObject"});
  b.StaticMethod("Get", &GetFrom<T>, getDoc, {"gameObject"});
}

// One template covers events with no value, a number, a text or a position, since the listener's
// signature comes from L::Fn. callbackName repeats that signature as text for the help and has to
// be kept in step with L by hand.
template <class L>
void RegisterListeners(lua::Api& api, const char* name, const char* doc, const char* callbackName) {
  api.Class<L>(name, doc)
      .Method("AddListener", [](L& l, typename L::Fn f) { return l.AddListener(std::move(f)); },
              "Adds a listener; returns its id.", {callbackName})
      .Method("RemoveListener", &L::RemoveListener, "Removes a listener by id; false when there was none.", {"id"})
      .Method("RemoveAllListeners", &L::RemoveAllListeners, "Removes every listener.")
      .Property("count", &L::count, "Number of listeners.");
}

void RegisterGeometry(lua::Api& api) {
  // Rectangles here have y up: New(10, 20, 100, 50) has its bottom edge at 20 and its top at 70.
  // The screen points taken by the RectTransform bindings are y down, so convert before mixing the
  // two.
  api.Class<Rect>("classic.Rect", "A rectangle in UI units, y up: x, y is the lower-left corner.")
      .StaticMethod("New",
                    [](float x, float y, float w, float h) {
                      return Rect{x, y, w, h};
                    },
                    "A rectangle from its lower-left corner and size.", {"x", "y", "width", "height"})
      .Field("x", &Rect::x, "Left edge.")
      .Field("y", &Rect::y, "Bottom edge.")
      .Field("width", &Rect::width, "Width.")
      .Field("height", &Rect::height, "Height.");
  // Names and Reset are not bound. Define has to run with a name before ValueOf can find it; Has
  // asks about a name quietly, without ValueOf's warning.
  api.Class<SortingLayers>("classic.SortingLayers", "Named sorting layers in drawing order (\"Default\" is 0).")
      .StaticMethod("Define", &SortingLayers::Define, "Adds or moves a layer with its order value.", {"name", "value"})
      .StaticMethod("ValueOf", &SortingLayers::ValueOf, "A layer's order value (unknown: Default, with a warning).",
                    {"name"})
      .StaticMethod("Has", &SortingLayers::Has, "Whether a layer of that name exists.", {"name"});
}

void RegisterRectTransform(lua::Api& api) {
  auto b = api.Class<RectTransform>("classic.RectTransform",
                                    "A UI node's rectangle: anchors in the parent, pivot, size and anchored position.");
  b.Base<Behaviour>();
  AddGet<RectTransform>(b, "Adds a rectangle transform to a game object (nil: logged, nil back).",
                        "The rectangle transform of a game object, or nil.");
  // Writes go through the RectTransform setters, while rect has a getter only and is read-only for
  // scripts. width and sizeDelta differ when the anchors are apart: with anchors spanning half of
  // a 400-unit parent, a sizeDelta of 20 across means 200 + 20 = 220 wide.
  b.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin,
             "Lower-left anchor as fractions of the parent's rectangle.")
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax,
                "Upper-right anchor as fractions of the parent's rectangle.")
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot, "The pivot as fractions of the size.")
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta,
                "The size beyond what the anchors give.")
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition,
                "The pivot's offset from the anchors' reference point.")
      .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D,
                "The anchored position with the local z.")
      .Property("rect", &RectTransform::rect, "The rectangle in local units (lower-left relative to the pivot).")
      .Property("width", &RectTransform::width, &RectTransform::SetWidth, "The rectangle's width.")
      .Property("height", &RectTransform::height, &RectTransform::SetHeight, "The rectangle's height.")
      .Method("SetSize", &RectTransform::SetSize, "Sets the size whatever the anchors (negatives are refused).",
              {"width", "height"})
      .Method("SetAnchors", &RectTransform::SetAnchors, "Sets both anchors.", {"min", "max"})
      .Method("ScreenPointToLocalPoint",
              [](RectTransform& rt, Vector2 screen) -> std::optional<Vector2> {
                // The C++ call reports success as a bool and writes the point through an
                // out-parameter; the lambda folds the two into one optional, so a failed
                // conversion never passes local on. The result type is spelled out because nullopt
                // and Vector2 would not deduce to one type.
                Vector2 local;
                if (!RectTransform::ScreenPointToLocalPoint(rt.gameObject(), screen, local)) return std::nullopt;
                return local;
              },
              "A screen point (pixels, y down) in local units, or nil when it cannot be converted.", {"screen"})
      .Method(
          "LocalPointToScreen",
          [](RectTransform& rt, Vector2 local) { return RectTransform::LocalPointToScreen(rt.gameObject(), local); },
          "A local point in screen pixels (y down).", {"local"})
      .Method(
          "ContainsScreenPoint",
          [](RectTransform& rt, Vector2 screen) { return RectTransform::ContainsScreenPoint(rt.gameObject(), screen); },
          "Whether a screen point falls inside the rectangle.", {"screen"});
}

void RegisterCanvas(lua::Api& api) {
  api.Enum<ScaleMode>(
      "classic.ScaleMode", "How a canvas scaler maps UI units to pixels.",
      {{"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
  auto c = api.Class<Canvas>("classic.Canvas", "The root of a classic UI tree, or a nested canvas sorting on its own.");
  c.Base<Behaviour>();
  AddGet<Canvas>(c, "Adds a canvas to a game object (nil: logged, nil back).", "The canvas of a game object, or nil.");
  // Reading scaleFactor can give something other than what was written. The setter stores the
  // canvas's own factor, but the getter prefers an enabled CanvasScaler on the same object: on a
  // 1080x1920 screen with the scaler's defaults, a script that sets 2 still reads 1080 / 720 =
  // 1.5. The stored 2 shows again once the scaler is disabled.
  c.Property("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting,
             "Whether this nested canvas sorts on its own instead of inheriting its parent's order.")
      .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder, "Order inside its sorting layer.")
      .Property("sortingLayerName", &Canvas::sortingLayerName, &Canvas::SetSortingLayerName,
                "The sorting layer by name.")
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor,
                "Pixels per UI unit (the scaler's when one sits beside the canvas).")
      .Property("isRootCanvas", &Canvas::isRootCanvas, "Whether no canvas is above this one.")
      .Property("size", &Canvas::size, "The canvas's size in UI units.");
  auto s = api.Class<CanvasScaler>("classic.CanvasScaler", "Beside a root canvas: how UI units map to screen pixels.");
  s.Base<Behaviour>();
  AddGet<CanvasScaler>(s, "Adds a canvas scaler to a game object (nil: logged, nil back).",
                       "The canvas scaler of a game object, or nil.");
  // The mode and the constant scale are plain fields, written without a check; ScaleFor replaces
  // an unusable constant by 1. The reference resolution needs its setter because ScaleFor divides
  // by it and takes a logarithm, so zero and negative sizes are refused there. The match setter
  // clamps: 3 becomes 1.
  s.Field("uiScaleMode", &CanvasScaler::uiScaleMode, "Constant pixel size or scale with the screen size.")
      .Property("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::SetReferenceResolution,
                "The design resolution.")
      .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight,
                "0 matches widths, 1 heights, between a blend.")
      .Field("constantScaleFactor", &CanvasScaler::constantScaleFactor, "The scale in constant pixel size mode.");
  auto m = api.Class<RectMask>("classic.RectMask", "Clips the drawing and touches of its subtree to its rectangle.");
  m.Base<Behaviour>();
  AddGet<RectMask>(m, "Adds a rectangle mask to a game object (nil: logged, nil back).",
                   "The rectangle mask of a game object, or nil.");
}

void RegisterGraphics(lua::Api& api) {
  api.Class<Sprite>("classic.Sprite", "A part of a texture with nine-slice borders.")
      .StaticMethod("New",
                    [](render::TexturePtr t, std::optional<float> x, std::optional<float> y, std::optional<float> w,
                       std::optional<float> h) {
                      // A missing texture is replaced before the defaults are worked out, as the
                      // width and height fall back to the texture's own size and need one to read.
                      // New(t) with a 64x32 texture thus gives 0, 0, 64, 32, the whole picture.
                      if (!t) t = render::Texture::White();
                      return Sprite::Create(t, {x.value_or(0), y.value_or(0), w.value_or(float(t->width())),
                                                h.value_or(float(t->height()))});
                    },
                    "A sprite of a texture, or of a part of it in texture pixels from the top-left.",
                    {"texture", "x", "y", "width", "height"})
      .StaticMethod("Load", &Sprite::Load, "A packaged picture by resource path.", {"path"})
      .Property("rect", &Sprite::rect, "The part of the texture in texture pixels.")
      .Property("texture", &Sprite::texture, "The texture.")
      .Method("SetBorder",
              [](Sprite& s, float l, float t, float r, float b) {
                s.SetBorder({l, t, r, b});
              },
              "Nine-slice borders in texture pixels.", {"left", "top", "right", "bottom"})
      .Field("name", &Sprite::name, "The sprite's name.");
  // Graphic has no Add or Get of its own: it is the base that Image and Text declare, and scripts
  // add one of those. Colour and raycastTarget are bound once here, on the base. The colour needs
  // lambdas because the engine side holds a Color and the script side a text.
  auto g = api.Class<Graphic>("classic.Graphic", "What the classic UI draws and touches hit.");
  g.Base<Behaviour>();
  g.Property(
       "color", [](const Graphic& gr) { return HexOf(gr.color()); },
       [](Graphic& gr, const std::string& hex) { gr.SetColor(ColorArg(hex)); }, "Colour as \"#RRGGBB[AA]\".")
      .Field("raycastTarget", &Graphic::raycastTarget, "Whether touches can hit it.");
  api.Enum<ImageType>("classic.ImageType", "How an image draws its sprite.",
                      {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
  api.Enum<FillMethod>("classic.FillMethod", "How a filled image fills.",
                       {{"Horizontal", FillMethod::Horizontal},
                        {"Vertical", FillMethod::Vertical},
                        {"Radial360", FillMethod::Radial360}});
  auto i = api.Class<Image>("classic.Image", "A sprite drawn simple, sliced or filled.");
  i.Base<Graphic>();
  AddGet<Image>(i, "Adds an image to a game object (nil: logged, nil back).", "The image of a game object, or nil.");
  // sprite, fillOrigin and fillAmount go through setters; type, fillMethod and fillClockwise are
  // written directly. fillOrigin is a bare number whose meaning hangs on fillMethod: 1 is the
  // right edge for Horizontal but the top for Vertical, so a script that switches the method
  // should set the origin again.
  i.Property("sprite", &Image::sprite, &Image::SetSprite, "The sprite (nil: a plain colour).")
      .Field("type", &Image::type, "Simple, Sliced or Filled.")
      .Field("fillMethod", &Image::fillMethod, "Horizontal, Vertical or Radial360.")
      .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin,
                "Where the fill starts (horizontal 0 left 1 right; vertical 0 bottom 1 top; radial 0 bottom, 1 right, "
                "2 top, 3 left).")
      .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount, "How much is filled, [0, 1].")
      .Field("fillClockwise", &Image::fillClockwise, "Radial fills turn clockwise.")
      .Method("SetNativeSize", &Image::SetNativeSize, "Sizes the rectangle to the sprite's pixels.");

  // New gives an empty record, which a script fills field by field and then passes to the font's
  // SetCharacter or SetCharacters. The extents are measured from the pen and the baseline: minX 2
  // and maxX 12 make a character 10 wide, whatever its advance says.
  api.Class<CharacterInfo>("classic.CharacterInfo", "One character of a sprite font.")
      .StaticMethod(
          "New", [] { return CharacterInfo{}; }, "An empty character.")
      .Field("index", &CharacterInfo::index, "The character code.")
      .Field("uvBottomLeft", &CharacterInfo::uvBottomLeft, "Texture coordinate of the lower-left corner.")
      .Field("uvTopLeft", &CharacterInfo::uvTopLeft, "Texture coordinate of the upper-left corner.")
      .Field("uvTopRight", &CharacterInfo::uvTopRight, "Texture coordinate of the upper-right corner.")
      .Field("uvBottomRight", &CharacterInfo::uvBottomRight, "Texture coordinate of the lower-right corner.")
      .Field("minX", &CharacterInfo::minX, "Left extent from the pen.")
      .Field("maxX", &CharacterInfo::maxX, "Right extent from the pen.")
      .Field("minY", &CharacterInfo::minY, "Lower extent from the baseline.")
      .Field("maxY", &CharacterInfo::maxY, "Upper extent from the baseline.")
      .Field("advance", &CharacterInfo::advance, "How far the pen moves.");
  api.Class<SpriteFont>("classic.SpriteFont", "A font drawn from a texture through a character table.")
      .StaticMethod("New",
                    [](render::TexturePtr t, std::optional<float> size) {
                      // Built as a shared pointer, so more than one holder can keep the font
                      // alive. Without a size the extents count as written for 32.
                      return std::make_shared<SpriteFont>(std::move(t), size.value_or(32));
                    },
                    "A sprite font on a texture, its extents written for a size.", {"texture", "size"})
      .Method("SetCharacters", &SpriteFont::SetCharacters, "Replaces the character table.", {"characters"})
      .Method("SetCharacter", &SpriteFont::SetCharacter, "Adds or replaces one character.", {"character"})
      .Property("characters", &SpriteFont::characters, "The character table.")
      .Property("size", &SpriteFont::size, "The size its extents are written for.")
      .Field("lineHeight", &SpriteFont::lineHeight, "Line height (0: the size).");
  api.Enum<TextAnchor>("classic.TextAnchor", "Where a text sits in its rectangle.",
                       {{"UpperLeft", TextAnchor::UpperLeft},
                        {"UpperCenter", TextAnchor::UpperCenter},
                        {"UpperRight", TextAnchor::UpperRight},
                        {"MiddleLeft", TextAnchor::MiddleLeft},
                        {"MiddleCenter", TextAnchor::MiddleCenter},
                        {"MiddleRight", TextAnchor::MiddleRight},
                        {"LowerLeft", TextAnchor::LowerLeft},
                        {"LowerCenter", TextAnchor::LowerCenter},
                        {"LowerRight", TextAnchor::LowerRight}});
  auto t = api.Class<Text>("classic.Text", "A text in a rectangle: font, size, colour, alignment, wrapping.");
  t.Base<Graphic>();
  AddGet<Text>(t, "Adds a text to a game object (nil: logged, nil back).", "The text of a game object, or nil.");
  t.Property("text", &Text::text, &Text::SetText, "The text (UTF-8).")
      .Field("font", &Text::font, "A font family or font file.")
      .Property("fontSize", &Text::fontSize, &Text::SetFontSize, "Size in UI units, 1..1000.")
      .Field("bold", &Text::bold, "Bold face.")
      .Field("alignment", &Text::alignment, "Where the text sits in its rectangle.")
      .Field("wrap", &Text::wrap, "Lines break at the rectangle's width.")
      .Field("lineSpacing", &Text::lineSpacing, "Extra units between lines.")
      .Property("spriteFont", &Text::spriteFont, &Text::SetSpriteFont, "A sprite font used instead of the font.")
      .Property("preferredWidth", &Text::preferredWidth, "Width the text needs on one line per paragraph.")
      .Property("preferredHeight", &Text::preferredHeight, "Height the text needs.")
      .Method(
          "CharacterRects",
          [](Text& tx) {
            // Only the box of each record is copied out, in the same order, so a script gets a
            // plain list of rectangles.
            std::vector<Rect> out;
            for (auto& c : tx.CharacterRects()) out.push_back(c.rect);
            return out;
          },
          "Each character's box in local units, in text order.")
      .Method("CharacterAdvance", &Text::CharacterAdvance, "How far one character moves the pen at this size.",
              {"code"});
  // StyledText names Text as its base and binds no further members. It still needs its own Add and
  // Get, because those bound for Text are instantiated for Text and would create a plain one.
  auto st = api.Class<StyledText>("classic.StyledText", "A text reading <color=#RRGGBB>…</color> and <b> tags.");
  st.Base<Text>();
  AddGet<StyledText>(st, "Adds a styled text to a game object (nil: logged, nil back).",
                     "The styled text of a game object, or nil.");

  // The mesh reaches a script as the argument of a MeshEffect function and must be used inside
  // that call, not stored. Vertex indices start at 0, so a loop over them runs from 0 to
  // vertexCount - 1, not from 1 as in Lua lists. The bindings move and recolour vertices; none
  // adds or removes one.
  api.Class<Mesh>("classic.Mesh", "A graphic's mesh as mesh effects see it (valid during the effect's call).")
      .Property("vertexCount", &Mesh::vertexCount, "Number of vertices.")
      .Method("GetPosition", &Mesh::GetPosition, "A vertex position (local units, from 0).", {"index"})
      .Method("SetPosition", &Mesh::SetPosition, "Moves a vertex.", {"index", "position"})
      .Method("GetColor", [](const Mesh& m, int i) { return HexOf(m.GetColor(i)); }, "A vertex colour.", {"index"})
      .Method("SetColor", [](Mesh& m, int i, const std::string& hex) { m.SetColor(i, ColorArg(hex)); },
              "Sets a vertex colour.", {"index", "color"})
      .Property("bounds", &Mesh::Bounds, "The lowest and highest corner of the vertices.");
  // Add is written out here instead of using AddGet, because it also takes the function to run.
  auto e = api.Class<MeshEffectHook>("classic.MeshEffect", "A mesh effect written as a function.");
  e.Base<Behaviour>();
  e.StaticMethod("Add",
                 [](GameObject* go, std::function<void(Mesh*)> f) -> MeshEffectHook* {
                   auto* h = AddTo<MeshEffectHook>(go);
                   // AddTo gives null for a dead object and has logged it by then, so the function
                   // is dropped and null passed on.
                   if (h != nullptr) h->onModify = std::move(f);
                   return h;
                 },
                 "Adds an effect that rewrites the object's graphic meshes.", {"gameObject", "modify(mesh)"});
  api.Class<Gradient>("classic.Gradient", "Colour keys over [0, 1] (default black to white).")
      .StaticMethod(
          "New", [] { return Gradient{}; }, "The default gradient.")
      .Method("SetKeys",
              [](Gradient& gr, std::vector<float> times, std::vector<std::string> colors) {
                // Times and colours come as two lists and are paired by position, stopping at the
                // shorter: times {0, 0.5, 1} with two colours give two keys, and the time 1 is
                // ignored.
                std::vector<Gradient::Key> keys;
                for (size_t k = 0; k < times.size() && k < colors.size(); ++k)
                  keys.push_back({times[k], ColorArg(colors[k])});
                gr.SetKeys(std::move(keys));
              },
              "Sets the keys from matching lists of times and colours.", {"times", "colors"})
      .Method("Evaluate", [](const Gradient& gr, float t) { return HexOf(gr.Evaluate(t)); }, "The colour at t.", {"t"});
}

void RegisterEvents(lua::Api& api) {
  RegisterListeners<Event>(api, "classic.Event", "Listeners of a plain event (a click).", "listener()");
  RegisterListeners<FloatEvent>(api, "classic.FloatEvent", "Listeners of a number event (a value change).",
                                "listener(value)");
  RegisterListeners<StringEvent>(api, "classic.StringEvent", "Listeners of a text event (an edit).", "listener(text)");
  RegisterListeners<Vector2Event>(api, "classic.Vector2Event", "Listeners of a position event (a scroll).",
                                  "listener(position)");
  api.Enum<PointerEventType>("classic.PointerEventType", "The pointer events of the classic UI.",
                             {{"Down", PointerEventType::Down},
                              {"Up", PointerEventType::Up},
                              {"Enter", PointerEventType::Enter},
                              {"Exit", PointerEventType::Exit},
                              {"Click", PointerEventType::Click},
                              {"BeginDrag", PointerEventType::BeginDrag},
                              {"Drag", PointerEventType::Drag},
                              {"EndDrag", PointerEventType::EndDrag}});
  using Handler = std::function<void(Vector2, Vector2, int)>;
  // Turns a script's function of three plain values into the listener the engine calls with a
  // PointerEventData pointer. The fields are read at the moment of the call, so the script gets
  // values and no pointer to keep. f is moved into the inner lambda because the listener runs long
  // after this call has ended.
  auto wrap = [](Handler f) {
    return [f = std::move(f)](PointerEventData* d) { f(d->position, d->delta, d->pointerId); };
  };
  auto pl = api.Class<PointerListener>("classic.PointerListener", "Pointer events handed to functions.");
  pl.Base<Behaviour>();
  AddGet<PointerListener>(pl, "Adds a pointer listener to a game object (nil: logged, nil back).",
                          "The pointer listener of a game object, or nil.");
  // wrap is captured by value: the binding runs after RegisterEvents has returned, when a
  // reference to the local would dangle. On picks the listeners of one event type and the id
  // belongs to that list, so an id got for Down has to go back to Off with Down, not Click.
  pl.Method("On",
            [wrap](PointerListener& l, PointerEventType type, Handler f) { return l.On(type).AddListener(wrap(f)); },
            "Calls a function on an event (position and delta in screen pixels); returns its id.",
            {"type", "listener(position, delta, pointerId)"})
      .Method("Off", [](PointerListener& l, PointerEventType type, int id) { return l.On(type).RemoveListener(id); },
              "Removes a listener by id.", {"type", "id"});
  auto et = api.Class<EventTrigger>("classic.EventTrigger", "Entries of pointer events and their callbacks.");
  et.Base<Behaviour>();
  AddGet<EventTrigger>(et, "Adds an event trigger to a game object (nil: logged, nil back).",
                       "The event trigger of a game object, or nil.");
  // Removal works by entry here: RemoveAllListeners takes one event type, so clearing Down leaves
  // the Drag callbacks in place.
  et.Method("AddListener",
            [wrap](EventTrigger& t, PointerEventType type, Handler f) { return t.AddListener(type, wrap(f)); },
            "Adds a callback to an event's entry; returns its id.", {"type", "listener(position, delta, pointerId)"})
      .Method("RemoveAllListeners", &EventTrigger::RemoveAllListeners, "Empties an event's entry.", {"type"})
      .Method("Count", &EventTrigger::count, "Callbacks of an event's entry.", {"type"});
  // Bound through static members alone, so scripts call it on the class and need no instance.
  api.Class<EventSystem>("classic.EventSystem", "Draws the classic UI and turns touches into its pointer events.")
      .StaticMethod("Install", &EventSystem::Install, "Hooks drawing, touches and the frame (idempotent).")
      .StaticMethod("Raycast", &EventSystem::Raycast, "The topmost touchable object under a screen point, or nil.",
                    {"screen"})
      .StaticMethod("HandleTouch", &EventSystem::HandleTouch, "Handles one touch now (pixels).",
                    {"phase", "screen", "pointerId"})
      .StaticProperty("selected", &EventSystem::selected, &EventSystem::SetSelected,
                      "The selected object (a text input takes typed text).")
      .StaticMethod("DestroyAfter", &EventSystem::DestroyAfter, "Destroys an object after seconds of game time.",
                    {"obj", "seconds"});
}

void RegisterControls(lua::Api& api) {
  auto b = api.Class<Button>("classic.Button", "Click listeners fired by a tap that begins and ends on it.");
  b.Base<Behaviour>();
  AddGet<Button>(b, "Adds a button to a game object (nil: logged, nil back).", "The button of a game object, or nil.");
  // interactable counts at two moments: Button stores it at Down, which decides isPressed, and
  // tests it again at Click. A button switched off between the two still reads as pressed until
  // Up, but does not call its listeners.
  b.Field("interactable", &Button::interactable, "Whether taps fire it.")
      .Field("onClick", &Button::onClick, "The click listeners.")
      .Property("isPressed", &Button::isPressed, "Whether a pointer holds it down.")
      .Property("targetGraphic", &Button::targetGraphic, &Button::SetTargetGraphic, "The graphic that shows it.");
  api.Enum<SliderDirection>("classic.SliderDirection", "Which way a slider grows.",
                            {{"LeftToRight", SliderDirection::LeftToRight},
                             {"RightToLeft", SliderDirection::RightToLeft},
                             {"BottomToTop", SliderDirection::BottomToTop},
                             {"TopToBottom", SliderDirection::TopToBottom}});
  auto s = api.Class<Slider>("classic.Slider", "A value between a minimum and a maximum, set by dragging.");
  s.Base<Behaviour>();
  AddGet<Slider>(s, "Adds a slider to a game object (nil: logged, nil back).", "The slider of a game object, or nil.");
  // minValue and maxValue are read-only; SetRange takes both ends in one step.
  // SetValueWithoutNotify suits a script that shows its own state in the slider: writing value
  // could call a listener that stores the same state back.
  s.Field("interactable", &Slider::interactable, "Whether touches move it.")
      .Field("direction", &Slider::direction, "Which way it grows.")
      .Property("value", &Slider::value, &Slider::SetValue, "The value (clamped; NaN refused).")
      .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue, "The value in [0, 1].")
      .Property("minValue", &Slider::minValue, "The minimum.")
      .Property("maxValue", &Slider::maxValue, "The maximum.")
      .Method("SetRange", &Slider::SetRange, "Sets minimum and maximum.", {"min", "max"})
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers, "Whether the value is rounded.")
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify, "Sets the value without telling listeners.",
              {"value"})
      .Property("fillRect", &Slider::fillRect, &Slider::SetFillRect, "The rectangle that shows the fill.")
      .Property("handleRect", &Slider::handleRect, &Slider::SetHandleRect, "The rectangle of the handle.")
      .Field("onValueChanged", &Slider::onValueChanged, "Value listeners.");
  // A C++ type apart from SliderDirection, though the four names match.
  api.Enum<ScrollbarDirection>("classic.ScrollbarDirection", "Which way a scrollbar's value grows.",
                               {{"LeftToRight", ScrollbarDirection::LeftToRight},
                                {"RightToLeft", ScrollbarDirection::RightToLeft},
                                {"BottomToTop", ScrollbarDirection::BottomToTop},
                                {"TopToBottom", ScrollbarDirection::TopToBottom}});
  auto sb = api.Class<Scrollbar>("classic.Scrollbar", "A value in [0, 1] with a handle of a size.");
  sb.Base<Behaviour>();
  AddGet<Scrollbar>(sb, "Adds a scrollbar to a game object (nil: logged, nil back).",
                    "The scrollbar of a game object, or nil.");
  sb.Field("interactable", &Scrollbar::interactable, "Whether touches move it.")
      .Field("direction", &Scrollbar::direction, "Which way the value grows.")
      .Property("value", &Scrollbar::value, &Scrollbar::SetValue, "The value in [0, 1].")
      .Property("size", &Scrollbar::size, &Scrollbar::SetSize, "The handle's share of the bar.")
      .Property("handleRect", &Scrollbar::handleRect, &Scrollbar::SetHandleRect, "The rectangle of the handle.")
      .Field("onValueChanged", &Scrollbar::onValueChanged, "Value listeners.");
  api.Enum<MovementType>("classic.MovementType", "How far a scroll view's content may move.",
                         {{"Unrestricted", MovementType::Unrestricted}, {"Clamped", MovementType::Clamped}});
  auto sr = api.Class<ScrollRect>("classic.ScrollRect", "A content rectangle dragged inside a viewport.");
  sr.Base<Behaviour>();
  AddGet<ScrollRect>(sr, "Adds a scroll view to a game object (nil: logged, nil back).",
                     "The scroll view of a game object, or nil.");
  // Vertical positions count from the bottom, so a list showing its first line at the top edge is
  // at 1, not 0. dragging and the two bounds have no setters. viewBounds and contentBounds are
  // both in the viewport's units and can be compared directly.
  sr.Property("content", &ScrollRect::content, &ScrollRect::SetContent, "The content rectangle.")
      .Property("viewport", &ScrollRect::viewport, &ScrollRect::SetViewport, "The viewport (its own when unset).")
      .Field("horizontal", &ScrollRect::horizontal, "Whether it scrolls sideways.")
      .Field("vertical", &ScrollRect::vertical, "Whether it scrolls up and down.")
      .Field("movementType", &ScrollRect::movementType, "Clamped or unrestricted.")
      .Field("inertia", &ScrollRect::inertia, "Whether it glides on after a fling.")
      .Field("decelerationRate", &ScrollRect::decelerationRate, "Share of the velocity left after a second.")
      .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity, "Units per second of the glide.")
      .Method("StopMovement", &ScrollRect::StopMovement, "Stops the glide.")
      .Property("dragging", &ScrollRect::dragging, "Whether a pointer drags it.")
      .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition,
                "Both normalised positions (0 left/bottom, 1 right/top).")
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition, "0 at the left edge, 1 at the right.")
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition, "0 at the bottom edge, 1 at the top.")
      .Property("horizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::SetHorizontalScrollbar,
                "The linked horizontal scrollbar.")
      .Property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::SetVerticalScrollbar,
                "The linked vertical scrollbar.")
      .Property("viewBounds", &ScrollRect::viewBounds, "The viewport's rectangle in its local units.")
      .Property("contentBounds", &ScrollRect::contentBounds, "The content's bounds in the viewport's units.")
      .Field("onValueChanged", &ScrollRect::onValueChanged, "Position listeners.");
  auto in = api.Class<InputField>("classic.InputField", "A text input selected by a tap.");
  in.Base<Behaviour>();
  AddGet<InputField>(in, "Adds a text input to a game object (nil: logged, nil back).",
                     "The text input of a game object, or nil.");
  // A listener that corrects the text should use SetTextWithoutNotify, or its own change may set
  // it off again. isFocused is read-only: focus moves with ActivateInputField and
  // DeactivateInputField.
  in.Field("interactable", &InputField::interactable, "Whether it can be selected.")
      .Property("text", &InputField::text, &InputField::SetText, "The text.")
      .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify, "Sets the text without telling listeners.",
              {"text"})
      .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit,
                "Most characters (0: no limit).")
      .Property("textComponent", &InputField::textComponent, &InputField::SetTextComponent, "The text that shows it.")
      .Property("placeholder", &InputField::placeholder, &InputField::SetPlaceholder, "Shown while empty.")
      .Property("isFocused", &InputField::isFocused, "Whether it takes typed text.")
      .Method("ActivateInputField", &InputField::ActivateInputField, "Selects it.")
      .Method("DeactivateInputField", &InputField::DeactivateInputField, "Ends the edit.")
      .Field("onValueChanged", &InputField::onValueChanged, "Text listeners.")
      .Field("onEndEdit", &InputField::onEndEdit, "Told the text when the edit ends.");
}

void RegisterAnimation(lua::Api& api) {
  api.Class<AnimationClip>("classic.AnimationClip", "Keyframe curves on properties of an animated object.")
      .StaticMethod("FromJson",
                    [](const std::string& text) -> AnimationClipPtr {
                      // The last argument turns exceptions off, so malformed text comes back as a
                      // discarded value instead of a throw through the Lua call. The lambda's
                      // return type is written out since nullptr and a clip pointer would not
                      // deduce to one type.
                      auto j = nlohmann::json::parse(text, nullptr, false);
                      if (j.is_discarded()) {
                        Debug::LogError("AnimationClip.FromJson: not JSON; nil");
                        return nullptr;
                      }
                      // Text that is valid JSON but no object passes the test above and is left to
                      // AnimationClip::FromJson.
                      return AnimationClip::FromJson(j, "script");
                    },
                    "A clip from its JSON text (nil when malformed).", {"json"})
      .Field("name", &AnimationClip::name, "The clip's name.")
      .Field("loop", &AnimationClip::loop, "Whether it loops.")
      .Property("length", &AnimationClip::length, &AnimationClip::SetLength, "Seconds.")
      .Method("Sample", &AnimationClip::Sample, "Writes the values at a time onto an object.", {"root", "time"});
  auto a = api.Class<Animator>("classic.Animator", "A state machine over keyframe clips with state behaviours.");
  a.Base<Behaviour>();
  AddGet<Animator>(a, "Adds an animator to a game object (nil: logged, nil back).",
                   "The animator of a game object, or nil.");
  // Further down this chain, Play goes through a lambda because a member pointer loses the C++
  // default argument; the optional brings back 0 as the start. Play("spin", 0.5) enters the state
  // halfway through its clip.
  a.Method("SetControllerJson",
           [](Animator& an, const std::string& text) {
             auto j = nlohmann::json::parse(text, nullptr, false);
             // Arrays, numbers and strings parse without error, hence the extra object test. The
             // animator is untouched when the result is false.
             if (j.is_discarded() || !j.is_object()) {
               Debug::LogError("Animator.SetControllerJson: not a JSON object; ignored");
               return false;
             }
             // The animator works on its own copy, so the parsed controller can go at the end of
             // this statement. Hooks and Play find states by name, so a script has to set the
             // controller before using them.
             an.SetController(*AnimatorController::FromJson(j, "script"));
             return true;
           },
           "Sets states and transitions from JSON text (as in templates).", {"json"})
      .Method("AddStateHook",
              [](Animator& an, const std::string& state, std::function<void(Animator*, std::string)> enter,
                 std::function<void(Animator*, std::string, float)> update,
                 std::function<void(Animator*, std::string)> exit) {
                // StateBehaviourHook does not override Clone, so the null from the base class
                // makes a copied animator share this hook. The functions get the animator as their
                // first argument, which tells the copies apart. AddBehaviour gives false for a
                // state the controller lacks.
                auto h = std::make_shared<StateBehaviourHook>();
                // Only update takes a third value, the normalised time, which counts on over
                // loops: 2.5 is halfway through the third pass.
                h->onEnter = std::move(enter), h->onUpdate = std::move(update), h->onExit = std::move(exit);
                return an.AddBehaviour(state, h);
              },
              "Tells functions of a state's entry, every frame in it (normalised time) and its exit.",
              {"state", "enter(animator, state)", "update(animator, state, normalizedTime)", "exit(animator, state)"})
      .Method("Play",
              [](Animator& an, const std::string& s, std::optional<float> n) { return an.Play(s, n.value_or(0)); },
              "Enters a state now; false for an unknown name.", {"state", "normalizedTime"})
      .Method("SetTrigger", &Animator::SetTrigger, "Sets a trigger for the transitions.", {"name"})
      .Method("ResetTrigger", &Animator::ResetTrigger, "Clears a trigger.", {"name"})
      .Method("IsInState", &Animator::IsInState, "Whether it is in a state.", {"name"})
      .Property("currentState", &Animator::currentState, "The current state's name.")
      .Property("normalizedTime", &Animator::normalizedTime, "Clip lengths played in the current state.")
      .Field("speed", &Animator::speed, "Speed factor.");
  auto t = api.Class<TrackAnimation>("classic.TrackAnimation", "Named keyframe animations played on tracks.");
  t.Base<Behaviour>();
  AddGet<TrackAnimation>(t, "Adds a track animation to a game object (nil: logged, nil back).",
                         "The track animation of a game object, or nil.");
  // AddClip stores a clip under a name and SetAnimation plays that name on a track, so AddClip has
  // to come first. Looping is chosen per SetAnimation call, and onComplete is not told of a
  // looping clip.
  t.Method("AddClip", &TrackAnimation::AddClip, "Adds or replaces a named clip.", {"name", "clip"})
      .Method("SetAnimation", &TrackAnimation::SetAnimation, "Plays a clip on a track from its start.",
              {"track", "name", "loop"})
      .Method("ClearTrack", &TrackAnimation::ClearTrack, "Stops a track.", {"track"})
      .Method("ClearTracks", &TrackAnimation::ClearTracks, "Stops every track.")
      .Method("Current", &TrackAnimation::current, "The clip a track plays (\"\" none).", {"track"})
      .Method("IsPlaying", &TrackAnimation::IsPlaying, "Whether a track still runs.", {"track"})
      .Method("HasClip", &TrackAnimation::HasClip, "Whether a clip of that name exists.", {"name"})
      .Field("timeScale", &TrackAnimation::timeScale, "Speed factor.")
      .Field("onComplete", &TrackAnimation::onComplete, "Told a clip's name when it ends (not looping).");
}
}  // namespace

// Bases come before the classes that name them, as Graphic before Image and Text before
// StyledText, and the listener classes before the controls that expose events; keep that order
// when adding a class.
void RegisterClassicLua(lua::Api& api) {
  RegisterGeometry(api);
  RegisterRectTransform(api);
  RegisterCanvas(api);
  RegisterGraphics(api);
  RegisterEvents(api);
  RegisterControls(api);
  RegisterAnimation(api);
  api.Function("classic.Instantiate", &Instantiator::Instantiate,
               "A copy of a live object and its subtree under parent (nil: a scene root).", {"original", "parent"});
  api.Function("classic.Destroy",
               [](Object* obj, std::optional<double> delay) {
                 // A missing, zero, negative or NaN delay fails the > 0 test and means now; only a
                 // positive one goes to EventSystem::DestroyAfter. In the immediate case a dead
                 // object gets a warning, so a script that destroys something twice is told and
                 // carries on.
                 if (delay && *delay > 0) EventSystem::DestroyAfter(obj, *delay);
                 else if (Object::IsAlive(obj)) Object::Destroy(obj);
                 else Debug::LogWarning("classic.Destroy: no live object; ignored");
               },
               "Destroys an object now, or after a delay in seconds of game time.", {"obj", "delay"});
}

}  // namespace engine::classic
