// The UI toolkit: a virtual list of 10,000 rows scrolled by one screen per frame (layout, item
// binding and draw-list building), creating a component of 100 children from a loaded package,
// and hit testing a tree of 2,000 nodes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/GList.h"
#include "engine/ui/UIPackage.h"

namespace {

using namespace engine;
using namespace engine::ui;

// The 100 graphs form a 10 x 10 grid with a 20 pixel pitch: number 37 is named g37 and sits at
// [140, 60].
std::string PackageJson() {
  std::string children;
  for (int i = 0; i < 100; ++i) {
    if (i) children += ",";
    children += R"({"type": "graph", "name": "g)" + std::to_string(i) + R"(", "xy": [)" + std::to_string(i % 10 * 20) +
                ", " + std::to_string(i / 10 * 20) + R"(], "size": [18, 18], "fill": "#336699"})";
  }
  return R"({"name": "Bench", "items": {
    "Row": {"type": "component", "kind": "button", "size": [640, 48], "children": [
      {"type": "graph", "name": "bg", "size": [640, 48], "fill": "#202840"},
      {"type": "text", "name": "title", "xy": [12, 10], "size": [600, 30], "fontSize": 22, "singleLine": true}]},
    "Hundred": {"type": "component", "size": [200, 200], "children": [)" +
         children + "]}}}";
}

void LoadBenchPackage() {
  if (UIPackage::IsLoaded("Bench")) return;
  // Static, because the loader below uses the text without capturing it and may run after this
  // function has returned.
  static const std::string json = PackageJson();
  UIPackage::AddPackage("Bench", [](const std::string& f, const std::string&) -> std::shared_ptr<Asset> {
    // The package consists of its description alone; a request for another file gets null.
    if (f != "package.json") return nullptr;
    auto a = std::make_shared<Asset>();
    a->bytes = json;
    return a;
  });
}

void BM_UiVirtualListScroll(benchmark::State& state) {
  LoadBenchPackage();
  auto list = std::make_shared<GList>();
  list->SetSize(640, 1200);
  list->SetLineGap(4);
  list->SetDefaultItem("ui://Bench/Row");
  list->SetVirtual();
  list->SetItemRenderer([](int i, GObject* row) { row->SetText("Reward row " + std::to_string(i)); });
  list->SetNumItems(10000);
  render::DrawList draw;
  Canvas canvas(draw);
  float y = 0;
  for (auto _ : state) {
    y += 1200;
    // A row takes 48 pixels plus the gap of 4, so 10,000 rows are 520,000 high and the last full
    // screen starts at 518,800. The step after 518,400 would be 519,600, so it wraps to 0.
    if (y > 10000 * 52 - 1200) y = 0;
    list->SetScrollPosition(0, y);
    draw.Clear();
    list->Draw(canvas, {}, 1);
    benchmark::DoNotOptimize(draw.vertices().size());
  }
  state.counters["rows_in_view"] = double(list->numChildren());
}
BENCHMARK(BM_UiVirtualListScroll)->Unit(benchmark::kMillisecond);

// The node's handle is dropped at the end of each pass, so letting go of the component is timed
// along with creating it.
void BM_UiCreateComponentOf100Children(benchmark::State& state) {
  LoadBenchPackage();
  for (auto _ : state) {
    auto node = UIPackage::CreateObject("Bench", "Hundred");
    benchmark::DoNotOptimize(node.get());
  }
}
BENCHMARK(BM_UiCreateComponentOf100Children)->Unit(benchmark::kMicrosecond);

// One root, 40 containers and 40 * 49 leaves make 2,001 nodes. The containers tile the 720 x 1280
// root as 4 columns by 10 rows; the leaves, 20 x 14 on a 25 x 18 pitch, leave gaps, so some points
// hit no leaf.
void BM_UiHitTest2000Nodes(benchmark::State& state) {
  auto top = std::make_shared<GComponent>();
  top->SetSize(720, 1280);
  for (int c = 0; c < 40; ++c) {
    auto com = std::make_shared<GComponent>();
    com->SetPosition(float(c % 4 * 180), float(c / 4 * 128));
    com->SetSize(180, 128);
    com->SetOpaque(false);
    for (int i = 0; i < 49; ++i) {
      auto leaf = std::make_shared<GObject>();
      leaf->SetPosition(float(i % 7 * 25), float(i / 7 * 18));
      leaf->SetSize(20, 14);
      com->AddChild(leaf);
    }
    top->AddChild(com);
  }
  int k = 0;
  for (auto _ : state) {
    k = (k * 1103515245 + 12345) & 0x7fffffff;
    // Splits k like a pixel index, which keeps the point inside the root: the first k, 12345,
    // gives x = 105 and y = 17.
    Vector2 p{float(k % 720), float((k / 720) % 1280)};
    benchmark::DoNotOptimize(top->HitTest(p));
  }
}
BENCHMARK(BM_UiHitTest2000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
