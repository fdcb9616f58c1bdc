// Terminal input: any bytes decode to keys or nothing, and nothing stays pending for ever.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::KeyDecoder decoder;
  std::vector<pc::kbd::KeyEvent> keys;
  // Fed in two pieces, so sequences split across reads are tried too.
  size_t half = size / 2;
  decoder.Feed(std::string_view(reinterpret_cast<const char*>(data), half), keys);
  decoder.Feed(std::string_view(reinterpret_cast<const char*>(data) + half, size - half), keys);
  // What waits for more is at most one terminal reply string; the wait's end takes it all.
  if (decoder.pending.size() > 4096) __builtin_trap();
  decoder.Expire(keys);
  if (decoder.Pending()) __builtin_trap();
  return 0;
}
