/*
 * Ties a component to a Box2D body in one shared world. A body is created on first need at the
 * transform's position; after that, each step copies the positions of non-static bodies back to
 * their transforms. The first FixedUpdate of a fixed step makes the world apply pending moves,
 * advance the simulation and write the results back, and later calls in that step find the work
 * done. The world lists its components by raw pointer, so each must leave the list before it is
 * freed.
 */
#include "engine/physics/Body2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine::physics {

// The one world; it steps once per fixed step, from the first body's FixedUpdate of that step.
struct World {
  b2World world{b2Vec2(0.0f, -9.81f)};
  std::vector<Body2D*> bodies;
  double lastFixed = -1;
  int lastFrame = -1;

  static World& Get() {
    // Never deleted, so components destroyed late during program exit can still reach it.
    static World* w = new World();
    return *w;
  }
  void StepIfDue() {
    // Skips only if both values match. With two bodies at fixed time 0.04 in frame 2, the first
    // steps the world and stores the pair, and the second returns here.
    if (Time::fixedTime() == lastFixed && Time::frameCount() == lastFrame) return;
    lastFixed = Time::fixedTime();
    lastFrame = Time::frameCount();
    for (Body2D* b : bodies) b->BeforeStep();
    world.Step(float(Time::fixedDeltaTime()), 8, 3);
    for (Body2D* b : bodies) b->AfterStep();
  }
};

namespace {
b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
  }
  return b2_dynamicBody;
}
}  // namespace

Body2D::Body2D(BodyType type) : Behaviour("Body2D"), type_(type) {}
Body2D::~Body2D() {
  // OnDestroy sets body_ to null, so a body already destroyed there is not destroyed again.
  if (body_) {
    std::erase(World::Get().bodies, this);
    World::Get().world.DestroyBody(body_);
  }
}

void Body2D::EnsureBody() {
  if (body_ || IsDestroyed()) return;
  b2BodyDef def;
  def.type = ToB2(type_);
  if (gameObject()) {
    Vector3 p = gameObject()->transform().position();
    def.position.Set(p.x, p.y);
  }
  body_ = World::Get().world.CreateBody(&def);
  World::Get().bodies.push_back(this);
  DefaultMass();
}

// Box2D leaves a dynamic body without colliders massless and asleep: give it a mass of 1
// until a collider brings its own.
void Body2D::DefaultMass() {
  // Once a fixture exists, the mass is left to the colliders.
  if (!body_ || type_ != BodyType::Dynamic || body_->GetFixtureList() != nullptr) return;
  b2MassData md;
  md.mass = 1;
  md.center.SetZero();
  md.I = 0;
  body_->SetMassData(&md);
  body_->SetAwake(true);
}

void Body2D::Awake() { EnsureBody(); }

void Body2D::OnDestroy() {
  if (!body_) return;
  std::erase(World::Get().bodies, this);
  World::Get().world.DestroyBody(body_);
  body_ = nullptr;
}

void Body2D::FixedUpdate() { World::Get().StepIfDue(); }

void Body2D::SetType(BodyType type) {
  type_ = type;
  // Box2D recomputes the mass on a type change, so the default has to be applied again afterwards.
  if (body_) body_->SetType(ToB2(type));
  DefaultMass();
}

Vector2 Body2D::position() const {
  if (!body_) {
    if (!gameObject()) return {};
    Vector3 p = gameObject()->transform().position();
    return {p.x, p.y};
  }
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

void Body2D::SetPosition(Vector2 p) {
  EnsureBody();
  // Drops a pending MovePosition, which would otherwise pull the body away from the new place at
  // the next step.
  hasMove_ = false;
  if (body_) body_->SetTransform(b2Vec2(p.x, p.y), body_->GetAngle());
  if (gameObject()) {
    Transform& t = gameObject()->transform();
    Vector3 w = t.position();
    t.SetPosition({p.x, p.y, w.z});
  }
}

// Only records the target; the next step carries it out. Of several calls before that step, the
// last one counts.
void Body2D::MovePosition(Vector2 p) {
  EnsureBody();
  hasMove_ = true;
  move_ = p;
}

Vector2 Body2D::velocity() const {
  if (!body_) return {};
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}
void Body2D::SetVelocity(Vector2 v) {
  EnsureBody();
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float Body2D::gravityScale() const { return body_ ? body_->GetGravityScale() : 1.0f; }
void Body2D::SetGravityScale(float s) {
  EnsureBody();
  if (body_) body_->SetGravityScale(s);
}

void Body2D::SetBox(float width, float height, float density) {
  EnsureBody();
  // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
  if (!body_ || !(width > 0) || !(height > 0)) return;
  b2PolygonShape box;
  // SetAsBox takes half extents: a 2 by 1 box passes 1 and 0.5. Each call adds another fixture and
  // keeps the earlier ones.
  box.SetAsBox(width / 2, height / 2);
  body_->CreateFixture(&box, density);
}

void Body2D::BeforeStep() {
  if (!hasMove_ || !body_) return;
  if (type_ == BodyType::Kinematic) {
    // Through the world: the velocity that lands on the target in one step.
    b2Vec2 from = body_->GetPosition();
    float dt = float(Time::fixedDeltaTime());
    // From x = 1 to x = 3 with dt = 0.02 the velocity is 2 / 0.02 = 100. hasMove_ stays set so
    // that AfterStep can finish the move.
    if (dt > 0) body_->SetLinearVelocity(b2Vec2((move_.x - from.x) / dt, (move_.y - from.y) / dt));
  } else {
    // Other body types jump to the target before the step, and the simulation then goes on from
    // there with their velocity unchanged.
    body_->SetTransform(b2Vec2(move_.x, move_.y), body_->GetAngle());
    hasMove_ = false;
  }
}

void Body2D::AfterStep() {
  if (!body_) return;
  if (hasMove_) {
    // Land exactly, and stop: the move lasts one step.
    body_->SetTransform(b2Vec2(move_.x, move_.y), body_->GetAngle());
    body_->SetLinearVelocity(b2Vec2(0, 0));
    hasMove_ = false;
  }
  if (type_ == BodyType::Static || !gameObject()) return;
  b2Vec2 p = body_->GetPosition();
  Transform& t = gameObject()->transform();
  Vector3 w = t.position();
  // Physics is flat, so the transform keeps its own z.
  t.SetPosition({p.x, p.y, w.z});
}

void Body2D::SetGravity(Vector2 g) { World::Get().world.SetGravity(b2Vec2(g.x, g.y)); }
Vector2 Body2D::gravity() {
  b2Vec2 g = World::Get().world.GetGravity();
  return {g.x, g.y};
}

}  // namespace engine::physics
