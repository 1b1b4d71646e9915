/*
 * Supplies the base lifecycle hooks, which throw std::logic_error naming the hook, so a presenter
 * that lacks an override fails at the first call of it.
 */
#include "framework/master/SPresenter.h"

#include <stdexcept>

namespace {
[[noreturn]] void NotImplemented(const char* hook) {
  throw std::logic_error(std::string("not implemented: SPresenter.") + hook);
}
}  // namespace

void SPresenter::OnInit() { NotImplemented("OnInit"); }
void SPresenter::OnEnter() { NotImplemented("OnEnter"); }
void SPresenter::OnEnterMainScene() { NotImplemented("OnEnterMainScene"); }
void SPresenter::OnNewDay() { NotImplemented("OnNewDay"); }
void SPresenter::OnSecondTick() { NotImplemented("OnSecondTick"); }
void SPresenter::Update(float) { NotImplemented("Update"); }
