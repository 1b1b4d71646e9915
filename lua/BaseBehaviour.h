#pragma once
// Scene component that releases the graphics assets its object lists when it is destroyed.
#include <memory>
#include <vector>

#include "engine/base/Resources.h"
#include "engine/core/Behaviour.h"

class BaseBehaviour : public engine::Behaviour {
 public:
  // Sprites of UI images, animation clips and sprites of sprite renderers, filled in the
  // scene or template.
  std::vector<std::shared_ptr<engine::Asset>> images;
  std::vector<std::shared_ptr<engine::Asset>> animationClips;
  std::vector<std::shared_ptr<engine::Asset>> spriteRenderers;

  void OnDestroy() override;

 protected:
  // Releases the listed assets (their bytes go) and drops the lists.
  void ReleaseAssets();
};
