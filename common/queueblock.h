// What the label program and the print queue agree on to find each other: the identification
// text in the resident queue's memory, and the signature and status byte in its QueueBlock.
#pragma once

#include <cstdint>
#include <string_view>

namespace common {

// In the resident queue its first two bytes are bit-inverted, so that a program holding the
// plain text does not find itself.
inline constexpr std::string_view ResidentId = "PrQueueHere";
inline constexpr std::string_view BlockSignature = "QueueBlockSign";

// The word 16 bytes behind the start of the identification text: the QueueBlock's segment.
constexpr uint16_t kQueueSegmentBehindId = 16;
// Offsets in the QueueBlock.
constexpr uint16_t kStatusByteOffset = 6;  // bit 0 printer not ready, bit 1 queue full
constexpr uint16_t kSignatureOffset = 16;

static_assert(ResidentId.size() == 11 && BlockSignature.size() == 14);

}  // namespace common
