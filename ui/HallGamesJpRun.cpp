/*
 * Runs a number upwards on a text in a repeating loop. InitDate derives a base and an increment
 * from the bet and starts Count, whose tween writes each step as grouped digits and on completion
 * calls Count again with the same two stored values. Killing count_, as InitDate and OnDestroy do,
 * ends the loop. Separately, InitDate switches off the animator on the same object and a coroutine
 * switches it on again later.
 */
#include "ui/HallGamesJpRun.h"

#include <cmath>
#include <random>

#include "engine/base/Culture.h"
#include "engine/base/Debug.h"
#include "engine/classic_ui/Animator.h"
#include "engine/core/GameObject.h"

using engine::GameObject;

std::string HallGamesJpRun::FormatN0(double value) {
  // NaN and infinity become 0, because converting them to int64_t is undefined.
  if (!std::isfinite(value)) value = 0;
  const bool negative = value < 0;
  std::string digits = std::to_string(static_cast<int64_t>(std::trunc(std::fabs(value))));
  const std::string& sep = engine::NumberCulture::Current().groupSeparator;
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
    // and i = 4. The sign is added last, and -0.4 truncates to "0" and gets none.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return negative && digits != "0" ? "-" + out : out;
}

void HallGamesJpRun::Show(const std::string& text) {
  if (auto* t = JpText.get()) t->SetText(text);
}

void HallGamesJpRun::InitDate(int64_t MaxBet) {
  count_.Kill();  // a new bet replaces the running count
  const int64_t base = MaxBet * lines * rate;
  Show(std::to_string(base));
  const int64_t increment = static_cast<int64_t>(std::floor(radom * static_cast<double>(base)));
  StartValue = base;
  targetValue = increment;
  Count(static_cast<double>(base), static_cast<double>(base + increment));
  GameObject* go = gameObject();
  if (go == nullptr || !go->activeInHierarchy()) return;
  if (auto* animator = go->GetComponent<engine::classic::Animator>()) {
    // A flicker still waiting from an earlier call would switch the animator on before the new
    // delay is over.
    if (flicker_.IsValid() && !flicker_.IsDone()) StopCoroutine(flicker_);
    animator->SetEnabled(false);
    static std::mt19937 rng{std::random_device{}()};
    flicker_ = StartCoroutine(Flicker(std::uniform_int_distribution<int>(1, 5)(rng)));
  }
}

engine::Routine HallGamesJpRun::Flicker(int seconds) {
  co_await engine::WaitForSeconds{static_cast<double>(seconds)};
  if (GameObject* go = gameObject())
    if (auto* animator = go->GetComponent<engine::classic::Animator>()) animator->SetEnabled(true);
}

void HallGamesJpRun::Count(double from, double to) {
  // The negated test also catches a NaN DrawTime.
  if (!(DrawTime > 0)) {  // nothing to run over: show the value, no loop
    Show(FormatN0(to));
    return;
  }
  current_ = static_cast<float>(from);
  engine::Ref<HallGamesJpRun> self(this);
  count_ = engine::tween::TweenEngine::Get()
               .ToFloat([this] { return current_; },
                        [this](float v) {
                          current_ = v;
                          Show(FormatN0(v));
                        },
                        static_cast<float>(to), DrawTime)
               .SetLink([self] { return static_cast<bool>(self); })
               .OnComplete([self] {
                 HallGamesJpRun* me = self.get();
                 if (me == nullptr) return;
                 me->Show(FormatN0(static_cast<double>(me->StartValue)));
                 me->Count(static_cast<double>(me->StartValue), static_cast<double>(me->StartValue + me->targetValue));
               });
}

void HallGamesJpRun::OnDestroy() { count_.Kill(); }

void HallGamesJpRun::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<HallGamesJpRun>();
  // Only the settings are copied, not the running count or its values, so a clone stays still
  // until its own InitDate. JpText points at the source's text until Remap.
  c->JpText = JpText;
  c->StartRun = StartRun;
  c->lines = lines;
  c->rate = rate;
  c->radom = radom;
  c->DrawTime = DrawTime;
  map.Add(this, c);
}

void HallGamesJpRun::Awake() {
  UIBehaviour::Awake();
  if (!JpText) JpText = engine::Ref<engine::classic::Text>(gameObject()->GetComponent<engine::classic::Text>());
}
