// A real terminal emulator (libvterm) to feed the terminal backend's bytes into and read
// back what a user would see.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

namespace termtest {

// Wraps one libvterm terminal so that a test can feed it raw output bytes and then inspect the
// resulting screen. The constructor registers a property callback, through which Feed updates the
// cursor and alternate-screen fields; the reading methods ask libvterm afresh on each call. The
// callback holds this object's address, so the object must stay where it was built, and the
// deleted copy operations keep it there.
struct Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool altscreen = false;

  explicit Emulator(int rows = 25, int cols = 80) {
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    // libvterm has no alternate buffer until asked for one, and without it the switch is refused.
    vterm_screen_enable_altscreen(screen, 1);
    // libvterm keeps the pointer to this table, not a copy, so the table must outlive the
    // constructor.
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = val->boolean;
        if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = val->number;
        if (prop == VTERM_PROP_ALTSCREEN) self->altscreen = val->boolean;
        return 1;
      };
      return c;
    }();
    // The callbacks go in before the reset so that the properties the reset sets already reach the
    // fields.
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
  void Resize(int rows, int cols) { vterm_set_size(vt, rows, cols); }

  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    return pos;
  }
  // One row as UTF-8, trailing blanks cut.
  std::string Row(int row) const {
    int rows, cols;
    vterm_get_size(vt, &rows, &cols);
    std::string text;
    for (int col = 0; col < cols; ++col) {
      uint32_t ch = Cell(row, col).chars[0];
      if (ch == 0) ch = ' ';
      if (ch < 0x80) {
        text += char(ch);
      } else if (ch < 0x800) {
        text += char(0xC0 | (ch >> 6));
        text += char(0x80 | (ch & 0x3F));
      } else {
        // U+2500 becomes E2 94 80.
        text += char(0xE0 | (ch >> 12));
        text += char(0x80 | ((ch >> 6) & 0x3F));
        text += char(0x80 | (ch & 0x3F));
      }
    }
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole string is erased.
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string Text() const {
    int rows, cols;
    vterm_get_size(vt, &rows, &cols);
    std::string all;
    for (int row = 0; row < rows; ++row) all += Row(row) + "\n";
    return all;
  }
};

}  // namespace termtest
