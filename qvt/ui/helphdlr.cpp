// HELPHDLR: the help viewer. The language file's help index gives, per topic, the byte
// positions of its pages in the help file; a page is a header line and 14 text lines.
#include "qvt/ui/helphdlr.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/machine.h"
#include "console/screen.h"
#include "platform/dos.h"
#include "platform/video.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/cint2str.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/hotspots.h"
#include "qvt/ui/pushpop.h"
#include "qvt/ui/screen.h"
#include "qvt/ui/window.h"

namespace qvt {

namespace {

constexpr int16_t kMsgNoFurther = 6, kMsgSeveralPages = 21, kMsgOnePage = 22, kMsgNoTopic = 28,
                  kMsgNoHelpFile = 49;
constexpr int16_t kEsc = 27, kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100;
// The window and what stands in it.
constexpr int16_t kTop = 4, kLeft = 7, kBottom = 21, kRight = 72;
constexpr int16_t kCaptionCol = 11, kTitleCol = 39, kTextRow = 6, kTextCol = 9, kMarkerCol = 50,
                  kNextMarkerCol = 59;
constexpr int kTextLines = 14;
constexpr size_t kLineWidth = 62, kTitleWidth = 31, kMarkerWidth = 6;
// A page list holds one group of six digits per page, then a group that reads as 0.
constexpr int kGroup = 6;

// The topic key and page-list position the viewer was closed on, and the title it took last:
// they live for the whole run.
std::string g_last_key;
int g_last_page = 1;
std::string g_title;

// The page position in the group at list position p (from 1): its leading digits as a number,
// 0 past the end of the list. Positions pass 32767, so this is no 16-bit ParseNumber.
int32_t PositionAt(const std::string& list, int p) {
  int32_t position = 0;
  for (size_t i = size_t(p - 1); i < list.size() && i < size_t(p - 1 + kGroup); ++i) {
    if (list[i] < '0' || list[i] > '9') break;
    position = position * 10 + (list[i] - '0');
  }
  return position;
}

// The page list of the topic with that key; nullptr when the index has none, or when its
// list names no page at all.
const std::string* PageListOf(const std::string& key) {
  for (size_t h = 1; h < HelpIndex.size(); ++h) {
    if (HelpIndex[h][0] != key) continue;
    return PositionAt(HelpIndex[h][1], 1) != 0 ? &HelpIndex[h][1] : nullptr;
  }
  return nullptr;
}

// One line of the open help file, empty once it has ended. A help file that breaks its rules
// shows what it has: a short page ends in blank lines, a long line is cut at the frame.
std::string NextLine(bool& more) {
  std::string line;
  const pc::dos::Handle h = SlotHandle(kSlotHelp);
  more = more && h >= 0 && pc::dos::ReadLine(h, line);
  return line;
}

// The markers of the pages before and after this one, where there are such pages; a click on
// one turns the page as PgUp or PgDn does.
void ShowMarkers(int p, int last, HotSpots& spots) {
  const std::string& markers = HelpCaptions[1];
  const std::string before = markers.substr(0, kMarkerWidth),
                    after = markers.substr(markers.size() - std::min(markers.size(), kMarkerWidth));
  std::vector<HotSpot> shown;
  console::PutText(std::string(15, char(205)), kBottom, kMarkerCol, AttrFrame);
  if (p > 1) {
    console::PutText(before, kBottom, kMarkerCol, AttrFrame);
    shown.push_back({kBottom, kMarkerCol, int16_t(before.size()), {'\0', char(kPgUp >> 8)}});
  }
  if (last > p) {
    console::PutText(after, kBottom, kNextMarkerCol, AttrFrame);
    shown.push_back({kBottom, kNextMarkerCol, int16_t(after.size()), {'\0', char(kPgDn >> 8)}});
  }
  spots.Set(std::move(shown));
}

// The page whose header line starts at byte pos (from 1); the title only on the first page
// of a viewer call.
void ShowPage(int32_t pos, int p, int last, bool& title_drawn, HotSpots& spots) {
  const pc::dos::Handle h = SlotHandle(kSlotHelp);
  bool more = h >= 0 && pc::dos::Seek(h, pos - 1);
  std::string header = NextLine(more);
  if (header.size() > 2)
    g_title =
        char(181) + header.substr(std::min<size_t>(5, header.size()), kTitleWidth) + char(198);
  if (!title_drawn) {
    console::PutText(HelpCaptions[0], kTop, kCaptionCol, AttrFrame);
    console::PutText(g_title, kTop, kTitleCol, AttrFrame);
    title_drawn = true;
  }
  for (int k = 0; k < kTextLines; ++k) {
    std::string line = NextLine(more);
    line.resize(kLineWidth, ' ');
    console::PutText(line, int16_t(kTextRow + k), kTextCol, AttrMark);
  }
  ShowMarkers(p, last, spots);
}

// Waits for a key that turns the page, moving p (true), or for Esc (false). page_shown tells
// whether the last step showed a page or met the end of the list.
bool TurnPage(int& p, int last, bool page_shown) {
  for (;;) {
    int16_t no_cursor = 0;
    GETKEY(no_cursor);
    switch (KeyCode) {
      case kEsc:
        return false;
      case kHome:
        p = 1;
        return true;
      case kEnd:
        p = last;
        return true;
      case kPgDn:
        if (last > 1 && page_shown) {
          p += kGroup;
          return true;
        }
        MsgNum = kMsgNoFurther;
        break;
      case kPgUp:
        if (last > 1 && p > kGroup) {
          p -= kGroup;
          return true;
        }
        MsgNum = kMsgNoFurther;
        break;
    }
    if (MsgNum != 0) DISPMSG();
    console::FlushKeyboard();
  }
}

// The window with the topic's pages, from the page remembered for it; the list position of
// the page it was closed on.
int Browse(const std::string& key, const std::string& list) {
  WINDOW(kTop, kLeft, kBottom, kRight, AttrMark, 2, AttrFrame);
  // The list position of the last page; a list too short for its end group still has a page.
  const int last = std::max(1, int(list.size()) - 11);
  MsgNum = last > 1 ? kMsgSeveralPages : kMsgOnePage;
  DISPMSG();
  FileOpen(kSlotHelp, kModeRead, HelpFileName, 1024);
  bool title_drawn = false;
  HotSpots markers;
  int p = key == g_last_key ? g_last_page : 1;
  for (;;) {
    const int32_t pos = PositionAt(list, p);
    if (pos != 0) {
      ShowPage(pos, p, last, title_drawn, markers);
    } else {  // past the last page: the page on the screen stays
      MsgNum = kMsgNoFurther;
      DISPMSG();
      p -= kGroup;
    }
    if (!TurnPage(p, last, pos != 0)) break;
  }
  FileClose(kSlotHelp);
  CLOSEWIN();
  return p;
}

}  // namespace

void HELPHDLR() {
  PUSHVAL(MsgNum);
  MsgNum = 0;
  const pc::video::Cursor cursor = pc::video::GetCursor();
  PUSHVAL(int16_t(cursor.row + 1));
  PUSHVAL(int16_t(cursor.col + 1));
  ShowCursor(false);
  HelpActive = -1;

  // Only the last three digits count: 1120 opens the topic of 120.
  const std::string key = CINT2STR(48, HelpContext).substr(2);
  const std::string* list = PageListOf(key);
  if (list == nullptr) MsgNum = kMsgNoTopic;
  // A directory of that name is no help file either.
  if (console::FileLength(HelpFileName) < 0) MsgNum = kMsgNoHelpFile;
  int page = 1;
  if (MsgNum == 0) page = Browse(key, *list);

  DISPMSG();
  console::FlushKeyboard();
  KeyText.clear();
  KeyCode = 0;
  int16_t row = 0, col = 0;
  POPVAL(col);
  POPVAL(row);
  pc::video::SetCursorPosition(row - 1, col - 1);
  SetCursorShape(cursor.start, cursor.end);  // the shape it had, so also its visibility
  HelpActive = 0;
  POPVAL(MsgNum);
  g_last_key = key;
  g_last_page = page;
}

void ResetHelp() {
  g_last_key.clear();
  g_last_page = 1;
  g_title.clear();
}

}  // namespace qvt
