#pragma once
// A list: children laid out in a column, a row, wrapping rows (flow) or a grid, with gaps, in a
// scroll pane (clipped, dragged with inertia and edge bounce; a drag past the threshold cancels
// the click it began). Items come from a pool of the default item URL. A virtual list makes
// only the items in view (they are recycled as it scrolls) and binds them through the item
// renderer; item index ↔ child index map between the two.
#include <functional>
#include <map>

#include "engine/input/Input.h"
#include "engine/ui/GComponent.h"

namespace engine::ui {

enum class ListLayout { Column = 0, Row = 1, Flow = 2, Grid = 3 };

class GList : public GComponent {
 public:
  // How far (UI units) a touch moves before it is a drag.
  static constexpr float kDragThreshold = 10;

  GList();
  ~GList() override;
  GList* asList() override { return this; }
  const char* kindName() const override { return "GList"; }

  ListLayout layout() const { return layout_; }
  void SetLayout(ListLayout l);
  float lineGap() const { return lineGap_; }
  void SetLineGap(float g);
  float columnGap() const { return columnGap_; }
  void SetColumnGap(float g);
  // Columns of a grid (at least 1).
  int columnCount() const { return columns_; }
  void SetColumnCount(int n);

  const std::string& defaultItem() const { return defaultItem_; }
  void SetDefaultItem(std::string url) { defaultItem_ = std::move(url); }
  // A node of the URL (the default item when empty) from the pool, else newly made; null when
  // the URL names nothing.
  std::shared_ptr<GObject> GetFromPool(const std::string& url = "");
  // Adds an item from the pool as the last child.
  GObject* AddItemFromPool(const std::string& url = "");
  void ReturnToPool(const std::shared_ptr<GObject>& node);
  void RemoveChildToPool(GObject* child);
  void RemoveChildrenToPool(int begin = 0, int end = -1);

  // Virtual mode: numItems rows, only those in view exist, bound by the item renderer.
  bool isVirtual() const { return virtual_; }
  void SetVirtual();
  using ItemRenderer = std::function<void(int index, GObject* item)>;
  void SetItemRenderer(ItemRenderer r) { itemRenderer = std::move(r); }
  ItemRenderer itemRenderer;
  // Items of a virtual list; children of a plain one (made from the pool, bound by the renderer).
  int numItems() const;
  void SetNumItems(int n);
  // Binds the items in view again.
  void RefreshVirtualList();
  int ChildIndexToItemIndex(int childIndex) const;
  int ItemIndexToChildIndex(int itemIndex) const;

  // Scrolling: the position of the view over the content (0 at the top left).
  float scrollX() const { return scroll_.x; }
  float scrollY() const { return scroll_.y; }
  void SetScrollPosition(float x, float y, bool animated = false);
  Vector2 contentSize();
  bool touchScrollable() const { return touchScroll_; }
  void SetTouchScrollable(bool on) { touchScroll_ = on; }
  bool isDragging() const { return dragging_; }
  bool isMoving() const { return hook_ != 0; }
  // Brings the item into view (top or bottom edge, whichever is nearer).
  void ScrollToView(int itemIndex, bool animated = false);

  // A scroll bar along the scrolling axis (at the right edge; at the bottom for a row), shown
  // while the content is larger than the view. Its grip follows the scroll position and can be
  // dragged (the grip also drags when touch scrolling is off; pressing it is never a click).
  static constexpr float kScrollBarSize = 8;
  bool scrollBar() const { return scrollBar_; }
  void SetScrollBar(bool on) { scrollBar_ = on; }
  // The bar's track and grip in the list's units; empty while no bar is shown.
  render::RectF ScrollBarTrack();
  render::RectF ScrollBarGrip();
  bool isDraggingGrip() const { return gripDrag_; }

  // Lays the children out now (it happens before drawing and hit testing anyway).
  void Layout();

  // An item (or something in it) was clicked: data is the item.
  EventListeners onClickItem;
  EventListeners onScroll;

  void HandleTouch(TouchPhase phase, EventContext& ctx);
  void HandleClick(GObject* child, EventContext& ctx);
  GObject* HitTest(Vector2 local) override;

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;
  Vector2 ContentOffset() const override { return {-scroll_.x, -scroll_.y}; }
  void OnSizeChanged() override { dirty_ = true; }
  void OnDestroyObject() override;

 private:
  Vector2 ItemSize();
  Vector2 MaxScroll();
  void VirtualLayout();
  void Tick();
  void StartMotion();
  void StopMotion();
  void Clamp(Vector2& p, bool elastic);
  bool GripTouch(TouchPhase phase, Vector2 local, EventContext& ctx);
  void NotifyScroll();

  ListLayout layout_ = ListLayout::Column;
  float lineGap_ = 0, columnGap_ = 0;
  int columns_ = 1;
  std::string defaultItem_;
  std::map<std::string, std::vector<std::shared_ptr<GObject>>> pool_;
  bool virtual_ = false;
  int numItems_ = 0, firstItem_ = 0;
  Vector2 itemSize_;
  bool dirty_ = true;
  Vector2 content_;
  Vector2 scroll_;
  bool touchScroll_ = true, dragging_ = false, touching_ = false;
  int pointer_ = -1;
  Vector2 touchStart_, scrollStart_, lastPos_;
  double lastTime_ = 0;
  Vector2 velocity_;
  bool animating_ = false;
  Vector2 animFrom_, animTo_;
  double animStart_ = 0;
  int hook_ = 0;
  bool scrollBar_ = false, gripDrag_ = false;
  float gripTouchStart_ = 0, gripScrollStart_ = 0;
};

}  // namespace engine::ui
