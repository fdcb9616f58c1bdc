// I/O ports of the emulated PC. Devices register the ports they answer; an unclaimed port reads
// 0xFF and ignores writes, as an empty bus does.
#pragma once

#include <cstdint>
#include <functional>

namespace pc {

using PortIn = std::function<uint8_t()>;
using PortOut = std::function<void(uint8_t)>;

void ClaimPort(uint16_t port, PortIn in, PortOut out);
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
void ResetPorts();

}  // namespace pc
