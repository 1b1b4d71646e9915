#pragma once
// Base of feature presenters: state and rules without UI, driven by the scripts' lifecycle calls
// OnInit, OnEnter, OnEnterMainScene, OnNewDay, OnSecondTick and Update. The base hooks throw
// std::logic_error("not implemented"): every presenter overrides all six.
#include <string>
#include <vector>

#include "framework/master/Util.h"

class SPresenter {
 public:
  SPresenter() = default;
  virtual ~SPresenter() = default;
  SPresenter(const SPresenter&) = delete;
  SPresenter& operator=(const SPresenter&) = delete;

  virtual std::string logTag() const { return _logTag; }
  virtual void SetLogTag(const std::string& value) { _logTag = value; }

  virtual void OnInit();
  virtual void OnEnter();
  virtual void OnEnterMainScene();
  virtual void OnNewDay();
  virtual void OnSecondTick();
  virtual void Update(float dt);

  // Master::Util::LogDebug(logTag(), values...): written only while SUtil::IsLog is on.
  template <class... V>
  void LogDebug(const V&... strs) const {
    if (!Master::Util::IsLog()) return;
    Master::Util::LogDebug(logTag(), strs...);
  }

 protected:
  std::string _logTag;
};
