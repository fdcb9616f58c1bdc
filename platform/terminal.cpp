#include "platform/terminal.h"

namespace pc {
std::unique_ptr<Backend> OpenTerminal(std::string& error) {
  error = "no terminal yet";
  return nullptr;
}
}  // namespace pc
