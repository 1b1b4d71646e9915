/*
 * Gives the tween tests a node without any rendering or layout behind it. Tweens write through the
 * UINode overrides, and tests read or preset the same values through the public fields.
 */
#pragma once
// A small UI node for the facade's tests: plain fields, template variables applied as
// "{key}" replacements of `templateText`.
#include <map>
#include <memory>
#include <string>

#include "ui/UINode.h"

namespace test {

class TestNode : public ui::UINode {
 public:
  static std::shared_ptr<TestNode> Make(std::string name = "node") {
    return std::make_shared<TestNode>(std::move(name));
  }
  using ui::UINode::UINode;

  engine::Vector3 pos;
  // Scale and alpha start at 1, so a test that sets neither begins with a full-size, opaque node.
  engine::Vector2 scl{1, 1};
  float rot = 0, alp = 1;
  std::string txt, templateText;
  std::map<std::string, std::string> vars;
  // Lets a test prove that a call did not touch the node at all.
  int flushes = 0;

  engine::Vector3 position() const override { return pos; }
  void SetPosition(const engine::Vector3& p) override { pos = p; }
  engine::Vector2 scale() const override { return scl; }
  void SetScale(const engine::Vector2& s) override { scl = s; }
  float rotation() const override { return rot; }
  void SetRotation(float r) override { rot = r; }
  float alpha() const override { return alp; }
  void SetAlpha(float a) override { alp = a; }
  std::string text() const override { return txt; }
  void SetText(const std::string& t) override { txt = t; }
  void SetVar(const std::string& k, const std::string& v) override { vars[k] = v; }
  void FlushVars() override {
    ++flushes;
    // Starts from the template each time, because the placeholders are gone from txt after the
    // first flush. With "Coins: {coins}" and the value 10, the 5 + 2 characters of "{coins}"
    // become "10"; a placeholder without a variable stays as it is.
    txt = templateText;
    for (auto& [k, v] : vars)
      for (size_t at; (at = txt.find("{" + k + "}")) != std::string::npos;) txt.replace(at, k.size() + 2, v);
  }
};

}  // namespace test
