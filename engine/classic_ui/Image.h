#pragma once
// Sprites (a part of a texture with nine-slice borders) and the image graphic: simple, sliced
// or filled (horizontal, vertical, radial) with a fill amount.
#include <memory>
#include <string>

#include "engine/classic_ui/Graphic.h"

namespace engine::classic {

class Sprite {
 public:
  // The whole texture, or a part of it in texture pixels (x, y from the top-left corner).
  static std::shared_ptr<Sprite> Create(render::TexturePtr texture);
  static std::shared_ptr<Sprite> Create(render::TexturePtr texture, Rect pixels, render::Borders border = {});
  // A packaged picture by resource path (the placeholder, with an error line, when missing).
  static std::shared_ptr<Sprite> Load(const std::string& path);

  const render::TexturePtr& texture() const { return texture_; }
  // The part of the texture in texture pixels.
  Rect rect() const { return rect_; }
  // Nine-slice borders in texture pixels (left, top, right, bottom).
  render::Borders border() const { return border_; }
  void SetBorder(render::Borders b);
  // Texture coordinates of the corners: bottom-left, top-left, top-right, bottom-right.
  void Corners(Vector2 out[4]) const;
  // The texture coordinate of a point given as fractions (0..1, y up) of the sprite.
  Vector2 UvAt(float fx, float fy) const;
  std::string name;

 private:
  render::TexturePtr texture_;
  Rect rect_;
  render::Borders border_;
};

using SpritePtr = std::shared_ptr<Sprite>;

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
class Image : public Graphic {
 public:
  Image() : Graphic("Image") {}

  const SpritePtr& sprite() const { return sprite_; }
  // Null draws a plain colour rectangle.
  void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  float fillAmount() const { return fillAmount_; }
  // Clamped to [0, 1]; NaN is refused with a log line.
  void SetFillAmount(float amount);
  bool fillClockwise = true;
  // Sets the rectangle's size to the sprite's pixel size.
  void SetNativeSize();

  void CopyTo(GameObject& target, CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  void PopulateMesh(Mesh& mesh) override;

 private:
  void Simple(Mesh& mesh, const Rect& r);
  void Sliced(Mesh& mesh, const Rect& r);
  void FilledLinear(Mesh& mesh, const Rect& r);
  void FilledRadial(Mesh& mesh, const Rect& r);
  SpritePtr sprite_;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
};

// How templates name sprites: a resolver turns a "sprite" field into a sprite (the default loads
// a packaged picture by resource path). The content layer installs one that reads bundles.
class SpriteResolver {
 public:
  using Fn = std::function<SpritePtr(const std::string& name)>;
  static void Set(Fn fn);
  static SpritePtr Resolve(const std::string& name);
};

}  // namespace engine::classic
