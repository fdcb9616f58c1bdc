// The keyboard, sound and machine primitives: the BIOS keyboard buffer and flags, the speaker
// effects, the tick counter, raw memory, DOS and BIOS queries, and the printer ports.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// Empties the BIOS type-ahead buffer, and drops the keys typed that have not reached it yet.
void FlushKeyboard();
void NumLockOff();

// One of the effects 1-10 on the speaker, after waiting one tick; any other number only waits.
void PlayEffect(int16_t effect);
// Waits until the low byte of the tick counter has changed n times; n <= 0 returns at once.
void WaitTicks(int16_t n);
int32_t ReadTicks();

uint16_t PeekWord(uint16_t seg, uint16_t off);
int16_t PeekByte(uint16_t seg, uint16_t off);
// -1 when the count bytes at the two addresses are equal, else 0.
int16_t CompareMemory(uint16_t seg1, uint16_t off1, uint16_t seg2, uint16_t off2, uint16_t count);
// Looks for text in the length bytes from seg:off on, across 64 KB boundaries; seg:off
// receive the address of the first match (its segment advanced past each boundary crossed),
// or 0:0 when there is none.
void MemSearch(uint16_t& seg, uint16_t& off, const std::string& text, int32_t length);

// DOS service 52h: the list of lists, whose word at offset -2 is the first memory block.
void DosListOfLists(uint16_t& seg, uint16_t& off);
// Major * 100 + minor.
int16_t DosVersion();
// The full path of the running program; empty before DOS 3, which did not record it.
std::string ProgramPath();
void EquipmentCounts(int16_t& floppies, int16_t& printers, int16_t& serial);

// Port 1 is LPT1.
int16_t PrinterStatus(int16_t port);
// -1 when the printer takes a blank and a backspace, 0 as soon as it refuses one.
int16_t PrinterProbe(int16_t port);

}  // namespace console
