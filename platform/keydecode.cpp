// Terminal input to BIOS key words. A terminal sends text, control bytes and escape
// sequences (xterm, tmux, the Linux console and the kitty keyboard protocol each have their
// own forms); every key ends up as the word the PC keyboard BIOS would have put into the
// type-ahead buffer, with the shift state held while it was pressed.
#include "platform/keydecode.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace pc {

namespace {

using kbd::KeyEvent;

constexpr uint8_t kEsc = 0x1B;

// Longest escape sequence and terminal reply string waited for; anything longer is not a key
// and is given up, so that a stray introducer cannot hold back the keyboard for ever.
constexpr size_t kMaxSequence = 64, kMaxString = 4096;

// ---- the PC keyboard -----------------------------------------------------------------

// The US layout: each row of keys from its first scan code, unshifted and shifted.
struct KeyRow {
  uint8_t first_scan;
  const char* plain;
  const char* shifted;
};
constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", ""},
};

// The words of one key with each modifier; 0 where the BIOS has no word for the combination.
struct KeyForms {
  uint16_t plain = 0, shift = 0, ctrl = 0, alt = 0;
};

constexpr KeyForms Extended(uint8_t plain, uint8_t ctrl, uint8_t alt) {
  return {uint16_t(plain << 8), uint16_t(plain << 8), uint16_t(ctrl << 8), uint16_t(alt << 8)};
}

constexpr KeyForms kHome = Extended(0x47, 0x77, 0x97), kUp = Extended(0x48, 0x8D, 0x98),
                   kPgUp = Extended(0x49, 0x84, 0x99), kLeft = Extended(0x4B, 0x73, 0x9B),
                   kRight = Extended(0x4D, 0x74, 0x9D), kEnd = Extended(0x4F, 0x75, 0x9F),
                   kDown = Extended(0x50, 0x91, 0xA0), kPgDn = Extended(0x51, 0x76, 0xA1),
                   kIns = Extended(0x52, 0x92, 0xA2), kDel = Extended(0x53, 0x93, 0xA3);
constexpr KeyForms kEnter{0x1C0D, 0x1C0D, 0x1C0A, 0x1C00};
constexpr KeyForms kTab{0x0F09, 0x0F00, 0x9400, 0xA500};
constexpr KeyForms kBackspace{0x0E08, 0x0E08, 0x0E7F, 0x0E00};
constexpr KeyForms kEscape{0x011B, 0x011B, 0x011B, 0x0100};

// F1-F10 have their words in four runs; F11 and F12 came later and sit elsewhere.
constexpr KeyForms FunctionKey(int n) {
  if (n == 11) return {0x8500, 0x8700, 0x8900, 0x8B00};
  if (n == 12) return {0x8600, 0x8800, 0x8A00, 0x8C00};
  return {uint16_t((0x3A + n) << 8), uint16_t((0x53 + n) << 8), uint16_t((0x5D + n) << 8),
          uint16_t((0x67 + n) << 8)};
}

bool FindScan(uint8_t c, uint8_t& scan, bool& shifted) {
  for (const KeyRow& row : kRows) {
    for (bool up : {false, true}) {
      const char* keys = up ? row.shifted : row.plain;
      if (const char* at = std::strchr(keys, c); c != 0 && at) {
        scan = uint8_t(row.first_scan + (at - keys));
        shifted = up;
        return true;
      }
    }
  }
  return false;
}

// Alt with a key of the top row has its own run of words; Alt with any other key gives the
// scan code alone.
uint16_t AltWord(uint8_t scan) {
  if (scan >= 0x02 && scan <= 0x0D) return uint16_t((scan + 0x76) << 8);
  return uint16_t(scan << 8);
}

// The forms of a printable ASCII character's key; letters by their lower case.
KeyForms CharForms(uint8_t c) {
  if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
  uint8_t scan = 0;
  bool shifted = false;
  if (!FindScan(c, scan, shifted)) return {};
  KeyForms k;
  k.plain = CharKey(c).word;
  k.shift = c >= 'a' && c <= 'z' ? CharKey(uint8_t(c - 'a' + 'A')).word : k.plain;
  // Ctrl makes a control character only of the letters and of @ [ \ ] ^ _.
  bool has_control = (c >= 'a' && c <= 'z') || std::strchr("@[\\]^_", c);
  if (has_control) k.ctrl = uint16_t(scan << 8 | (c & 0x1F));
  k.alt = AltWord(scan);
  return k;
}

// ---- modifiers -------------------------------------------------------------------------

// Modifier bits as xterm and kitty count them: the parameter value minus one.
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;

void Emit(std::vector<KeyEvent>& out, uint16_t word, uint8_t shift) {
  if (word != 0) out.push_back({word, shift});
}

void EmitWithMods(const KeyForms& k, int mods, std::vector<KeyEvent>& out) {
  bool shift = mods & kModShift, alt = mods & kModAlt, ctrl = mods & kModCtrl;
  // The BIOS has no words for Ctrl+Alt: such a key is its scan code alone, which is what a
  // hook on the keyboard interrupt compares (Ctrl+Alt+Del is scan code 53h).
  uint16_t word = ctrl && alt ? uint16_t(k.plain & 0xFF00)
                  : alt       ? k.alt
                  : ctrl      ? k.ctrl
                  : shift     ? k.shift
                              : k.plain;
  uint8_t flags =
      uint8_t((shift ? kbd::kLeftShift : 0) | (ctrl ? kbd::kCtrl : 0) | (alt ? kbd::kAlt : 0));
  Emit(out, word, flags);
}

// One byte of ASCII as the key that sends it, with the modifiers the byte implies.
struct Typed {
  KeyForms forms;
  int mods = 0;
};

Typed FromAscii(uint8_t b) {
  switch (b) {
    case '\r':
      return {kEnter};
    case '\n':
      return {kEnter, kModCtrl};  // Ctrl+Enter, since the terminal leaves LF alone
    case '\t':
      return {kTab};
    case 0x08:
    case 0x7F:
      return {kBackspace};
    case kEsc:
      return {kEscape};
  }
  if (b < 0x20) return {CharForms(uint8_t(b | 0x40)), kModCtrl};
  bool upper = CharKey(b).shift & kbd::kLeftShift;
  return {CharForms(b), upper ? kModShift : 0};
}

void EmitAscii(uint8_t b, int mods, std::vector<KeyEvent>& out) {
  Typed t = FromAscii(b);
  EmitWithMods(t.forms, t.mods | mods, out);
}

// A character beyond ASCII types its code-page-437 code, as Alt and the keypad would; one the
// code page lacks is lost.
void EmitGlyph(char32_t ch, std::vector<KeyEvent>& out) {
  int code = cp437::FromUnicode(ch);
  if (code >= 0) Emit(out, uint16_t(code), 0);
}

// A key given by its Unicode code point (kitty's CSI code;mods u, xterm's CSI 27;mods;code ~).
void EmitCodePoint(int cp, int mods, std::vector<KeyEvent>& out) {
  if (cp < 0x80) {
    EmitAscii(uint8_t(cp), mods, out);
  } else if (!(mods & (kModCtrl | kModAlt))) {
    EmitGlyph(char32_t(cp), out);
  }
}

// ---- escape sequences ------------------------------------------------------------------

// A control sequence after its introducer: parameters, intermediates, final byte.
struct Sequence {
  std::vector<int> params;  // the leading value of each parameter (sub-parameters ignored)
  bool key_like = true;     // no private marker and no intermediates: replies have them
  char marker = 0;          // the first private marker (< = > ?), if any
  char final = 0;           // 0 when the sequence was broken off
};

int Param(const Sequence& seq, size_t i) {
  return i < seq.params.size() ? seq.params[i] : 0;
}
int Mods(const Sequence& seq, size_t i) {
  int p = Param(seq, i);
  return p > 1 ? (p - 1) & (kModShift | kModAlt | kModCtrl) : 0;
}

// Parses from s[start]; returns the bytes it spans, 0 when more are needed.
size_t ParseSequence(std::string_view s, size_t start, Sequence& seq) {
  size_t i = start;
  bool in_sub = false;
  seq.params.assign(1, 0);
  for (; i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if (!in_sub) seq.params.back() = std::min(seq.params.back() * 10 + (c - '0'), 99999);
    } else if (c == ';') {
      seq.params.push_back(0);
      in_sub = false;
    } else if (c == ':') {
      in_sub = true;
    } else {
      if (seq.key_like) seq.marker = c;
      seq.key_like = false;  // < = > ?
    }
  }
  for (; i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F; ++i) seq.key_like = false;
  if (i == s.size()) return s.size() > kMaxSequence ? s.size() : 0;
  if (s[i] >= 0x40 && s[i] <= 0x7E) {
    seq.final = s[i];
    return i + 1;
  }
  return i;  // broken off by a byte that has no place in a sequence: decoded afresh
}

// Keys named by a final letter, in CSI and SS3 sequences alike.
const KeyForms* LetterKey(char final) {
  static constexpr struct {
    char final;
    KeyForms forms;
  } kKeys[] = {
      {'A', kUp},
      {'B', kDown},
      {'C', kRight},
      {'D', kLeft},
      {'H', kHome},
      {'F', kEnd},
      {'P', FunctionKey(1)},
      {'Q', FunctionKey(2)},
      {'R', FunctionKey(3)},
      {'S', FunctionKey(4)},
  };
  for (const auto& k : kKeys)
    if (k.final == final) return &k.forms;
  return nullptr;
}

// Keys named by a number before '~' (VT220 style; 1/4 from tmux and the Linux console, 7/8
// from rxvt).
const KeyForms* TildeKey(int number) {
  static constexpr struct {
    int number;
    KeyForms forms;
  } kKeys[] = {
      {1, kHome},
      {2, kIns},
      {3, kDel},
      {4, kEnd},
      {5, kPgUp},
      {6, kPgDn},
      {7, kHome},
      {8, kEnd},
      {11, FunctionKey(1)},
      {12, FunctionKey(2)},
      {13, FunctionKey(3)},
      {14, FunctionKey(4)},
      {15, FunctionKey(5)},
      {17, FunctionKey(6)},
      {18, FunctionKey(7)},
      {19, FunctionKey(8)},
      {20, FunctionKey(9)},
      {21, FunctionKey(10)},
      {23, FunctionKey(11)},
      {24, FunctionKey(12)},
  };
  for (const auto& k : kKeys)
    if (k.number == number) return &k.forms;
  return nullptr;
}

constexpr int kPasteStart = 200, kPasteEnd = 201, kModifiedOtherKey = 27;

// ---- the mouse -------------------------------------------------------------------------

// An SGR mouse report, CSI < button ; column ; row M (pressed) or m (released). The button
// value adds 4, 8 and 16 for Shift, Alt and Ctrl, 32 for motion and 64 for the wheel.
constexpr int kMouseMods = 4 | 8 | 16, kLeftButton = 0, kWheelUp = 64, kWheelDown = 65;

bool IsMouseReport(const Sequence& seq) {
  return seq.marker == '<' && (seq.final == 'M' || seq.final == 'm') && seq.params.size() == 3;
}

// A press of the left button is a click on its cell; the wheel turns pages as PgUp and PgDn
// do. Releases, the other buttons, motion and cells beyond what a key word can name are not
// keys. Shift, Alt and Ctrl change nothing.
void EmitMouse(const Sequence& seq, int rows_above, std::vector<KeyEvent>& out) {
  if (seq.final != 'M') return;
  int button = Param(seq, 0) & ~kMouseMods, col = Param(seq, 1), row = Param(seq, 2) + rows_above;
  if (button == kWheelUp) EmitWithMods(kPgUp, 0, out);
  if (button == kWheelDown) EmitWithMods(kPgDn, 0, out);
  if (button == kLeftButton && col >= 1 && col <= 255 && row >= 1 && row <= 255)
    out.push_back({kbd::kClickWord, 0, uint8_t(row), uint8_t(col)});
}

void InterpretCsi(const Sequence& seq, KeyDecoder& d, std::vector<KeyEvent>& out) {
  if (IsMouseReport(seq)) {
    if (d.mouse) EmitMouse(seq, d.rows_above, out);
    return;
  }
  bool& in_paste = d.in_paste;
  if (!seq.key_like) return;  // device attributes, kitty flags, mode reports
  int first = Param(seq, 0);
  switch (seq.final) {
    case '~':
      if (first == kPasteStart) in_paste = true;
      if (first == kPasteEnd) in_paste = false;
      if (first == kModifiedOtherKey && seq.params.size() == 3)
        EmitCodePoint(Param(seq, 2), Mods(seq, 1), out);
      if (const KeyForms* k = TildeKey(first)) EmitWithMods(*k, Mods(seq, 1), out);
      return;
    case 'u':
      EmitCodePoint(first, Mods(seq, 1), out);
      return;
    case 'Z':
      EmitWithMods(kTab, Mods(seq, 1) | kModShift, out);
      return;
    case 'R':
      // A cursor position report; xterm's Ctrl/Shift+F3 looks the same and goes with it.
      return;
  }
  if (const KeyForms* k = LetterKey(seq.final)) EmitWithMods(*k, Mods(seq, 1), out);
}

size_t DecodeCsi(std::string_view s, KeyDecoder& d, std::vector<KeyEvent>& out) {
  if (s.size() < 3) return 0;
  if (s[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. ESC [ [ E
    if (s.size() < 4) return 0;
    if (s[3] >= 'A' && s[3] <= 'E') EmitWithMods(FunctionKey(s[3] - 'A' + 1), 0, out);
    return 4;
  }
  Sequence seq;
  size_t n = ParseSequence(s, 2, seq);
  if (n != 0) InterpretCsi(seq, d, out);
  return n;
}

size_t DecodeSs3(std::string_view s, std::vector<KeyEvent>& out) {
  Sequence seq;
  size_t n = ParseSequence(s, 2, seq);
  if (n == 0 || !seq.key_like) return n;
  if (const KeyForms* k = LetterKey(seq.final)) EmitWithMods(*k, Mods(seq, 1), out);
  return n;
}

// OSC and DCS strings (colour replies, capability replies) end with ST or, for OSC, BEL.
size_t SkipString(std::string_view s) {
  for (size_t i = 2; i < s.size(); ++i) {
    if (s[i] == '\a') return i + 1;
    if (s[i] == char(kEsc)) {
      if (i + 1 == s.size()) return 0;
      return s[i + 1] == '\\' ? i + 2 : i;  // any other ESC cancels the string
    }
  }
  return s.size() > kMaxString ? s.size() : 0;
}

size_t DecodeEscape(std::string_view s, KeyDecoder& d, std::vector<KeyEvent>& out) {
  if (s.size() < 2) return 0;
  uint8_t c = uint8_t(s[1]);
  switch (c) {
    case '[':
      return DecodeCsi(s, d, out);
    case 'O':
      return DecodeSs3(s, out);
    case ']':
    case 'P':
      return SkipString(s);
    case kEsc:
      EmitWithMods(kEscape, 0, out);
      return 1;  // Esc, and the second ESC starts anew
  }
  if (c >= 0x80) return 1;  // Alt with a character the PC keyboard has no key for
  EmitAscii(c, kModAlt, out);
  return 2;
}

size_t DecodeUtf8(std::string_view s, std::vector<KeyEvent>& out) {
  uint8_t lead = uint8_t(s[0]);
  size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (len == 0 || lead > 0xF4) return 1;  // a stray continuation byte or no lead byte at all
  char32_t ch = lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if (i == s.size()) return 0;
    uint8_t next = uint8_t(s[i]);
    if ((next & 0xC0) != 0x80) return i;  // cut short: drop it, the next byte starts afresh
    ch = ch << 6 | (next & 0x3F);
  }
  bool overlong = (len == 3 && ch < 0x800) || (len == 4 && ch < 0x10000);
  bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  if (!overlong && !surrogate && ch <= 0x10FFFF) EmitGlyph(ch, out);
  return len;
}

// Pasted text is text: line ends (CR, LF or CR LF) are Enter, never Ctrl+Enter, and other
// control characters are not keys the user meant to press.
size_t DecodePasted(std::string_view s, std::vector<KeyEvent>& out) {
  uint8_t b = uint8_t(s[0]);
  if (b == '\r') {
    if (s.size() < 2) return 0;
    EmitWithMods(kEnter, 0, out);
    return s[1] == '\n' ? 2 : 1;
  }
  if (b == '\n' || b == '\t' || (b >= 0x20 && b < 0x7F)) {
    EmitAscii(b == '\n' ? '\r' : b, 0, out);
  }
  return 1;
}

// Decodes the unit at the front of s; returns the bytes it took, 0 when it is incomplete.
size_t DecodeUnit(std::string_view s, KeyDecoder& d, std::vector<KeyEvent>& out) {
  uint8_t b = uint8_t(s[0]);
  if (b == kEsc) return DecodeEscape(s, d, out);
  if (b >= 0x80) return DecodeUtf8(s, out);
  if (d.in_paste) return DecodePasted(s, out);
  EmitAscii(b, 0, out);
  return 1;
}

}  // namespace

kbd::KeyEvent CharKey(uint8_t code) {
  switch (code) {
    case '\r':
      return {kEnter.plain, 0};
    case '\t':
      return {kTab.plain, 0};
    case 0x08:
      return {kBackspace.plain, 0};
    case kEsc:
      return {kEscape.plain, 0};
  }
  uint8_t scan = 0;
  bool shifted = false;
  if (code >= 0x20 && code < 0x7F && FindScan(code, scan, shifted))
    return {uint16_t(scan << 8 | code), shifted ? kbd::kLeftShift : uint8_t(0)};
  return {code, 0};
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<kbd::KeyEvent>& out) {
  pending.append(bytes);
  size_t at = 0;
  while (at < pending.size()) {
    size_t n = DecodeUnit(std::string_view(pending).substr(at), *this, out);
    if (n == 0) break;
    at += n;
  }
  pending.erase(0, at);
}

void KeyDecoder::Expire(std::vector<kbd::KeyEvent>& out) {
  if (pending == "\x1b") {
    EmitWithMods(kEscape, 0, out);
  } else if (pending.size() == 2 && pending[0] == char(kEsc) && uint8_t(pending[1]) < 0x80) {
    EmitAscii(uint8_t(pending[1]), kModAlt, out);  // ESC [, ESC O, ESC P, ESC ] were Alt keys
  } else if (pending == "\r") {
    EmitWithMods(kEnter, 0, out);  // the last line end of a paste
  }
  // Anything else is half a sequence or half a character: not a key.
  pending.clear();
}

}  // namespace pc
