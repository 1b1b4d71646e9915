/*
 * Parses the dependency text in one pass, keeping the current section's bundle in `current` and
 * adding each later line to it.
 */
#include "content/DependencyList.h"

#include "engine/base/Debug.h"

BundleDependencies ParseDependencyList(const std::string& text) {
  BundleDependencies map;
  std::string current;
  bool inSection = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    if (line.empty()) continue;
    if (line.rfind("###", 0) == 0) {
      current = line.substr(3);
      // Indexing alone creates the entry, so a bundle without dependencies is still in the map,
      // with an empty list.
      map[current];
      inSection = true;
    } else if (inSection) {
      map[current].push_back(line);
    } else {
      engine::Debug::LogError("LoadManager->dependencies: a line before the first section: " + line);
    }
  }
  return map;
}
