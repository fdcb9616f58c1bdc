// The QueueBlock: the resident queue's data segment, which later runs of PRQUEUE and the label
// program read and change in memory with single byte and word stores.
//
//   6      StatusByte: bit 0 printer not ready, bit 1 queue full
//   7      "DATAXCHG" between two bytes FEh, then at 16 the BlockSignature (14 bytes)
//   34     JobGoOn: -1 print the current job, 0 abandon it
//   72     JobSlot k at 72 + 42 k: 40 bytes of file name padded with blanks (first byte 0:
//          the slot is free), at 112 + 42 k its port word (0 LPT1, 1 LPT2)
//   240    AddSlot: the slot that received the last queued job
//   242    PrintSlot: the slot the background printer serves
#pragma once

#include <cstdint>
#include <string>

namespace prqueue {

constexpr int kSlots = 4;
constexpr size_t kNameLength = 40;
constexpr uint8_t kNotReadyBit = 0x01, kQueueFullBit = 0x02;
// Bytes the block needs, rounded up to whole paragraphs.
constexpr uint16_t kQueueBlockParagraphs = 16;

// Fills a fresh block as installation does: status 0, the signature, JobGoOn -1, both slot
// pointers 0, slot 0 the file (a 0 byte for none) on the port, the other slots free.
void SetUpQueueBlock(uint16_t queue, const std::string& file, int port);

uint8_t StatusByte(uint16_t queue);
void SetStatusBits(uint16_t queue, uint8_t bits);
void ClearStatusBits(uint16_t queue, uint8_t bits);
int16_t JobGoOn(uint16_t queue);
void SetJobGoOn(uint16_t queue, int16_t value);
int AddSlot(uint16_t queue);
void SetAddSlot(uint16_t queue, int slot);
int PrintSlot(uint16_t queue);
void SetPrintSlot(uint16_t queue, int slot);

bool SlotTaken(uint16_t queue, int slot);
// The slot's file name without trailing blanks and 0 bytes.
std::string SlotName(uint16_t queue, int slot);
int SlotPort(uint16_t queue, int slot);
// The name cut or padded with blanks to 40 bytes, with no terminator; an empty name leaves
// the slot free.
void FillSlot(uint16_t queue, int slot, const std::string& name, int port);
void FreeSlot(uint16_t queue, int slot);

}  // namespace prqueue
