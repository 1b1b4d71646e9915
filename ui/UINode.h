#pragma once
// What the tween facade needs of a UI node. The UI toolkit's nodes implement it; a node is
// disposed once (Dispose), which raises its "disposed" event; moving it to another parent does
// not. Instance ids (engine::Object) key the facade's registries.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace ui {

class UINode : public engine::Object {
 public:
  using engine::Object::Object;
  ~UINode() override = default;

  virtual engine::Vector3 position() const = 0;
  virtual void SetPosition(const engine::Vector3& p) = 0;
  virtual engine::Vector2 scale() const = 0;
  virtual void SetScale(const engine::Vector2& s) = 0;
  virtual float rotation() const = 0;  // degrees
  virtual void SetRotation(float degrees) = 0;
  virtual float alpha() const = 0;
  virtual void SetAlpha(float a) = 0;
  virtual std::string text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // Template variables of a text ("{coins}"): set one, then apply them to the shown text.
  virtual void SetVar(const std::string& key, const std::string& value) = 0;
  virtual void FlushVars() = 0;

  bool isDisposed() const { return disposed_ || IsDestroyed(); }
  // Raises "disposed" once, then OnDispose.
  void Dispose();
  // Listeners of the "disposed" event; the token removes one.
  int AddDisposedListener(std::function<void(UINode&)> listener);
  void RemoveDisposedListener(int token);
  size_t disposedListenerCount() const { return disposedListeners_.size(); }

 protected:
  virtual void OnDispose() {}

 private:
  bool disposed_ = false;
  int nextToken_ = 1;
  std::map<int, std::function<void(UINode&)>> disposedListeners_;
};

}  // namespace ui
