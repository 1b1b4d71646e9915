#pragma once
// A scene-local pool: copies of the template objects listed on it, by object name, placed under
// the pool's node. Objects the scripts put into poolMap are handed out first.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class SinglePool : public engine::Behaviour {
 public:
  bool editorSettting = false;  // editor display only
  std::vector<engine::Ref<engine::GameObject>> items;
  std::map<std::string, std::deque<engine::Ref<engine::GameObject>>> poolMap;

  // A queued object of that key, else a copy of the item named key under this node; null when
  // no item has that name.
  engine::GameObject* Spawn(const std::string& key);
  // Destroys the object (it is not queued back).
  void DisSpawn(engine::GameObject* obj);
};
