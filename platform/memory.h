// The address space of the emulated PC, seen in segment:offset form.
//
//   0000:0000  interrupt vectors              shared by all programs of the machine
//   0040:0000  BIOS data area (to 0060:0000)  this process's own live values
//   0060:0000  DOS area, list of lists, MCB chain and conventional memory: shared
//   A000:0000  upwards: video memory and ROM, this process's own
//
// The shared ranges live in one file mapped by every program of the machine (AttachShared);
// before that they are private memory, which is what unit tests use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::mem {

constexpr uint32_t kSize = 0x110000;  // 1 MiB plus the high memory area
constexpr uint32_t kBdaStart = 0x400, kBdaEnd = 0x600;

constexpr uint32_t Linear(uint16_t seg, uint16_t off) {
  return uint32_t(seg) * 16 + off;
}

uint8_t PeekByte(uint16_t seg, uint16_t off);
void PokeByte(uint16_t seg, uint16_t off, uint8_t value);
uint16_t PeekWord(uint16_t seg, uint16_t off);
void PokeWord(uint16_t seg, uint16_t off, uint16_t value);
uint32_t PeekDword(uint16_t seg, uint16_t off);
void PokeDword(uint16_t seg, uint16_t off, uint32_t value);

uint8_t ReadLinear(uint32_t lin);
void WriteLinear(uint32_t lin, uint8_t value);

// Direct access to n bytes at a linear address, for block moves. The range must lie inside
// one region (BIOS data area, shared memory or the rest); returns nullptr otherwise.
uint8_t* Ptr(uint32_t lin, size_t n);

// Top of conventional memory (linear), from the profile's memory.kb.
uint32_t ConventionalEnd();

// Opens the machine's shared memory file for reading and writing, created with mode 0600 (and
// empty) when missing. Only a regular file owned by this user is taken; -1 with why set (one
// line naming the file) otherwise.
int OpenSharedFile(const std::string& path, std::string& why);
// Maps that file, sized to conventional memory (all zero when new), over the shared ranges.
// False with why set when it cannot be: memory stays private.
bool AttachShared(const std::string& path, std::string& why);
void DetachShared();
// Start-up values for a fresh process: private zeroed memory, BIOS data area from the profile.
void Reset();

}  // namespace pc::mem
