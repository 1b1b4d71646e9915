/*
 * Builds the geometry of images drawn whole, nine-sliced or partly filled. PopulateMesh takes the
 * rectangle from the object's RectTransform and hands it to one builder chosen by type, which adds
 * quads or triangles tinted with color_. Local positions run y up while texture rows run down;
 * Sprite::UvAt makes the flip, so the builders can work in fractions measured from the lower-left
 * corner. Sprites are shared by pointer, so a change to one shows in each image that holds it at
 * its next mesh build.
 */
#include "engine/classic_ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/classic_ui/RectTransform.h"

namespace engine::classic {

namespace {
constexpr float kPi = 3.14159265358979f;
// A function-local static is built on first use, so a resolver can be set even while other statics
// are still being initialised.
SpriteResolver::Fn& Resolver() {
  static SpriteResolver::Fn fn;
  return fn;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(render::TexturePtr texture) {
  if (!texture) texture = render::Texture::White();
  Rect r{0, 0, float(texture->width()), float(texture->height())};
  return Create(std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::Create(render::TexturePtr texture, Rect pixels, render::Borders border) {
  auto s = std::make_shared<Sprite>();
  if (!texture) texture = render::Texture::White();
  float tw = float(texture->width()), th = float(texture->height());
  // The part is kept inside the texture.
  pixels.x = std::clamp(Finite(pixels.x) ? pixels.x : 0, 0.0f, tw);
  pixels.y = std::clamp(Finite(pixels.y) ? pixels.y : 0, 0.0f, th);
  // Position is clamped before size because the room left depends on it: in a texture 64 wide, x =
  // 50 with width 30 gives 14. A non-finite width takes everything right of x.
  pixels.width = std::clamp(Finite(pixels.width) ? pixels.width : tw, 0.0f, tw - pixels.x);
  pixels.height = std::clamp(Finite(pixels.height) ? pixels.height : th, 0.0f, th - pixels.y);
  s->texture_ = std::move(texture);
  s->rect_ = pixels;
  s->SetBorder(border);
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
  auto s = Create(render::Texture::LoadResource(path));
  s->name = path;
  return s;
}

void Sprite::SetBorder(render::Borders b) {
  // Each side is checked by itself, so one negative or non-finite border becomes 0 and the others
  // are kept.
  auto ok = [](float v) { return std::isfinite(v) && v >= 0 ? v : 0.0f; };
  border_ = {ok(b.left), ok(b.top), ok(b.right), ok(b.bottom)};
}

Vector2 Sprite::UvAt(float fx, float fy) const {
  float tw = float(texture_->width()), th = float(texture_->height());
  // For a 64×64 texture and a 32×32 part at (16, 16), the bottom-left fraction (0, 0) gives (0.25,
  // 0.75) and the top-left (0, 1) gives (0.25, 0.25).
  return {(rect_.x + fx * rect_.width) / tw, (rect_.y + (1 - fy) * rect_.height) / th};
}

void Sprite::Corners(Vector2 out[4]) const {
  out[0] = UvAt(0, 0);
  out[1] = UvAt(0, 1);
  out[2] = UvAt(1, 1);
  out[3] = UvAt(1, 0);
}

void SpriteResolver::Set(Fn fn) { Resolver() = std::move(fn); }

SpritePtr SpriteResolver::Resolve(const std::string& name) {
  if (Resolver()) {
    // A resolver that returns null is not final: the name is then tried as a resource path.
    if (auto s = Resolver()(name)) return s;
  }
  return Sprite::Load(name);
}

void Image::SetFillOrigin(int origin) {
  if (origin < 0 || origin > 3) {
    Debug::LogError("Image.fillOrigin must be 0..3; ignored");
    return;
  }
  fillOrigin_ = origin;
}

void Image::SetFillAmount(float amount) {
  // NaN has to be caught here because both comparisons in Clamp01 are false for it and would let
  // it through. Infinities need no check, since they clamp to 0 or 1.
  if (std::isnan(amount)) {
    Debug::LogError("Image.fillAmount must be a number; ignored");
    return;
  }
  fillAmount_ = Clamp01(amount);
}

void Image::SetNativeSize() {
  auto* rt = RectTransform::Of(gameObject());
  if (rt == nullptr || !sprite_) return;
  // One local unit per texture pixel, the same scale Sliced uses for its borders.
  rt->SetSize(sprite_->rect().width, sprite_->rect().height);
}

void Image::PopulateMesh(Mesh& mesh) {
  auto* rt = RectTransform::Of(gameObject());
  if (rt == nullptr) return;
  Rect r = rt->rect();
  // The negated comparison also rejects a NaN size. FilledRadial divides by both sides and relies
  // on this.
  if (!(r.width > 0) || !(r.height > 0)) return;
  // Sliced dereferences the sprite without a check, so an image without one falls back to Simple.
  // The filled builders handle a null sprite themselves.
  switch (sprite_ ? type : (type == ImageType::Sliced ? ImageType::Simple : type)) {
    case ImageType::Simple: Simple(mesh, r); break;
    case ImageType::Sliced: Sliced(mesh, r); break;
    case ImageType::Filled:
      if (fillMethod == FillMethod::Radial360) FilledRadial(mesh, r);
      else FilledLinear(mesh, r);
      break;
  }
}

void Image::Simple(Mesh& mesh, const Rect& r) {
  Vector2 pos[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  if (sprite_) sprite_->Corners(uv);
  mesh.AddQuad(sprite_ ? sprite_->texture() : nullptr, pos, uv, color_);
}

void Image::Sliced(Mesh& mesh, const Rect& r) {
  const Sprite& s = *sprite_;
  render::Borders b = s.border();
  float sw = s.rect().width, sh = s.rect().height;
  if (sw <= 0 || sh <= 0) return;
  // Borders in local units (one unit a texture pixel), shrunk when the rectangle is smaller.
  float l = b.left, rr = b.right, bt = b.bottom, tp = b.top;
  // Opposite borders shrink by one factor so they meet without overlapping: 30 + 30 in a width of
  // 40 gives k = 2/3 and 20 each, leaving no middle column. The texture fractions below still use
  // the full borders, so the corners are squeezed, not cropped.
  if (l + rr > r.width && l + rr > 0) {
    float k = r.width / (l + rr);
    l *= k, rr *= k;
  }
  if (bt + tp > r.height && bt + tp > 0) {
    float k = r.height / (bt + tp);
    bt *= k, tp *= k;
  }
  float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
  float ys[4] = {r.y, r.y + bt, r.yMax() - tp, r.yMax()};
  // Cut lines as fractions of the sprite: borders of 8 in a 32-pixel width give 0, 0.25, 0.75 and
  // 1.
  float fx[4] = {0, b.left / sw, 1 - b.right / sw, 1};
  float fy[4] = {0, b.bottom / sh, 1 - b.top / sh, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips cells without area. With all borders at 0 only the centre cell is left, covering the
      // whole rectangle.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      Vector2 pos[4] = {{xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}};
      Vector2 uv[4] = {s.UvAt(fx[i], fy[j]), s.UvAt(fx[i], fy[j + 1]), s.UvAt(fx[i + 1], fy[j + 1]),
                       s.UvAt(fx[i + 1], fy[j])};
      mesh.AddQuad(s.texture(), pos, uv, color_);
    }
}

void Image::FilledLinear(Mesh& mesh, const Rect& r) {
  if (fillAmount_ <= 0) return;
  // The same fractions cut both the rectangle and the texture, so the picture is revealed, not
  // stretched: Horizontal with origin 1 and amount 0.25 draws the right quarter of the sprite over
  // the right quarter of the rectangle.
  float f0x = 0, f1x = 1, f0y = 0, f1y = 1;
  if (fillMethod == FillMethod::Horizontal) {
    // Any origin other than 1 fills from the left, or from the bottom when vertical, including 2
    // and 3, which only the radial fill tells apart.
    if (fillOrigin_ == 1) f0x = 1 - fillAmount_;
    else f1x = fillAmount_;
  } else {
    if (fillOrigin_ == 1) f0y = 1 - fillAmount_;
    else f1y = fillAmount_;
  }
  auto at = [&](float fx, float fy) { return Vector2{r.x + fx * r.width, r.y + fy * r.height}; };
  auto uvAt = [&](float fx, float fy) { return sprite_ ? sprite_->UvAt(fx, fy) : Vector2{fx, 1 - fy}; };
  Vector2 pos[4] = {at(f0x, f0y), at(f0x, f1y), at(f1x, f1y), at(f1x, f0y)};
  Vector2 uv[4] = {uvAt(f0x, f0y), uvAt(f0x, f1y), uvAt(f1x, f1y), uvAt(f1x, f0y)};
  mesh.AddQuad(sprite_ ? sprite_->texture() : nullptr, pos, uv, color_);
}

void Image::FilledRadial(Mesh& mesh, const Rect& r) {
  if (fillAmount_ <= 0) return;
  // A fan from the centre over the swept angle; the rectangle's corners inside the sweep are
  // break points, so every triangle ends on one edge.
  const float startAngles[4] = {-kPi / 2, 0, kPi / 2, kPi};
  // The index needs no check here because SetFillOrigin refuses anything outside 0..3.
  float start = startAngles[fillOrigin_];
  // Angles grow counter-clockwise with y up, so a clockwise sweep is negative: amount 0.25 gives
  // -π/2.
  float sweep = fillAmount_ * 2 * kPi * (fillClockwise ? -1.0f : 1.0f);
  float hw = r.width / 2, hh = r.height / 2;
  Vector2 c = r.center();
  // Finds where a ray from the centre leaves the rectangle: tx is the distance to a vertical edge,
  // ty to a horizontal one, and the nearer wins. With half sizes 50 and 20 at angle 0, ty is 1e30
  // and the point lies 50 to the right. The huge value replaces a division by nearly zero when the
  // ray runs along an edge.
  auto edgePoint = [&](float a) {
    float dx = std::cos(a), dy = std::sin(a);
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return Vector2{c.x + dx * t, c.y + dy * t};
  };
  std::vector<float> cuts{0, std::fabs(sweep)};
  float corner[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
  for (float ca : corner) {
    // The corner's distance from the start, in the sweep's direction, in [0, 2π).
    float d = (ca - start) * (fillClockwise ? -1.0f : 1.0f);
    // fmod keeps the sign of its argument, hence the extra turn for negatives. On a square,
    // clockwise from the bottom, the top-right corner starts as -3π/4 and becomes 5π/4.
    d = std::fmod(d, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    // Only corners strictly inside the sweep are added, as both ends are already in the list. On a
    // square, amount 0.25 from the bottom has one corner at π/4 and makes two triangles; a full
    // sweep has four corners and makes five.
    if (d > 0 && d < std::fabs(sweep)) cuts.push_back(d);
  }
  std::sort(cuts.begin(), cuts.end());
  auto uvOf = [&](Vector2 p) {
    float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
    return sprite_ ? sprite_->UvAt(fx, fy) : Vector2{fx, 1 - fy};
  };
  const render::TexturePtr tex = sprite_ ? sprite_->texture() : nullptr;
  float dir = fillClockwise ? -1.0f : 1.0f;
  for (size_t i = 1; i < cuts.size(); ++i) {
    // Drops slivers, such as those left when rounding puts a corner almost on an end of the sweep.
    if (cuts[i] - cuts[i - 1] <= 1e-6f) continue;
    Vector2 a = edgePoint(start + dir * cuts[i - 1]);
    Vector2 b = edgePoint(start + dir * cuts[i]);
    mesh.AddTriangle(tex, {c, uvOf(c), color_}, {a, uvOf(a), color_}, {b, uvOf(b), color_});
  }
}

void Image::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<Image>();
  CopyGraphic(*c);
  // The sprite pointer is copied, not the sprite, so a later SetBorder on it affects both images.
  c->sprite_ = sprite_, c->type = type, c->fillMethod = fillMethod, c->fillOrigin_ = fillOrigin_;
  c->fillAmount_ = fillAmount_, c->fillClockwise = fillClockwise;
  map.Add(this, c);
}

void Image::ReadFields(const nlohmann::json& f, const std::string& where) {
  Graphic::ReadFields(f, where);
  std::string text;
  if (fields::Text(f, "sprite", &text, where) && !text.empty()) sprite_ = SpriteResolver::Resolve(text);
  // Runs after the sprite is resolved because the border is stored on the sprite object itself,
  // not on this image.
  if (sprite_) {
    if (auto it = f.find("border"); it != f.end()) {
      if (it->is_array() && it->size() == 4 &&
          std::all_of(it->begin(), it->end(), [](auto& v) { return v.is_number(); }))
        sprite_->SetBorder(
            {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()});
      else fields::Bad(where, "border", "[left, top, right, bottom]");
    }
  }
  // An unknown word is passed to fields::Bad and the current type stays; fillMethod below works
  // the same way.
  if (fields::Text(f, "imageType", &text, where)) {
    if (text == "Simple") type = ImageType::Simple;
    else if (text == "Sliced") type = ImageType::Sliced;
    else if (text == "Filled") type = ImageType::Filled;
    else fields::Bad(where, "imageType", "\"Simple\", \"Sliced\" or \"Filled\"");
  }
  if (fields::Text(f, "fillMethod", &text, where)) {
    if (text == "Horizontal") fillMethod = FillMethod::Horizontal;
    else if (text == "Vertical") fillMethod = FillMethod::Vertical;
    else if (text == "Radial360") fillMethod = FillMethod::Radial360;
    else fields::Bad(where, "fillMethod", "\"Horizontal\", \"Vertical\" or \"Radial360\"");
  }
  int origin;
  // Goes through the setters so that template values meet the same range and NaN checks as calls
  // from code; a refused value leaves the old one.
  if (fields::Integer(f, "fillOrigin", &origin, where)) SetFillOrigin(origin);
  float amount;
  if (fields::Number(f, "fillAmount", &amount, where)) SetFillAmount(amount);
  fields::Bool(f, "fillClockwise", &fillClockwise, where);
}

}  // namespace engine::classic
