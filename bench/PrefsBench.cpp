// PlayerPrefs: a batch of sets made durable by one Save, and a cold open of a large store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

// A fresh folder under the system temp folder, removed with its contents.
class BenchDir {
 public:
  BenchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "reelbench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string File() const { return path_ + "/prefs.db"; }

 private:
  std::string path_;
};

void BM_PrefsSet1000StringsThenSave(benchmark::State& state) {
  BenchDir dir;
  PlayerPrefs::Open(dir.File());
  std::string keys[1000];
  for (int i = 0; i < 1000; ++i) keys[i] = "__Option_Record" + std::to_string(i);
  int round = 0;
  for (auto _ : state) {
    std::string value = "c2F2ZWQgcmVjb3JkIHN0YXRl" + std::to_string(++round);  // differs every round
    for (const auto& key : keys) PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
  }
  PlayerPrefs::Close();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PrefsSet1000StringsThenSave)->Unit(benchmark::kMillisecond);

void BM_PrefsColdOpen10000Keys(benchmark::State& state) {
  BenchDir dir;
  PlayerPrefs::Open(dir.File());
  for (int i = 0; i < 10000; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(64, 'v'));
  PlayerPrefs::Close();
  for (auto _ : state) {
    PlayerPrefs::Open(dir.File());  // checks the file and loads every row
    benchmark::DoNotOptimize(PlayerPrefs::HasKey("key9999"));
    state.PauseTiming();
    PlayerPrefs::Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PrefsColdOpen10000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
