/*
 * Snaps a horizontal scroll view to pages. Start sizes the content to one viewport width per child
 * and computes the page positions; the end of a drag goes through SettleAt, which picks the
 * nearest page, reports it through SetPageIndex and sets the target that Update then eases to.
 * PageViewController hooks into OnPageChanged to show the index as text.
 */
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"

using engine::Debug;
using engine::classic::PointerEventType;

void PageView::Start() {
  if (!rect) rect = engine::Ref<engine::classic::ScrollRect>(gameObject()->GetComponent<engine::classic::ScrollRect>());
  auto* view = rect ? rect->viewport() : nullptr;
  auto* c = content.get();
  if (view == nullptr || c == nullptr) {
    Debug::LogError("PageView: needs a scroll view and its content");
    return;
  }
  const float viewW = view->rect().width, viewH = view->rect().height;
  const int n = static_cast<int>(c->gameObject()->children().size());
  c->SetSize(viewW * static_cast<float>(n), viewH);
  Debug::Log("PageView: " + std::to_string(n) + " pages");
  posList.clear();
  if (n <= 1) {
    posList.push_back(0);  // one page (or none): nowhere else to go
  } else {
    const float contentW = viewW * static_cast<float>(n);
    // The scroll range is the content less one viewport, so page i sits at i / (n - 1): four
    // 500-wide pages give 500 / 1500 = 0.333 for page 1 and 1 for the last. A single page would
    // divide by 0, hence the branch above.
    for (int i = 0; i < n; ++i) posList.push_back(viewW * static_cast<float>(i) / (contentW - viewW));
  }
  currentPageIndex = 0;
}

void PageView::Update() {
  if (isDrag || stopMove || !rect) return;
  startTime += static_cast<float>(engine::Time::deltaTime());
  // t grows from the start of the settle and is applied to the current position, so the move ends
  // on the target when t reaches 1: after 1 s with smooting 1, 0.5 s with 2.
  const float t = std::min(startTime * smooting, 1.f);
  const float pos = rect->horizontalNormalizedPosition();
  rect->SetHorizontalNormalizedPosition(pos + (targethorizontal - pos) * t);
  if (startTime * smooting >= 1) stopMove = true;
}

bool PageView::HandlesPointer(PointerEventType type) const {
  return type == PointerEventType::BeginDrag || type == PointerEventType::EndDrag;
}

void PageView::OnPointerEvent(PointerEventType type, engine::PointerEventData&) {
  if (!rect) return;
  if (type == PointerEventType::BeginDrag) {
    isDrag = true;
    startDragHorizontal = rect->horizontalNormalizedPosition();
    return;
  }
  if (type != PointerEventType::EndDrag) return;
  const float pos = rect->horizontalNormalizedPosition();
  // A drag from 0.4 to 0.5 with sensitivity 0.5 aims at 0.55.
  const float p = pos + (pos - startDragHorizontal) * sensitivity;
  Debug::Log("---posX--- " + std::to_string(p));
  SettleAt(p);
}

void PageView::testFuc(float distance) { SettleAt(distance); }

void PageView::SettleAt(float p) {
  isDrag = false;
  if (posList.empty()) return;  // no pages measured: nothing to settle on
  // clamp would let a NaN through, so it is replaced first; infinities become 0 as well.
  if (!std::isfinite(p)) p = 0;
  p = std::clamp(p, 0.f, 1.f);
  size_t best = 0;
  for (size_t i = 1; i < posList.size(); ++i)
    if (std::fabs(posList[i] - p) < std::fabs(posList[best] - p)) best = i;  // the first on ties
  SetPageIndex(static_cast<int>(best));
  startTime = 0;
  stopMove = false;
  targethorizontal = posList[best];
}

// Updates the index, the callback's listener and the indicators, but does not scroll. The current
// index returns early, so page 0 is not announced at the start.
void PageView::SetPageIndex(int index) {
  if (index == currentPageIndex) return;
  if (index < 0 || (!posList.empty() && index >= static_cast<int>(posList.size()))) {
    Debug::LogError("PageView.SetPageIndex: no page " + std::to_string(index));
    return;
  }
  currentPageIndex = index;
  Debug::Log("---currentPageIndex--- " + std::to_string(index));
  if (OnPageChanged) {
    auto f = OnPageChanged;  // the callback may replace itself
    f(index);
  }
  for (size_t i = 0; i < toggle.size(); ++i)
    if (auto* t = toggle[i].get()) t->SetActive(static_cast<int>(i) == index);
}

// Only the settings are copied; page positions come from the copy's own Start. The references stay
// as they are in the source until Remap runs.
void PageView::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<PageView>();
  c->rect = rect;
  c->content = content;
  c->smooting = smooting;
  c->sensitivity = sensitivity;
  c->toggle = toggle;
  map.Add(this, c);
}

void PageView::Remap(const engine::classic::CloneMap& map) {
  rect = map.Map(rect);
  content = map.Map(content);
  for (auto& t : toggle) t = map.Map(t);
}

void PageViewController::Start() {
  if (auto* t = pageNumber.get()) t->SetText("0");
  auto* view = pageView.get();
  if (view == nullptr) {
    Debug::LogError("PageViewController: no pageView");
    return;
  }
  // The callback holds its own Ref to the text and not this, so it does not depend on the
  // controller's lifetime.
  engine::Ref<engine::classic::Text> text = pageNumber;
  view->OnPageChanged = [text](int index) {
    if (auto* t = text.get()) t->SetText(std::to_string(index));
  };
}

void PageViewController::Destroy() {
  if (auto* view = pageView.get()) view->OnPageChanged = nullptr;
}

void PageViewController::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<PageViewController>();
  c->pageView = pageView;
  c->pageNumber = pageNumber;
  map.Add(this, c);
}

void PageViewController::Remap(const engine::classic::CloneMap& map) {
  pageView = map.Map(pageView);
  pageNumber = map.Map(pageNumber);
}
