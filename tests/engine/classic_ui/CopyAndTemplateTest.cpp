// Copies of live objects, destruction after a delay, and templates naming the classic components.
#include "ClassicFixture.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFixture.h"
#include "engine/image/Texture2D.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/classic_ui/Animator.h"
#include "engine/classic_ui/Button.h"
#include "engine/classic_ui/InputField.h"
#include "engine/classic_ui/Instantiate.h"
#include "engine/classic_ui/ScrollRect.h"
#include "engine/classic_ui/TrackAnimation.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using namespace engine::classic;
using render::Color;

// Checks the ways classic UI objects come into being and go away: copying a live tree, building
// one from a JSON template or a bundle, and destroying it after a delay. The tests build or load a
// tree under the fixture's canvas, then inspect its components, and above all whether references
// between them point at the right objects. Some finish with a tap or a screenshot to show that the
// result works as a live screen. Copiers, bundles and the decrypt key are registered through
// static calls, so the tests that set them also remove them.
class CopyAndTemplateTest : public test::ClassicTest {};

// The panel mixes the kinds of reference a copy must treat differently: to a component on the same
// object, to a child, and to an object outside the copied tree.
TEST_F(CopyAndTemplateTest, ACopyKeepsSettingsAndPointsAtItsOwnParts) {
  GameObject* panel = Node("panel", nullptr, 200, 200, 10, 20);
  panel->transform().localScale = {2, 2, 1};
  Image* bg = panel->AddComponent<Image>();
  bg->SetColor(Color::Rgba(1, 2, 3));
  bg->type = ImageType::Filled;
  bg->SetFillAmount(0.3f);
  auto* button = panel->AddComponent<Button>();
  button->SetTargetGraphic(bg);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  GameObject* content = Node("content", panel, 400, 100);
  auto* scroll = panel->AddComponent<ScrollRect>();
  scroll->SetContent(RT(content));
  GameObject* hidden = Node("hidden", panel, 10, 10);
  hidden->SetActive(false);
  // A sibling of the panel, not a descendant, so copying the panel makes no counterpart for it and
  // the slider's fill must keep pointing here.
  GameObject* outside = Node("outside", nullptr, 10, 10);
  auto* slider = panel->AddComponent<Slider>();
  slider->SetFillRect(RT(outside));

  // The caller holds the returned pointer; the second argument becomes the parent of the copy.
  auto copy = Instantiator::Instantiate(panel, canvasObject.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "panel(Clone)");
  EXPECT_EQ(copy->parent(), canvasObject.get());
  EXPECT_EQ(RT(copy.get())->anchoredPosition(), (Vector2{10, 20}));
  EXPECT_EQ(copy->transform().localScale.x, 2);
  auto* img = copy->GetComponent<Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->color(), Color::Rgba(1, 2, 3));
  // Exact comparison is fine here, since the stored float is carried over and not computed again.
  EXPECT_EQ(img->fillAmount(), 0.3f);
  // Inner references point into the copy, outer ones stay.
  EXPECT_EQ(copy->GetComponent<Button>()->targetGraphic(), img);
  EXPECT_EQ(copy->GetComponent<ScrollRect>()->content(), RT(copy->Find("content")));
  EXPECT_EQ(copy->GetComponent<Slider>()->fillRect(), RT(outside));
  // A child switched off is still copied, and arrives switched off.
  EXPECT_FALSE(copy->Find("hidden")->activeSelf());
  // Runtime listeners stay with the original.
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.count(), 0);
  // Copying is not aliasing.
  img->SetFillAmount(0.9f);
  // The original keeps 0.3 after the copy is set to 0.9, so the two images share no fill state.
  EXPECT_EQ(bg->fillAmount(), 0.3f);

  test::LogCapture log;
  EXPECT_EQ(Instantiator::Instantiate(nullptr), nullptr);
  auto held = outside->shared_from_this();  // a script's handle keeps a destroyed object's memory
  Object::Destroy(outside);
  EXPECT_EQ(Instantiator::Instantiate(outside), nullptr);
  // Null and a destroyed object each return null and log one error.
  EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST_F(CopyAndTemplateTest, ComponentsOfOtherTypesNeedACopier) {
  // A type the Instantiator has no copier for. Being local to the test, it cannot be known
  // anywhere else.
  struct Marker : Behaviour {
    Marker() : Behaviour("Marker") {}
    int value = 0;
  };
  GameObject* go = Node("m", nullptr, 10, 10);
  go->AddComponent<Marker>()->value = 7;
  test::LogCapture log;
  // An unknown component does not stop the copy: the object is still made, without its Marker, and
  // a warning is logged.
  auto plain = Instantiator::Instantiate(go);
  EXPECT_EQ(plain->GetComponent<Marker>(), nullptr);
  EXPECT_TRUE(log.Contains("cannot be copied", LogType::Warning));
  // Copiers are looked up by the component's type. The copier itself adds the component to the new
  // object and fills it; the CloneMap goes unused because Marker holds no references to redirect.
  Instantiator::RegisterCopier(typeid(Marker), [](const Component& c, GameObject& to, CloneMap&) {
    to.AddComponent<Marker>()->value = static_cast<const Marker&>(c).value;
  });
  auto copied = Instantiator::Instantiate(go);
  ASSERT_NE(copied->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(copied->GetComponent<Marker>()->value, 7);
  // The registry outlives the test, so the entry for this local type is taken out again.
  Instantiator::UnregisterCopier(typeid(Marker));
}

TEST_F(CopyAndTemplateTest, DestroyAfterADelayOnTheSteppedClock) {
  GameObject* a = Node("a", nullptr, 10, 10);
  GameObject* b = Node("b", nullptr, 10, 10);
  // A Ref turns false once its object is destroyed, so it can be asked after the raw pointers a
  // and b have gone stale.
  Ref<GameObject> ra(a), rb(b);
  EventSystem::DestroyAfter(a, 0.5);
  EventSystem::DestroyAfter(b, -1);  // at the next frame
  // Even a negative delay does not destroy within the call; both objects live until a frame runs.
  EXPECT_TRUE(ra && rb);
  Frames(1);
  EXPECT_FALSE(rb);
  EXPECT_TRUE(ra);
  // Five steps of 0.1 s on top of the earlier frame carry the clock past a's 0.5 s.
  for (int i = 0; i < 5; ++i) app().Step(0.1);
  EXPECT_FALSE(ra);
  EXPECT_EQ(EventSystem::pendingDestroys(), 0);
  // Already destroyed objects and null are ignored with a warning.
  test::LogCapture log;
  EventSystem::DestroyAfter(nullptr, 1);
  EXPECT_TRUE(log.Contains("no live object"));
  // An object destroyed before its time leaves nothing pending.
  GameObject* c = Node("c", nullptr, 10, 10);
  EventSystem::DestroyAfter(c, 1);
  Object::Destroy(c);
  Frames(1);
  // One frame after the direct Destroy the entry is gone, without waiting for its full second.
  EXPECT_EQ(EventSystem::pendingDestroys(), 0);
}

TEST_F(CopyAndTemplateTest, TemplatesBuildClassicScreens) {
  // References in a template are paths relative to the object that names them: "Fill" is a child
  // of Bar, and "../Title" goes from Name up to Hall and down to a sibling.
  auto screen = ObjectTemplate::InstantiateFromText(R"({
    "name": "Hall",
    "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   {"type": "Canvas", "overrideSorting": true, "sortingOrder": 3}],
    "children": [
      {"name": "Play", "components": [
         {"type": "RectTransform", "size": [200, 80], "anchoredPosition": [0, -100]},
         {"type": "Image", "color": "#FF8800", "sprite": "", "imageType": "Sliced"},
         {"type": "Button", "targetGraphic": ""}]},
      {"name": "Bar", "components": [
         {"type": "RectTransform", "size": [300, 20]},
         {"type": "Slider", "minValue": 0, "maxValue": 4, "value": 1, "fillRect": "Fill"}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
      {"name": "List", "components": [
         {"type": "RectTransform", "size": [300, 300]}, {"type": "RectMask"},
         {"type": "ScrollRect", "content": "Content", "horizontal": false}],
       "children": [{"name": "Content", "components": [{"type": "RectTransform", "size": [300, 900]}]}]},
      {"name": "Title", "components": [
         {"type": "RectTransform", "size": [400, 60]},
         {"type": "StyledText", "text": "<color=#FFD700>JACKPOT</color>", "fontSize": 30, "alignment": "MiddleCenter"}]},
      {"name": "Name", "components": [
         {"type": "RectTransform", "size": [200, 40]},
         {"type": "InputField", "characterLimit": 11, "textComponent": "../Title"}]},
      {"name": "Curtain", "components": [
         {"type": "TrackAnimation", "clips": [{"name": "open", "curves": [
             {"property": "localScale.x", "keys": [[0, 1], [1, 0]]}]}]},
         {"type": "Animator", "states": [{"name": "idle"}]},
         {"type": "Image", "color": "not a colour", "fillAmount": "half"}]}]})",
                                                    canvasObject.get());
  // Curtain's Image has an unreadable colour and a word for its fillAmount, yet the whole screen
  // is built.
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->GetComponent<Canvas>()->overrideSorting());
  // Anchors from 0 to 1 with a zero sizeDelta stretch Hall over its parent, so this is the canvas
  // width in units.
  EXPECT_EQ(RT(screen.get())->rect().width, 480);
  GameObject* play = screen->Find("Play");
  // The rect is relative to the centred pivot, from −200/2 and −80/2, and does not include the
  // anchored position.
  EXPECT_EQ(RT(play)->rect(), (Rect{-100, -40, 200, 80}));
  EXPECT_EQ(RT(play)->anchoredPosition(), (Vector2{0, -100}));
  EXPECT_EQ(play->GetComponent<Image>()->color(), Color::Rgba(255, 136, 0));
  EXPECT_EQ(play->GetComponent<Button>()->targetGraphic(), play->GetComponent<Image>());
  auto* slider = screen->Find("Bar")->GetComponent<Slider>();
  EXPECT_EQ(slider->value(), 1);
  EXPECT_EQ(slider->fillRect(), RT(screen->Find("Bar/Fill")));
  // Value 1 in the range 0 to 4 is a quarter, and the slider shows it by ending the fill's anchors
  // at 0.25.
  EXPECT_EQ(RT(screen->Find("Bar/Fill"))->anchorMax().x, 0.25f);
  EXPECT_EQ(screen->Find("List")->GetComponent<ScrollRect>()->content(), RT(screen->Find("List/Content")));
  // Title carries a StyledText, which a lookup for Text finds as well.
  EXPECT_EQ(screen->Find("Name")->GetComponent<InputField>()->textComponent(),
            screen->Find("Title")->GetComponent<Text>());
  EXPECT_TRUE(screen->Find("Curtain")->GetComponent<TrackAnimation>()->HasClip("open"));
  // The first state is current straight away, before any frame has run.
  EXPECT_EQ(screen->Find("Curtain")->GetComponent<Animator>()->currentState(), "idle");
  // A tap on the button goes through the template's parts.
  int clicks = 0;
  play->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Tap(120, 210);  // (0, −100) units → (120, 210) pixels
  EXPECT_EQ(clicks, 1);
}

TEST_F(CopyAndTemplateTest, TemplatesAndTheirSpritesComeFromABundle) {
  // Sixteen RGBA pixels of four bytes, zeroed at first. The loop steps from pixel to pixel and
  // sets bytes 0 and 3, red and alpha, giving opaque red.
  std::string red(4 * 4 * 4, '\0');
  for (size_t i = 0; i < red.size(); i += 4) red[i] = char(255), red[i + 3] = char(255);
  // Set before loading, and static: it applies to AssetBundle as a whole, not to one bundle.
  AssetBundle::SetDecryptKey(test::kBundleKey);
  auto bundle = AssetBundle::LoadFromMemory(
      test::BuildBundle("hall", {{"assets/ui/red.png", "texture", Texture2D(4, 4, red).EncodePng()},
                                 {"assets/ui/tile.template.json", "template",
                                  R"({"name": "Tile", "components": [{"type": "RectTransform", "size": [200, 200]},
                    {"type": "Image", "sprite": "bundle:red"}]})"}}));
  ASSERT_TRUE(bundle);
  // Assets are asked for by short name and type: "tile" stands for assets/ui/tile.template.json,
  // as "red" does for the picture in the sprite field.
  auto a = ObjectTemplate::Instantiate(*bundle->LoadAsset("tile", "template"), canvasObject.get());
  auto b = ObjectTemplate::Instantiate(*bundle->LoadAsset("tile", "template"), canvasObject.get());
  ASSERT_TRUE(a && b);
  auto* sa = a->GetComponent<Image>()->sprite().get();
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(sa->texture()->width(), 4);
  // A name that cannot be resolved gives a placeholder texture, so a non-null sprite alone would
  // not prove the picture was found.
  EXPECT_FALSE(sa->texture()->isPlaceholder());
  // Both copies draw the one decoded picture.
  EXPECT_EQ(sa->texture(), b->GetComponent<Image>()->sprite()->texture());
  // The tiles cover 100 by 100 pixels around the screen centre, so this pixel must be the bundle's
  // opaque red.
  EXPECT_EQ(Shot()->GetPixel(120, 160), 0xFF0000FFu);
  test::LogCapture log;
  // An unknown name still yields a sprite with a texture, and the log names what was missing.
  EXPECT_TRUE(SpriteResolver::Resolve("bundle:nothing")->texture()->isPlaceholder());
  EXPECT_TRUE(log.Contains("nothing"));
  // Loaded bundles and the key are shared static state, so both are cleared once the last lookup
  // is done.
  AssetBundle::UnloadAllAssetBundles(true);
  AssetBundle::ClearDecryptKey();
}

TEST_F(CopyAndTemplateTest, BadTemplateFieldsAreLoggedAndSkipped) {
  test::LogCapture log;
  // Every component here has at least one fault: a size with one number, an unreadable colour, an
  // unknown image type, a path to nothing, a repeated state and a transition without a target. All
  // must be reported in one pass, so no fault may end the build.
  auto go = ObjectTemplate::InstantiateFromText(R"({"name": "x", "components": [
      {"type": "RectTransform", "size": [1]},
      {"type": "Image", "color": "red", "imageType": "Round"},
      {"type": "Button", "targetGraphic": "nowhere"},
      {"type": "Animator", "states": [{"name": "a"}, {"name": "a"}], "transitions": [{"from": "a"}]}]})",
                                                canvasObject.get());
  ASSERT_TRUE(go);
  EXPECT_TRUE(log.Contains("\"size\""));
  EXPECT_TRUE(log.Contains("\"color\""));
  EXPECT_TRUE(log.Contains("\"imageType\""));
  EXPECT_TRUE(log.Contains("nowhere"));
  EXPECT_TRUE(log.Contains("twice"));
  EXPECT_TRUE(log.Contains("needs \"to\""));
  // The unresolved path leaves the reference null, even though an Image sits on the same object.
  EXPECT_EQ(go->GetComponent<Button>()->targetGraphic(), nullptr);
  // A skipped field leaves the component's default untouched.
  EXPECT_EQ(go->GetComponent<Image>()->color(), Color{});
}

}  // namespace
