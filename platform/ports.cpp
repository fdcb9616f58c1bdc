// The I/O port bus: devices claim their ports; an unclaimed port reads 0xFF.
#include "platform/ports.h"

#include <map>

namespace pc {

namespace {
struct Device {
  PortIn in;
  PortOut out;
};
std::map<uint16_t, Device> g_ports;
}  // namespace

void ClaimPort(uint16_t port, PortIn in, PortOut out) { g_ports[port] = {std::move(in), std::move(out)}; }

uint8_t InPort(uint16_t port) {
  auto it = g_ports.find(port);
  return it != g_ports.end() && it->second.in ? it->second.in() : 0xFF;
}

void OutPort(uint16_t port, uint8_t value) {
  auto it = g_ports.find(port);
  if (it != g_ports.end() && it->second.out) it->second.out(value);
}

void ResetPorts() { g_ports.clear(); }

}  // namespace pc
