// Finding the resident queue along the memory chain, and the hand-over of a spool file.
#include "qvt/printer/finddxa.h"

#include "common/queueblock.h"
#include "platform/command.h"
#include "console/files.h"
#include "console/machine.h"
#include "console/screen.h"
#include "qvt/printer/printer.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr int16_t kMsgQueueFull = 51;
constexpr size_t kQueuedAt = 34;  // text 167 keeps its first 34 characters
constexpr size_t kLineWidth = 79;

// The queue's block holds the signature at offset 16; a stray match elsewhere does not.
bool HoldsSignature(uint16_t segment) {
  for (size_t i = 0; i < common::BlockSignature.size(); ++i)
    if (console::PeekByte(segment, uint16_t(common::kSignatureOffset + i)) !=
        uint8_t(common::BlockSignature[i]))
      return false;
  return true;
}

}  // namespace

uint16_t FindQueue(const std::string& id) {
  // The resident copy holds the id with its first two bytes inverted, so that a program with
  // the plain id among its texts is not taken for it.
  std::string inverted = id;
  for (size_t i = 0; i < 2 && i < inverted.size(); ++i)
    inverted[i] = char(255 - uint8_t(inverted[i]));

  uint16_t lol_segment = 0, lol_offset = 0;
  console::DosListOfLists(lol_segment, lol_offset);
  uint16_t block = console::PeekWord(lol_segment, uint16_t(lol_offset - 2));
  for (;;) {
    const uint16_t owner = console::PeekWord(block, 1);
    const uint16_t size = console::PeekWord(block, 3);
    const int16_t type = console::PeekByte(block, 0);
    if (type != 'M' && type != 'Z') return 0;  // a damaged chain leads nowhere
    if (owner == uint16_t(block + 1)) {
      uint16_t segment = owner, offset = 0;
      console::MemSearch(segment, offset, inverted, int32_t(size) * 16);
      if (segment != 0 || offset != 0) {
        const uint16_t candidate =
            console::PeekWord(segment, uint16_t(offset + common::kQueueSegmentBehindId));
        if (HoldsSignature(candidate)) return candidate;
      }
    }
    if (type == 'Z') return 0;
    block = uint16_t(block + size + 1);
  }
}

void RunQueueCommand(std::string& spool_file) {
  pc::RunCommand("PRQUEUE " + spool_file + "/ND " + "/LPT" + std::to_string(PrinterPort));
  if (QueueFlag(1)) {
    MsgNum = kMsgQueueFull;  // the file stays on the disk, unqueued
  } else {
    std::string drive, directory, name, extension;
    console::SplitFileSpec(spool_file, drive, directory, name, extension);
    // Written over the end of text 167, which keeps its length: a long name is cut.
    std::string& text = UiText[167];
    const std::string queued = UiText[52] + name + extension + ")";
    for (size_t i = 0; i < queued.size() && kQueuedAt + i < text.size(); ++i)
      text[kQueuedAt + i] = queued[i];
    std::string line = text;
    line.resize(kLineWidth, ' ');
    console::PutText(line, 22, 2, AttrText);
  }
  spool_file.clear();
}

}  // namespace qvt
