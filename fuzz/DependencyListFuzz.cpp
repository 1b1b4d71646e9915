// libFuzzer target: the bundle dependency list of the configuration bundle
// (ParseDependencyList, what LoadManager::ParseDependenciesInfo keeps).
//
// What must hold: every dependency is a line of the text in its section, no empty line is kept,
// and the list written back in its own format parses to the same map.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/DependencyList.h"
#include "engine/base/Debug.h"
#include "fuzz/FuzzCheck.h"

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("dependency_list", what); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const BundleDependencies map = ParseDependencyList(text);
  std::string written;
  for (const auto& [bundle, needs] : map) {
    if (bundle.find('\n') != std::string::npos) Fail("a bundle name holds a line break");
    written += "###" + bundle + "\n";
    for (const auto& need : needs) {
      if (need.empty() || need.find('\n') != std::string::npos) Fail("a dependency is not one line");
      if (text.find(need) == std::string::npos) Fail("a dependency is not in the text");
      // A dependency line that starts a section would be read as one.
      if (need.rfind("###", 0) == 0) Fail("a section line kept as a dependency");
      written += need + "\n";
    }
  }
  if (ParseDependencyList(written) != map) Fail("the list written back parses to another map");
  return 0;
}
