/*
 * Keeps one recorded manager in a static pointer that is read through an IsAlive check, so a dead
 * one counts as none and the next manager to wake or be asked replaces it.
 */
#include "sdk/managers/FacebookSdkManager.h"

namespace sdk {

FacebookSdkManager* FacebookSdkManager::instance = nullptr;

FacebookSdkManager::~FacebookSdkManager() {
  if (instance == this) instance = nullptr;
}

FacebookSdkManager* FacebookSdkManager::RecordedInstance() {
  return engine::Object::IsAlive(instance) ? instance : nullptr;
}

FacebookSdkManager* FacebookSdkManager::Instance() {
  if (RecordedInstance() == nullptr) instance = this;
  return instance;
}

void FacebookSdkManager::Awake() {
  if (RecordedInstance() == nullptr) instance = this;  // the first manager wins
}

}  // namespace sdk
