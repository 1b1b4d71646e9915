// The main cash-out dialog's layout at 720 × 1280: what each control draws (its shown pictures,
// shapes and the glyphs of its texts) stays inside the screen, inside its own box when it is a
// button, and clear of every other control.
#include <algorithm>

#include "DialogsFixture.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextField.h"

namespace {

using engine::ui::GComponent;
using engine::ui::GObject;
using nlohmann::json;
using test::Item;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  void Add(const Box& b) {
    if (b.empty()) return;
    x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
  }
  bool Overlaps(const Box& b) const {
    return std::min(x1, b.x1) - std::max(x0, b.x0) > 0.5f && std::min(y1, b.y1) - std::max(y0, b.y0) > 0.5f;
  }
};

Box Global(GObject* n, float x, float y, float w, float h) {
  Box b;
  for (auto [px, py] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}) {
    auto g = n->LocalToGlobal({px, py});
    b.x0 = std::min(b.x0, g.x), b.y0 = std::min(b.y0, g.y), b.x1 = std::max(b.x1, g.x), b.y1 = std::max(b.y1, g.y);
  }
  return b;
}

// The area a node draws on: its own box for pictures and shapes, the laid-out glyphs for texts,
// the drawings of the shown children for components. Hidden nodes draw nothing.
Box Drawn(GObject* n) {
  Box b;
  if (n == nullptr || !n->visible() || n->alpha() <= 0) return b;
  if (auto* text = n->asTextField()) {
    const float w = text->textWidth(), h = text->textHeight();
    if (text->shownText().empty()) return b;
    float x = 0;
    if (text->align() == engine::render::TextAlign::Center) x = (text->width() - w) / 2;
    if (text->align() == engine::render::TextAlign::Right) x = text->width() - w;
    return Global(n, x, 0, w, h);
  }
  if (GComponent* c = n->asCom()) {
    for (int i = 0; i < c->numChildren(); ++i) b.Add(Drawn(c->GetChildAt(i)));
    return b;
  }
  return Global(n, 0, 0, n->width(), n->height());
}

class DialogLayoutTest : public test::DialogsTest {};

TEST_F(DialogLayoutTest, NoControlOverlapsAnotherOrLeavesTheScreen) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1), Item(2, 2, 1, 1, 2)}}, {"pageIdList", {1, 2}}});
  ASSERT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "pat@example.com", "Pat", 1),
            SRedeem::ResultCode::Ok);
  auto d = Dialog::OpenDialog({1});
  Run(0.5);
  GComponent* content = d->contentPane();
  ASSERT_NE(content, nullptr);
  auto* payInfo = Child(content, "payInfo")->asCom();
  ASSERT_EQ(Page(payInfo, "fill_account"), "yes");

  std::vector<std::pair<std::string, GObject*>> controls;
  for (const char* name :
       {"helpBtn", "recordBtn", "tabSwitchBtn", "testBtn", "btnClose", "headTitle", "sep", "itemCountText"})
    controls.emplace_back(name, Child(content, name));
  for (const char* name : {"payAppIcon", "account", "accountHint", "editBtn", "tabBtn1", "tabBtn2"})
    controls.emplace_back(std::string("payInfo.") + name, Child(payInfo, name));
  auto* pages = Child(content, "pageItemList")->asList();
  pages->Layout();                     // as before drawing
  ASSERT_EQ(pages->numChildren(), 3);  // button, separator, button
  for (int i = 0; i < pages->numChildren(); ++i)
    controls.emplace_back("pageItemList[" + std::to_string(i) + "]", pages->GetChildAt(i));

  for (size_t i = 0; i < controls.size(); ++i) {
    const auto& [name, node] = controls[i];
    ASSERT_NE(node, nullptr) << name;
    const Box a = Drawn(node);
    if (a.empty()) continue;
    EXPECT_TRUE(a.x0 >= -0.5f && a.y0 >= -0.5f && a.x1 <= 720.5f && a.y1 <= 1280.5f) << name << " leaves the screen";
    // A button draws inside its own box (where it takes taps).
    if (node->asButton() != nullptr) {
      const Box own = Global(node, 0, 0, node->width(), node->height());
      EXPECT_TRUE(a.x0 >= own.x0 - 0.5f && a.y0 >= own.y0 - 0.5f && a.x1 <= own.x1 + 0.5f && a.y1 <= own.y1 + 0.5f)
          << name << " draws [" << a.x0 << "," << a.y0 << " " << a.x1 << "," << a.y1 << "] outside its box [" << own.x0
          << "," << own.y0 << " " << own.x1 << "," << own.y1 << "]";
    }
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Box b = Drawn(controls[j].second);
      EXPECT_FALSE(a.Overlaps(b)) << name << " [" << a.x0 << "," << a.y0 << " " << a.x1 << "," << a.y1 << "] overlaps "
                                  << controls[j].first << " [" << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1
                                  << "]";
    }
  }
  ExpectScreen("redeem_dialog_layout");
}

}  // namespace
