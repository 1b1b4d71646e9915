/*
 * Arranges items in a column, row, flow or grid and scrolls them by touch, scroll bar, code or
 * inertia. Setters mark the layout dirty, and drawing, hit testing and scroll queries bring it up
 * to date before they read positions. A virtual list holds nodes just for the items near the view
 * and rebinds them as the scroll position moves, taking spare ones from a pool keyed by URL.
 * Touches set the scroll position directly, while a frame hook runs animations, inertia and the
 * spring back from an edge. The hook is registered while there is motion and must be gone before
 * the list is.
 */
#include "engine/ui/GList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

namespace {
constexpr double kScrollAnimSeconds = 0.3;
}

GList::GList() { SetClipChildren(true); }

GList::~GList() {
  // The hook's callback captures this, so it must not outlive the list.
  if (hook_) Application::Instance().RemoveFrameHook(hook_);
}

void GList::OnDestroyObject() {
  StopMotion();
  pool_.clear();
  GComponent::OnDestroyObject();
}

void GList::SetLayout(ListLayout l) {
  layout_ = l;
  dirty_ = true;
}
void GList::SetLineGap(float g) {
  lineGap_ = g;
  dirty_ = true;
}
void GList::SetColumnGap(float g) {
  columnGap_ = g;
  dirty_ = true;
}
void GList::SetColumnCount(int n) {
  columns_ = std::max(1, n);
  dirty_ = true;
}

std::shared_ptr<GObject> GList::GetFromPool(const std::string& url) {
  const std::string& u = url.empty() ? defaultItem_ : url;
  // ReturnToPool files nodes under their own resourceURL(), so a node is found again when that
  // same string is asked for.
  auto& free = pool_[u];
  while (!free.empty()) {
    auto n = free.back();
    free.pop_back();
    // A node may have been disposed while it waited in the pool; such nodes are dropped and the
    // search goes on.
    if (!n->isDisposed()) return n;
  }
  return UIPackage::CreateObjectFromURL(u);
}

GObject* GList::AddItemFromPool(const std::string& url) {
  auto n = GetFromPool(url);
  dirty_ = true;
  return n ? AddChild(n) : nullptr;
}

void GList::ReturnToPool(const std::shared_ptr<GObject>& node) {
  if (!node || node->isDisposed()) return;
  pool_[node->resourceURL()].push_back(node);
}

void GList::RemoveChildToPool(GObject* child) {
  if (GetChildIndex(child) < 0) return;
  // RemoveChild gives up the list's reference, so this one carries the node over to the pool.
  auto keep = std::static_pointer_cast<GObject>(child->shared_from_this());
  RemoveChild(child);
  ReturnToPool(keep);
  dirty_ = true;
}

void GList::RemoveChildrenToPool(int begin, int end) {
  if (end < 0 || end > numChildren()) end = numChildren();
  // Runs from the back, so a removal doesn't shift the indexes still to come.
  for (int i = end - 1; i >= std::max(0, begin); --i) RemoveChildToPool(GetChildAt(i));
}

void GList::SetVirtual() {
  virtual_ = true;
  dirty_ = true;
}

int GList::numItems() const { return virtual_ ? numItems_ : numChildren(); }

void GList::SetNumItems(int n) {
  n = std::max(0, n);
  if (virtual_) {
    numItems_ = n;
    dirty_ = true;
    // MaxScroll lays out with the new count. A shorter list can leave the scroll position past its
    // end: at 300 with a new maximum of 100, it is pulled back to 100 before the refresh picks the
    // items to show.
    Vector2 max = MaxScroll();
    scroll_.x = std::min(scroll_.x, max.x);
    scroll_.y = std::min(scroll_.y, max.y);
    RefreshVirtualList();
    return;
  }
  while (numChildren() > n) RemoveChildToPool(GetChildAt(numChildren() - 1));
  while (numChildren() < n)
    if (!AddItemFromPool()) break;
  if (itemRenderer)
    for (int i = 0; i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
  // Marked after the renderer has run, as it may have resized or hidden items.
  dirty_ = true;
}

void GList::RefreshVirtualList() {
  if (!virtual_) return;
  VirtualLayout();
  // Runs for all shown items, including those VirtualLayout has just rendered, so a renderer must
  // bear being called twice for one item.
  if (itemRenderer)
    for (int c = 0; c < numChildren(); ++c) itemRenderer(firstItem_ + c, GetChildAt(c));
}

int GList::ChildIndexToItemIndex(int childIndex) const {
  if (childIndex < 0 || childIndex >= numChildren()) return -1;
  // Relies on child order matching item order: with firstItem_ 10, child 2 is item 12.
  return virtual_ ? firstItem_ + childIndex : childIndex;
}

int GList::ItemIndexToChildIndex(int itemIndex) const {
  int c = virtual_ ? itemIndex - firstItem_ : itemIndex;
  return c >= 0 && c < numChildren() ? c : -1;
}

// A virtual list uses one size for all its items. When neither side is set, a sample is measured
// and put back in the pool, ready for the first real item. If that gives nothing, 1 stands in,
// since the layout divides by the size plus the gap.
Vector2 GList::ItemSize() {
  if (itemSize_.x <= 0 && itemSize_.y <= 0) {
    auto sample = GetFromPool();
    if (sample) {
      itemSize_ = {sample->width(), sample->height()};
      ReturnToPool(sample);
    }
    if (itemSize_.x <= 0) itemSize_.x = 1;
    if (itemSize_.y <= 0) itemSize_.y = 1;
  }
  return itemSize_;
}

Vector2 GList::contentSize() {
  Layout();
  return content_;
}

Vector2 GList::MaxScroll() {
  Layout();
  // Content 500 high in a view 200 high can scroll by 300. The cross axis is set to 0, so a list
  // scrolls along one axis.
  Vector2 m{std::max(0.0f, content_.x - width()), std::max(0.0f, content_.y - height())};
  if (layout_ == ListLayout::Row) m.y = 0;
  else m.x = 0;
  return m;
}

void GList::Layout() {
  if (virtual_) {
    // Not guarded by dirty_, because the items to show also depend on the scroll position and the
    // view size.
    VirtualLayout();
    return;
  }
  if (!dirty_) return;
  dirty_ = false;
  float x = 0, y = 0, lineH = 0, maxW = 0, maxH = 0;
  int i = 0;
  for (auto& c : children()) {
    // Hidden items are skipped before the counter moves, so they leave no hole in a grid.
    if (!c->visible()) continue;
    float w = c->width(), h = c->height();
    switch (layout_) {
      case ListLayout::Column:
        c->SetPosition(0, y);
        y += h + lineGap_;
        break;
      case ListLayout::Row:
        c->SetPosition(x, 0);
        x += w + columnGap_;
        break;
      case ListLayout::Flow:
        // Wraps when the item would cross the right edge: at width 100 with items 40 wide and gap
        // 10, the third would start at 100 and goes to the next line. The test x > 0 keeps an item
        // wider than the list from wrapping for ever onto empty lines.
        if (x > 0 && x + w > width()) {
          x = 0;
          y += lineH + lineGap_;
          lineH = 0;
        }
        c->SetPosition(x, y);
        x += w + columnGap_;
        lineH = std::max(lineH, h);
        break;
      case ListLayout::Grid: {
        int col = i % columns_;
        if (col == 0 && i > 0) {
          y += lineH + lineGap_;
          lineH = 0;
        }
        c->SetPosition(float(col) * (w + columnGap_), y);
        lineH = std::max(lineH, h);
        break;
      }
    }
    // Measured from the items' far edges, so the gap after the last one isn't counted.
    maxW = std::max(maxW, c->x() + w);
    maxH = std::max(maxH, c->y() + h);
    ++i;
  }
  content_ = {maxW, maxH};
}

// Works out which items the view touches, gives each a node and places it. Nodes of items still in
// view stay bound; the others are rebound to new items first and go to the pool when left over.
// Positions follow from the item index, so items out of view need no node.
void GList::VirtualLayout() {
  Vector2 size = ItemSize();
  float stepX = size.x + columnGap_, stepY = size.y + lineGap_;
  int cols = 1;
  if (layout_ == ListLayout::Grid) cols = columns_;
  // The last column needs no gap after it, so one gap is added to the width: at width 100, item 30
  // and gap 5, 105 / 35 gives 3 columns.
  if (layout_ == ListLayout::Flow) cols = std::max(1, int((width() + columnGap_) / stepX));
  bool horizontal = layout_ == ListLayout::Row;
  // Rounds up: 10 items in 3 columns take 4 lines.
  int lines = horizontal ? numItems_ : (numItems_ + cols - 1) / cols;
  content_ = horizontal ? Vector2{std::max(0.0f, lines * stepX - columnGap_), size.y}
                        : Vector2{cols * stepX - columnGap_, std::max(0.0f, lines * stepY - lineGap_)};
  float pos = horizontal ? scroll_.x : scroll_.y;
  float view = horizontal ? width() : height();
  float step = horizontal ? stepX : stepY;
  int firstLine = std::max(0, int(std::floor(pos / step)));
  int lastLine = std::min(lines - 1, int(std::floor((pos + view) / step)));
  int first = firstLine * (horizontal ? 1 : cols);
  int last = std::min(numItems_, (lastLine + 1) * (horizontal ? 1 : cols));
  int count = std::max(0, last - first);
  int oldFirst = firstItem_;
  int oldCount = numChildren();
  // Keep the nodes of items still in view; recycle the rest.
  std::vector<std::shared_ptr<GObject>> kept(static_cast<size_t>(count));
  std::vector<std::shared_ptr<GObject>> spare;
  for (int c = 0; c < oldCount; ++c) {
    int item = oldFirst + c;
    auto node = std::static_pointer_cast<GObject>(GetChildAt(c)->shared_from_this());
    // When dirty, no node keeps its item, so the loop below treats them all as fresh and the
    // renderer runs for each.
    if (item >= first && item < last && !dirty_) kept[size_t(item - first)] = node;
    else spare.push_back(node);
  }
  // Cleared before the renderer is called, so a change it makes marks the list dirty again for the
  // next layout.
  dirty_ = false;
  std::vector<bool> fresh(static_cast<size_t>(count), false);
  for (int k = 0; k < count; ++k) {
    if (kept[size_t(k)]) continue;
    // Nodes already in the list are reused before the pool is asked, which saves removing and
    // adding them.
    if (!spare.empty()) {
      kept[size_t(k)] = spare.back();
      spare.pop_back();
    } else {
      kept[size_t(k)] = GetFromPool();
      if (!kept[size_t(k)]) {
        count = k;
        kept.resize(size_t(k));
        break;
      }
    }
    // The node showed another item or none before, so it needs the renderer.
    fresh[size_t(k)] = true;
  }
  for (auto& s : spare) {
    RemoveChild(s.get());
    ReturnToPool(s);
  }
  firstItem_ = first;
  for (int k = 0; k < count; ++k) {
    auto& node = kept[size_t(k)];
    // For a node that is already a child this just moves it. Child k must be item first + k,
    // because the index conversions and the next layout count on it.
    if (node->parent() != this || GetChildIndex(node.get()) != k) AddChildAt(node, k);
    int item = first + k;
    int line = horizontal ? item : item / cols, col = horizontal ? 0 : item % cols;
    node->SetPosition(horizontal ? line * stepX : col * stepX, horizontal ? 0 : line * stepY);
    if (fresh[size_t(k)] && itemRenderer) itemRenderer(item, node.get());
  }
}

// Clamps the target to the scroll range, then either jumps or leaves the movement to Tick. A jump
// calls onScroll even if the position is the same; an animated call returns before scroll_ has
// changed.
void GList::SetScrollPosition(float x, float y, bool animated) {
  Vector2 target{x, y};
  Clamp(target, false);
  if (animated) {
    animating_ = true;
    animFrom_ = scroll_;
    animTo_ = target;
    animStart_ = Time::unscaledTime();
    // Leftover speed from a drag would otherwise carry the list on once the animation ends.
    velocity_ = {};
    StartMotion();
    return;
  }
  animating_ = false;
  StopMotion();
  scroll_ = target;
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  onScroll.Call(ctx);
}

// Scrolls the least that brings the item into view. One before the view is aligned to the start
// and one beyond it to the end: an item at y 450, 50 high, in a view 200 high at scroll 0 gives a
// target of 300. One already in view keeps the current position as the target.
void GList::ScrollToView(int itemIndex, bool animated) {
  if (itemIndex < 0 || itemIndex >= numItems()) return;
  Layout();
  Vector2 pos, size;
  if (virtual_) {
    Vector2 s = ItemSize();
    // The item may have no node yet, so its place is computed. The column rule must stay the same
    // as in VirtualLayout.
    int cols = layout_ == ListLayout::Grid   ? columns_
               : layout_ == ListLayout::Flow ? std::max(1, int((width() + columnGap_) / (s.x + columnGap_)))
                                             : 1;
    if (layout_ == ListLayout::Row) pos = {itemIndex * (s.x + columnGap_), 0};
    else pos = {(itemIndex % cols) * (s.x + columnGap_), (itemIndex / cols) * (s.y + lineGap_)};
    size = s;
  } else {
    GObject* c = GetChildAt(itemIndex);
    pos = {c->x(), c->y()};
    size = {c->width(), c->height()};
  }
  Vector2 target = scroll_;
  if (layout_ == ListLayout::Row) {
    if (pos.x < scroll_.x) target.x = pos.x;
    else if (pos.x + size.x > scroll_.x + width()) target.x = pos.x + size.x - width();
  } else {
    if (pos.y < scroll_.y) target.y = pos.y;
    else if (pos.y + size.y > scroll_.y + height()) target.y = pos.y + size.y - height();
  }
  SetScrollPosition(target.x, target.y, animated);
}

void GList::Clamp(Vector2& p, bool elastic) {
  Vector2 max = MaxScroll();
  auto clampAxis = [&](float& v, float hi) {
    if (!elastic) {
      v = std::clamp(v, 0.0f, hi);
    } else if (v < 0) {
      v = v / 2;  // past the edge the content follows at half the finger's speed
    } else if (v > hi) {
      // With a limit of 300, a position of 340 becomes 320.
      v = hi + (v - hi) / 2;
    }
  };
  clampAxis(p.x, max.x);
  clampAxis(p.y, max.y);
}

render::RectF GList::ScrollBarTrack() {
  if (!scrollBar_) return {};
  Layout();
  bool horizontal = layout_ == ListLayout::Row;
  float view = horizontal ? width() : height(), content = horizontal ? content_.x : content_.y;
  // An empty rectangle means there is no bar to draw or touch; the half unit keeps rounding from
  // showing one on content that just fits.
  if (content <= view + 0.5f) return {};
  constexpr float kInset = 2;
  if (horizontal) return {kInset, height() - kScrollBarSize - kInset, width() - 2 * kInset, kScrollBarSize};
  return {width() - kScrollBarSize - kInset, kInset, kScrollBarSize, height() - 2 * kInset};
}

render::RectF GList::ScrollBarGrip() {
  render::RectF track = ScrollBarTrack();
  if (track.w <= 0 || track.h <= 0) return {};
  bool horizontal = layout_ == ListLayout::Row;
  float view = horizontal ? width() : height(), content = horizontal ? content_.x : content_.y;
  float length = horizontal ? track.w : track.h;
  // The grip covers the visible share of the track: 196 * 200 / 800 gives 49. Its minimum is
  // capped at the track length, because std::clamp needs a lower bound no greater than the upper
  // one.
  float grip = std::clamp(length * view / content, std::min(24.0f, length), length);
  Vector2 max = MaxScroll();
  float hi = horizontal ? max.x : max.y, pos = horizontal ? scroll_.x : scroll_.y;
  // Clamped so that the grip stays on its track while the content overshoots an edge.
  float frac = hi > 0 ? std::clamp(pos / hi, 0.0f, 1.0f) : 0;
  float at = (length - grip) * frac;
  if (horizontal) return {track.x + at, track.y, grip, track.h};
  return {track.x, track.y + at, track.w, grip};
}

void GList::NotifyScroll() {
  EventContext s;
  s.sender = s.initiator = this;
  onScroll.Call(s);
}

// Answers whether the scroll bar has taken the touch; HandleTouch then leaves the content alone. A
// drag begins on the grip or within one bar width around it, and belongs to the pointer that began
// it.
bool GList::GripTouch(TouchPhase phase, Vector2 local, EventContext& ctx) {
  bool horizontal = layout_ == ListLayout::Row;
  if (phase == TouchPhase::Began) {
    gripDrag_ = false;
    render::RectF g = ScrollBarGrip();
    if (g.w <= 0 || local.x < g.x - kScrollBarSize || local.x > g.right() + kScrollBarSize ||
        local.y < g.y - kScrollBarSize || local.y > g.bottom() + kScrollBarSize)
      return false;
    gripDrag_ = true;
    pointer_ = ctx.pointerId;
    gripTouchStart_ = horizontal ? local.x : local.y;
    gripScrollStart_ = horizontal ? scroll_.x : scroll_.y;
    animating_ = false;
    StopMotion();
    Clamp(scroll_, false);
    // Ends a content drag in progress, so the two ways of scrolling don't compete.
    touching_ = dragging_ = false;
    // The release after a grip drag must not count as a click.
    if (GRoot::exists()) GRoot::inst()->CancelClick(pointer_);
    return true;
  }
  if (!gripDrag_ || ctx.pointerId != pointer_) return false;
  if (phase != TouchPhase::Moved) {
    gripDrag_ = false;
    return true;
  }
  render::RectF track = ScrollBarTrack(), grip = ScrollBarGrip();
  float room = horizontal ? track.w - grip.w : track.h - grip.h;
  Vector2 max = MaxScroll();
  float hi = horizontal ? max.x : max.y;
  float pos = gripScrollStart_;
  // Scales finger travel to scroll range: with 147 of free track and a range of 600, moving 14.7
  // scrolls 60. Measured from where the touch began, so rounding doesn't add up over many moves.
  if (room > 0) pos += ((horizontal ? local.x : local.y) - gripTouchStart_) * hi / room;
  pos = std::clamp(pos, 0.0f, hi);
  (horizontal ? scroll_.x : scroll_.y) = pos;
  NotifyScroll();
  return true;
}

void GList::HandleTouch(TouchPhase phase, EventContext& ctx) {
  Vector2 local = GlobalToLocal(ctx.position);
  if (scrollBar_ && GripTouch(phase, local, ctx)) return;
  if (!touchScroll_) return;
  double now = Time::unscaledTime();
  if (phase == TouchPhase::Began) {
    touching_ = true;
    dragging_ = false;
    pointer_ = ctx.pointerId;
    touchStart_ = lastPos_ = local;
    lastTime_ = now;
    // A new touch catches the content: a running animation or inertia stops under the finger.
    animating_ = false;
    StopMotion();
    // Where the content was, the overshoot folded back into a finger offset.
    scrollStart_ = scroll_;
    velocity_ = {};
    return;
  }
  if (!touching_ || ctx.pointerId != pointer_) return;
  bool horizontal = layout_ == ListLayout::Row;
  Vector2 delta{local.x - touchStart_.x, local.y - touchStart_.y};
  if (phase == TouchPhase::Moved) {
    float along = horizontal ? delta.x : delta.y;
    // Movement across the scroll axis doesn't count. Up to the threshold the touch can still
    // become a click; past it the click is cancelled.
    if (!dragging_ && std::fabs(along) > kDragThreshold) {
      dragging_ = true;
      if (GRoot::exists()) GRoot::inst()->CancelClick(pointer_);
    }
    if (dragging_) {
      Vector2 p = scrollStart_;
      // Content follows the finger, so the scroll position moves the other way: 30 up raises it by
      // 30. Each move starts from scrollStart_ and the whole distance, so the halving past an edge
      // isn't applied to an already halved value.
      if (horizontal) p.x -= delta.x;
      else p.y -= delta.y;
      Clamp(p, true);
      // Two moves at the same time would divide by zero, so at least a millisecond is assumed.
      double dt = std::max(1e-3, now - lastTime_);
      Vector2 v{float((local.x - lastPos_.x) / dt), float((local.y - lastPos_.y) / dt)};
      velocity_ = horizontal ? Vector2{v.x, 0} : Vector2{0, v.y};
      scroll_ = p;
      EventContext s;
      s.sender = s.initiator = this;
      onScroll.Call(s);
    }
    lastPos_ = local;
    lastTime_ = now;
    return;
  }
  touching_ = false;
  // Without a drag there is no speed to carry on, so a tap starts no motion.
  if (dragging_) {
    dragging_ = false;
    StartMotion();
  }
}

void GList::HandleClick(GObject* child, EventContext& ctx) {
  // The item event gets its own context, with the list as sender and the item as data. A listener
  // that stops it stops the original click too, through the copy back at the end.
  EventContext item;
  item.sender = this;
  item.initiator = ctx.initiator;
  item.data = child;
  item.position = ctx.position;
  item.pointerId = ctx.pointerId;
  onClickItem.Call(item);
  if (item.stopped) ctx.StopPropagation();
}

void GList::StartMotion() {
  // A hook id of 0 means none is registered; the check keeps a second hook from running Tick twice
  // a frame.
  if (!hook_) hook_ = Application::Instance().AddFrameHook([this] { Tick(); });
}

void GList::StopMotion() {
  if (hook_) Application::Instance().RemoveFrameHook(hook_);
  hook_ = 0;
}

void GList::Tick() {
  if (IsDestroyed()) return StopMotion();
  double dt = Time::unscaledDeltaTime();
  // A frame without measured time still moves on, as if at 60 frames a second.
  if (dt <= 0) dt = 1.0 / 60.0;
  Vector2 max = MaxScroll();
  bool done = false;
  if (animating_) {
    double t = std::min(1.0, (Time::unscaledTime() - animStart_) / kScrollAnimSeconds);
    // Starts fast and eases out: halfway through the time, 1 - 0.5³ puts it at 87.5% of the way.
    double e = 1 - std::pow(1 - t, 3);
    scroll_ = {float(animFrom_.x + (animTo_.x - animFrom_.x) * e), float(animFrom_.y + (animTo_.y - animFrom_.y) * e)};
    if (t >= 1) {
      // Lands exactly on the target, without the rounding of the formula.
      scroll_ = animTo_;
      animating_ = false;
      done = true;
    }
  } else {
    // Inertia, slowing down; past an edge it springs back.
    auto axis = [&](float& pos, float& vel, float hi) {
      bool out = pos < 0 || pos > hi;
      if (out) {
        float edge = pos < 0 ? 0 : hi;
        vel = 0;
        // Closes a share of the distance per frame: at 1/60 s it is 0.2, so an overshoot of 20
        // becomes 16. The cap at 1 keeps a long frame from jumping past the edge.
        pos += (edge - pos) * float(std::min(1.0, dt * 12));
        if (std::fabs(edge - pos) < 0.5f) pos = edge;
        return std::fabs(edge - pos) > 0;
      }
      // The velocity is the finger's, so it is subtracted, as in a drag.
      pos -= vel * float(dt);
      // Keeps 5% of the speed after a second, so 1000 falls to 50. Raising to dt makes the slowing
      // independent of the frame rate.
      vel *= float(std::pow(0.05, dt));
      // Crossing an edge ends the inertia; the next ticks take the spring branch above.
      if (pos < 0 || pos > hi) vel = 0;
      if (std::fabs(vel) < 5) vel = 0;
      return vel != 0 || pos < 0 || pos > hi;
    };
    bool mx = axis(scroll_.x, velocity_.x, max.x);
    bool my = axis(scroll_.y, velocity_.y, max.y);
    done = !mx && !my;
  }
  EventContext s;
  s.sender = s.initiator = this;
  onScroll.Call(s);
  if (done) StopMotion();
}

GObject* GList::HitTest(Vector2 local) {
  // A touch may arrive before the next draw, so positions are refreshed before they are tested.
  Layout();
  if (scrollBar_ && visible() && touchable()) {
    render::RectF g = ScrollBarGrip();
    // The grip wins over the item below it. Its margin reaches past the bar, and HitBox keeps that
    // from taking touches outside the list.
    if (g.w > 0 && local.x >= g.x - kScrollBarSize && local.x <= g.right() + kScrollBarSize &&
        local.y >= g.y - kScrollBarSize && local.y <= g.bottom() + kScrollBarSize && HitBox(local))
      return this;
  }
  return GComponent::HitTest(local);
}

void GList::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  Layout();
  GComponent::DrawContent(canvas, m, alpha);
  // Drawn after the children and outside their clip, so the bar lies on top of the items.
  render::RectF track = ScrollBarTrack();
  if (track.w <= 0) return;
  canvas.Rect(m, track, Tint(render::Color::Rgba(255, 255, 255, 40), alpha));
  canvas.Rect(m, ScrollBarGrip(), Tint(render::Color::Rgba(235, 235, 235, gripDrag_ ? 255 : 200), alpha));
}

}  // namespace engine::ui
