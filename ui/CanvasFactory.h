#pragma once
// Holds the scene's canvas for the scripts; no behaviour of its own.
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/UIBehaviour.h"

class CanvasFactory : public engine::classic::UIBehaviour {
 public:
  CanvasFactory() : UIBehaviour("CanvasFactory") {}
  engine::Ref<engine::classic::Canvas> m_Canvas;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override { m_Canvas = map.Map(m_Canvas); }
};

// Registers UIDepth and CanvasFactory with the object-template format.
void RegisterUIDepthTypes();
