// The screen primitives: text, blanks, frames and colours written straight into the video page,
// the pick list, and the detection of the display adapter. Rows and columns are 1-based; an
// attribute of 255 (only the low byte of an attribute counts) keeps the colours on the screen.
// No primitive moves the cursor or acts on control characters: every byte is a glyph.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace console {

void PutText(const std::string& text, int16_t row, int16_t col, int16_t attr);
void BlankRect(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr);
// Styles 1-4 are the single, double and mixed line sets; any other style draws its low byte.
void DrawFrame(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t style,
               int16_t attr);
void RecolourRect(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr);
// The cells of the rectangle, row by row, character then attribute, to or from the buffer at
// seg:off in the address space.
void SaveRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t seg, uint16_t off);
void RestoreRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t seg,
                 uint16_t off);
// Foreground 16-31 blinks.
int16_t ColourAttr(int16_t fore, int16_t back);

// 1 monochrome, 2 Hercules, 3 CGA, 4 EGA mono, 5 EGA colour, 6 VGA mono, 7 VGA colour,
// 8 MCGA mono, 9 MCGA colour, 10 EGA with switch bits 1 and 2, 11 VGA mono display on a
// colour port. Detected once and kept.
int16_t AdapterType();
// The segment of the video page (B000h or B800h) and the retrace status port (3DAh on the
// CGA, else 0) that the detection chose.
uint16_t VideoSegment();
uint16_t RetracePort();
// Forgets the detection, as a program start does.
void ResetScreenState();

// Shows `height` items from row, col down (items[0] is item 1) and moves the highlight with
// the cursor keys until another key comes: then count receives its character code, or minus
// its scan code for an extended key, and selection the item highlighted. A click on an item
// highlights it and ends as Enter; other clicks are ignored.
void PickList(std::span<const std::string> items, int16_t height, int16_t& count,
              int16_t& selection, int16_t normal_attr, int16_t highlight_attr, int16_t row,
              int16_t col);

}  // namespace console
