// Where the emulated PC meets the user: the terminal in a real run, a script in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pc {

struct Backend {
  virtual ~Backend() = default;
  // Makes the screen show video memory and the cursor as they are now.
  virtual void Present() = 0;
  // Takes in pending input without blocking, handing keys to kbd::Press.
  virtual void Pump() = 0;
  // Blocks until input has been handed to the keyboard or clock::Serial() reaches until.
  // for_key: the program waits for a key and has nothing else to do.
  virtual void Wait(int64_t until_serial, bool for_key) = 0;
  // Forgets what was typed and has not reached the type-ahead buffer (a keyboard flush). Keys
  // of a test's script are typed later and stay.
  virtual void DropTyped() {}
  // Sounds the terminal's bell (the speaker has no other way out of the emulated PC).
  virtual void Bell() {}
  // Gives the terminal back as it was found; lines are then written as plain text on it.
  virtual void Shutdown(const std::string& last_words) = 0;
};

// Thrown when a test's script has no more keys and the program waits for one.
struct ScriptExhausted {};

// The backend of this process; without one set, a quiet one that only sleeps.
Backend& CurrentBackend();
void SetBackend(std::unique_ptr<Backend> backend);

// Present, but no more than about 60 times a second: for busy loops.
void PresentThrottled();

}  // namespace pc
