/*
 * Steps Body2D components in the engine fixture and checks falling, kinematic pushing and
 * destruction. The tests attach bodies to GameObjects, then call Frames with a frame count and the
 * seconds per frame, and read the outcome from the body or the transform.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Body2D.h"
#include "support/EngineFixture.h"

namespace {
using engine::GameObject;
using engine::Vector2;
using engine::physics::Body2D;
using engine::physics::BodyType;

class Body2DTest : public test::EngineTest {};

TEST_F(Body2DTest, DynamicBodiesFallOnTheFixedStepAndMoveTheirObject) {
  auto go = GameObject::Create("ball");
  // Set before the body is added, because the body starts from the transform's x and y; z must
  // stay at 4.
  go->transform().localPosition = {1, 10, 4};
  auto* body = go->AddComponent<Body2D>(BodyType::Dynamic);
  EXPECT_EQ(body->position(), (Vector2{1, 10}));
  Frames(50, 0.02);  // one second
  // After one second of free fall the drop is about 4.9, which leaves y near 5.1 and so under 6.
  EXPECT_NEAR(body->velocity().y, -9.81, 0.3);
  EXPECT_LT(body->position().y, 6);
  EXPECT_EQ(go->transform().localPosition.y, body->position().y);
  EXPECT_EQ(go->transform().localPosition.z, 4);
  EXPECT_EQ(body->gameObject(), go.get());
}

TEST_F(Body2DTest, KinematicMovePositionPushesThroughTheWorld) {
  Body2D::SetGravity({0, 0});
  auto wall = GameObject::Create("pusher");
  auto* pusher = wall->AddComponent<Body2D>(BodyType::Kinematic);
  pusher->SetBox(1, 1);
  auto crate = GameObject::Create("crate");
  crate->transform().localPosition = {1.5f, 0, 0};
  auto* box = crate->AddComponent<Body2D>(BodyType::Dynamic);
  box->SetBox(1, 1);
  for (int i = 1; i <= 25; ++i) {
    pusher->MovePosition({0.04f * i, 0});
    Frames(1, 0.02);
  }
  EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4);
  EXPECT_NEAR(pusher->velocity().x, 0, 1e-6);  // a move lasts one step
  EXPECT_GT(box->position().x, 1.9f);          // pushed, not passed through
  // Gravity is set on the class and not on one body, so it is put back for later tests.
  Body2D::SetGravity({0, -9.81f});
}

TEST_F(Body2DTest, DestroyedBodiesLeaveTheWorld) {
  auto go = GameObject::Create("gone");
  auto* body = go->AddComponent<Body2D>(BodyType::Dynamic);
  body->SetVelocity({1, 0});
  engine::Object::Destroy(go.get());
  go.reset();
  Frames(5, 0.02);  // no step touches the freed body
  SUCCEED();
}

}  // namespace
