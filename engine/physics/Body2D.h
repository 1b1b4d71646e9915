#pragma once
// A 2-D rigid body on Box2D, attached to a scene object. Bodies live in one world that steps on
// the fixed step (FixedUpdate, Time::fixedDeltaTime); after each step a dynamic or kinematic
// body writes its position into its object's transform (x, y; z is kept).
//
//   auto* body = go->AddComponent<engine::physics::Body2D>(engine::physics::BodyType::Kinematic);
//   body->MovePosition({3, 4});  // reached at the next fixed step
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector.h"

class b2Body;

namespace engine::physics {

enum class BodyType { Static = 0, Kinematic = 1, Dynamic = 2 };

class Body2D : public Behaviour {
 public:
  explicit Body2D(BodyType type = BodyType::Dynamic);
  ~Body2D() override;

  BodyType type() const { return type_; }
  void SetType(BodyType type);
  // Where the body is now (the transform's x and y before the body joined the world).
  Vector2 position() const;
  // Teleports: no sweep, velocity kept.
  void SetPosition(Vector2 p);
  // Kinematic bodies: moves through the world to p during the next fixed step (pushing dynamic
  // bodies on the way); other bodies are placed there at that step.
  void MovePosition(Vector2 p);
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float gravityScale() const;
  void SetGravityScale(float s);
  // A box collider centred on the body (width and height in world units, density).
  void SetBox(float width, float height, float density = 1);

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // The world's gravity (default 0, -9.81).
  static void SetGravity(Vector2 g);
  static Vector2 gravity();

 private:
  void EnsureBody();
  void DefaultMass();
  void BeforeStep();
  void AfterStep();
  friend struct World;

  BodyType type_;
  b2Body* body_ = nullptr;
  bool hasMove_ = false;
  Vector2 move_;
};

}  // namespace engine::physics
