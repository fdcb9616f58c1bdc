// The test backend: the key script, its pauses on the virtual clock, and what the program showed.
#include "platform/headless.h"

#include <algorithm>
#include <memory>

#include "platform/clock.h"
#include "platform/keydecode.h"

namespace pc {

kbd::KeyEvent keys::Alt(char letter) {
  return {uint16_t(CharKey(uint8_t(letter)).word & 0xFF00), kbd::kAlt};
}

Headless& Headless::Key(kbd::KeyEvent key) {
  Append({key, 0});
  return *this;
}

Headless& Headless::Type(std::string_view text) {
  for (char c : text) Key(CharKey(uint8_t(c)));
  return *this;
}

Headless& Headless::Pause(int64_t ticks) {
  if (ticks > 0) Append({{}, ticks});
  return *this;
}

void Headless::Append(const Step& step) {
  if (steps_.empty()) since_ = clock::Serial();
  steps_.push_back(step);
}

// Presses every key that is due and fits; true when at least one was pressed.
bool Headless::HandOverDue() {
  bool pressed = false;
  while (!steps_.empty()) {
    Step step = steps_.front();
    if (step.pause > 0) {
      if (clock::Serial() < since_ + step.pause) break;
      since_ += step.pause;
      steps_.pop_front();
      continue;
    }
    if (kbd::BufferFull()) break;
    steps_.pop_front();  // before the press: a hook may add to the script
    kbd::Press(step.key);
    since_ = clock::Serial();
    pressed = true;
  }
  return pressed;
}

void Headless::Wait(int64_t until, bool for_key) {
  if (HandOverDue()) return;
  if (steps_.empty()) {
    if (for_key) throw ScriptExhausted{};
    clock::PassTimeTo(until);
    return;
  }
  // The first step is a pause, or a key held back by a full buffer.
  const Step& next = steps_.front();
  clock::PassTimeTo(next.pause > 0 ? std::min(until, since_ + next.pause) : until);
  HandOverDue();
}

Headless& UseHeadless() {
  auto backend = std::make_unique<Headless>();
  Headless& h = *backend;
  SetBackend(std::move(backend));
  return h;
}

}  // namespace pc
