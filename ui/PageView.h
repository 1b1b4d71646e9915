#pragma once
// A paged horizontal scroll view: after a drag it eases to the page nearest where the drag
// (scaled by sensitivity) would have taken it; page indicators and a page-number text follow.
#include <functional>
#include <string>
#include <vector>

#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/ScrollRect.h"
#include "engine/classic_ui/Text.h"
#include "engine/classic_ui/UIBehaviour.h"

class PageView : public engine::classic::UIBehaviour, public engine::classic::PointerHandler {
 public:
  PageView() : UIBehaviour("PageView") {}
  engine::Ref<engine::classic::ScrollRect> rect;  // the scroll view on this node when unset
  float targethorizontal = 0;
  bool isDrag = false;
  std::vector<float> posList;  // page positions, 0 to 1
  int currentPageIndex = 0;
  std::function<void(int)> OnPageChanged;
  engine::Ref<engine::classic::RectTransform> content;
  bool stopMove = true;
  float smooting = 1;
  float sensitivity = 0;
  float startTime = 0;
  float startDragHorizontal = 0;
  std::vector<engine::Ref<engine::GameObject>> toggle;

  // Settles on the page nearest the position distance (0 to 1).
  void testFuc(float distance);
  // Makes index the current page; out of range: logged and ignored.
  void SetPageIndex(int index);

  void Start() override;
  void Update() override;
  bool HandlesPointer(engine::classic::PointerEventType type) const override;
  void OnPointerEvent(engine::classic::PointerEventType type, engine::PointerEventData& data) override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;

 private:
  void SettleAt(float p);
};

// Shows the page view's current page number in a text.
class PageViewController : public engine::classic::UIBehaviour {
 public:
  PageViewController() : UIBehaviour("PageViewController") {}
  engine::Ref<PageView> pageView;
  engine::Ref<engine::classic::Text> pageNumber;
  void Start() override;
  // Stops following the page view.
  void Destroy();
  void OnDestroy() override { Destroy(); }
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;
};
