#pragma once
// The platform's message box: a modal dialog of class "#32770" with a text, an optional stop or warning icon and
// one OK button.
#include <string>
#include <string_view>

#include "platform/messages.h"

namespace pf {

inline constexpr unsigned MB_OK = 0x0, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10,
                          MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
                          MB_ICONMASK = 0xF0;

// Shows `text` (word-wrapped, shown as written: "&" is no prefix here) under `caption` in a box owned by the
// top-level window holding `owner` (none for 0), centred over that window or else over the work area. While it
// is up every other window is disabled; Enter, Space (on the focused OK button), Escape and the close box answer
// it. Afterwards those windows are enabled again, the window that was active is activated and the focus goes
// back where it was. Answers IDOK, also when the program quits or nothing can arrive any more meanwhile (the
// quit request stays queued for the outer loop); 0 when the box could not be created.
int MessageBox(Hwnd owner, std::string_view text, std::string_view caption, unsigned type);

// For tests and the UI driver: the frontmost message box that is up (0 when none), and its text. Its caption is
// its window text.
Hwnd FindMessageBox();
std::string MessageBoxText(Hwnd box);

}  // namespace pf
