#pragma once
// A mesh effect that colours a graphic's vertices along a gradient, horizontally or
// vertically, replacing, adding to or multiplying their colours.
#include "engine/classic_ui/Graphic.h"

enum class TypeDir { Horizontal = 0, Vertical = 1 };
enum class Blend { Override = 0, Add = 1, Multiply = 2 };

class GradientEx : public engine::classic::MeshEffect {
 public:
  GradientEx() : MeshEffect("GradientEx") {}
  TypeDir _gradientType = TypeDir::Horizontal;
  Blend _blendMode = Blend::Multiply;
  float _offset = 0;
  engine::classic::Gradient _effectGradient;

  TypeDir GradientType() const { return _gradientType; }
  void SetGradientType(TypeDir t) { _gradientType = t; }
  Blend BlendMode() const { return _blendMode; }
  void SetBlendMode(Blend b) { _blendMode = b; }
  float Offset() const { return _offset; }
  void SetOffset(float o) { _offset = o; }
  const engine::classic::Gradient& EffectGradient() const { return _effectGradient; }
  void SetEffectGradient(const engine::classic::Gradient& g) { _effectGradient = g; }

  // No vertices: nothing. All vertices on one line along the axis: t = -offset for each.
  void ModifyMesh(engine::classic::Mesh& mesh) override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
};
