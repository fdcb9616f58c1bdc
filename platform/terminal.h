// The terminal backend: video memory shown on the controlling terminal, keys read from it.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace pc {

// Takes over /dev/tty (alternate screen, raw mode); nullptr with a reason when there is no
// terminal to take.
std::unique_ptr<Backend> OpenTerminal(std::string& error);

}  // namespace pc
