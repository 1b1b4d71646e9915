#pragma once
// A scene object that gets its behaviour from a Lua script: the script's table is bound by
// fixed function names and receives the object's lifecycle and input events.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PointerEvent.h"
#include "engine/lua/LuaRef.h"
#include "lua/BaseBehaviour.h"

class LuaBehaviour : public BaseBehaviour {
 public:
  using GetEventCallBack = std::function<void(const engine::PointerEventData&)>;

  bool editorSettting = false;
  std::string path;
  std::string chunkName = "chunk";
  std::string tableName = "table";
  std::vector<engine::Ref<engine::GameObject>> objs;
  engine::lua::LuaRef table;
  std::function<void(LuaBehaviour*)> loadDoneEvent;
  std::function<void()> luaStart, luaUpdate, luaFixedUpdate, luaOnDestroy;
  std::function<void(bool)> luaPause;
  GetEventCallBack touchDown, touchUp, touckClick, touchDrag, touchDrop, touchBeginDrag, touchEndDrag;
  std::function<void(const std::string&)> EventCallBack;

  void TouchDown(const engine::PointerEventData& data);
  void TouchUp(const engine::PointerEventData& data);
  void TouchClick(const engine::PointerEventData& data);
  void TouchDrag(const engine::PointerEventData& data);
  void TouchDrop(const engine::PointerEventData& data);
  void TouchBeginDrag(const engine::PointerEventData& data);
  void TouchEndDrag(const engine::PointerEventData& data);
  void LuaEvent(const std::string& msg);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnDestroy() override;

  // Object templates may carry this component ("LuaBehaviour" with path, chunkName, tableName
  // and objs as child paths).
  static void RegisterTemplateComponent();
};
