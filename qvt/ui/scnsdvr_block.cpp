// The block clipboard of multi-line fields: Alt+S marks a rectangle from the cursor with the
// cursor keys and copies it into BlockRows, Alt+R floats the copied block over the fields
// until Enter writes it there. The block outlives the form, so it can be pasted elsewhere.
#include <algorithm>

#include "platform/tty.h"
#include "console/screen.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/scnsdvr_parts.h"

namespace qvt::form {

namespace {

constexpr int16_t kBlockHelp = 120;

// The w characters of text from the 1-based position on, padded with blanks where the text
// ends first.
std::string Part(const std::string& text, int16_t position, int16_t w) {
  size_t from = size_t(position - 1);
  return Fitted(from < text.size() ? text.substr(from) : std::string(), w);
}

// A block works only inside a block line, with the cursor on a character of it.
bool OnBlockLine(const Editor& ed) {
  if (ed.Has(kLineBlock) && ed.position <= ed.Field().length) return true;
  pc::tty::PutChar(7);
  return false;
}

// The mark grows right and down from the cursor (its top left corner never moves) and
// shrinks back; Enter copies it.
void MarkBlock(Editor& ed) {
  const FieldDef& field = ed.Field();
  const int16_t right_limit = int16_t(field.col + field.length - 1);
  const int16_t bottom_limit = ed.layout[size_t(ed.last)].row;
  const int16_t top = CurRow, left = CurCol;
  int16_t bottom = top, right = left;
  int16_t show_cursor = 0;
  for (;;) {
    console::RecolourRect(top, left, bottom, right, AttrMark);
    GETKEY(show_cursor);
    switch (KeyCode) {
      case kEsc:
        MsgNum = 7;
        return;
      case kRight:
        if (right < right_limit) ++right;
        break;
      case kLeft:
        if (left < right) {
          console::RecolourRect(top, right, bottom, right, AttrField);
          --right;
        }
        break;
      case kDown:
        // Never below the form's last field, wherever the layout puts the rows.
        if (bottom < bottom_limit && ed.current + (bottom - top) < ed.last) ++bottom;
        break;
      case kUp:
        if (top < bottom) {
          console::RecolourRect(bottom, left, bottom, right, AttrField);
          --bottom;
        }
        break;
      case kEnter: {
        KeyCode = 0;
        const int16_t n = int16_t(bottom - top + 1), w = int16_t(right - left + 1);
        BlockRows.assign(size_t(n + 1), std::string());
        for (int16_t k = 1; k <= n; ++k)
          BlockRows[size_t(k)] = Part(ed.texts[size_t(ed.current + k - 1)], ed.position, w);
        BlockFull = -1;
        MsgNum = 11;
        return;
      }
      default:
        break;
    }
  }
}

// The widest row of the block: rows copied here are all alike, rows restored from the saved
// state need not be.
int16_t BlockWidth() {
  size_t width = 0;
  for (size_t k = 1; k < BlockRows.size(); ++k) width = std::max(width, BlockRows[k].size());
  return int16_t(width);
}

// The copied block floats over the fields from the cursor, cut to what fits, and moves with
// the cursor keys inside the form; Enter writes it into the fields under it.
void PlaceBlock(Editor& ed) {
  const FieldDef& field = ed.Field();
  const int16_t left_limit = field.col, right_limit = int16_t(field.col + field.length - 1);
  const int16_t top_limit = ed.layout[size_t(ed.first)].row;
  const int16_t bottom_limit = ed.layout[size_t(ed.last)].row;
  int16_t top = CurRow, left = CurCol;
  const int16_t w = std::min<int16_t>(int16_t(right_limit - left + 1), BlockWidth());
  const int16_t h = std::max<int16_t>(
      0, std::min<int16_t>(int16_t(bottom_limit - top + 1), int16_t(BlockRows.size() - 1)));
  std::vector<std::string> floating;
  for (int16_t k = 1; k <= h; ++k) floating.push_back(Fitted(BlockRows[size_t(k)], w));
  int16_t show_cursor = 0;
  for (;;) {
    DISPFLD2(ed.first, ed.last);
    for (int16_t k = 0; k < h; ++k)
      console::PutText(floating[size_t(k)], int16_t(top + k), left, AttrMark);
    GETKEY(show_cursor);
    switch (KeyCode) {
      case kEsc:
        MsgNum = 7;  // the cursor stays where the block was moved to
        return;
      case kRight:
        if (left + w - 1 < right_limit) {
          ++left;
          ++ed.position;
        }
        break;
      case kLeft:
        if (left > left_limit) {
          --left;
          --ed.position;
        }
        break;
      case kUp:
        // Rows and fields move together, and never out of the form's range of fields.
        if (top > top_limit && ed.current > ed.first) {
          --top;
          --ed.current;
        }
        break;
      case kDown:
        if (top + h - 1 < bottom_limit && ed.current + h - 1 < ed.last) {
          ++top;
          ++ed.current;
        }
        break;
      case kEnter:
        KeyCode = 0;
        for (int16_t k = 0; k < h; ++k) {
          std::string& text = ed.texts[size_t(ed.current + k)];
          text = Fitted(text, ed.layout[size_t(ed.current + k)].length);
          for (size_t i = 0, at = size_t(ed.position - 1); i < size_t(w) && at + i < text.size();
               ++i)
            text[at + i] = floating[size_t(k)][i];
        }
        MsgNum = 11;
        return;
      default:
        break;
    }
  }
}

}  // namespace

void CopyBlock(Editor& ed) {
  const int16_t kept = HelpContext;
  HelpContext = kBlockHelp;
  if (OnBlockLine(ed)) {
    MsgNum = 42;
    DISPMSG();
    MarkBlock(ed);
  }
  HelpContext = kept;
  DISPFLD2(ed.current, ed.last);
}

void PasteBlock(Editor& ed) {
  const int16_t kept = HelpContext;
  HelpContext = kBlockHelp;
  if (OnBlockLine(ed)) {
    if (BlockFull == 0) {
      MsgNum = 43;
    } else {
      MsgNum = 42;
      DISPMSG();
      PlaceBlock(ed);
    }
  }
  DISPFLD2(ed.first, ed.last);
  HelpContext = kept;
}

}  // namespace qvt::form
