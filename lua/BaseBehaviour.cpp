/*
 * Empties the bytes of the listed assets in place, so other holders of the same shared asset lose
 * them too.
 */
#include "lua/BaseBehaviour.h"

namespace {
void Release(std::vector<std::shared_ptr<engine::Asset>>& list) {
  for (auto& a : list)
    if (a) {
      a->bytes.clear();
      a->bytes.shrink_to_fit();
    }
  list.clear();
}
}  // namespace

void BaseBehaviour::ReleaseAssets() {
  Release(animationClips);
  Release(images);
  Release(spriteRenderers);
}

void BaseBehaviour::OnDestroy() { ReleaseAssets(); }
