#pragma once
// The skin engine's private window message and its sub-commands.
//
// Every part of the engine talks to the others through one window message, SKM_COMMAND. The high word of wParam
// names the sub-command, the low word carries a small argument (0 unless a sub-command says otherwise), lParam a
// value or a pointer into the sender's memory that is only valid during the synchronous send. A window that does
// not know the message leaves it to its default procedure, which answers 0: every sender reads 0 as "not skinned"
// or "not handled".
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "skin/protocol/cache_info.h"

namespace skin {

// A fixed number (WM_APP + 0x2100), not a registered one: every skinned window of the process agrees on it.
inline constexpr pf::Message SKM_COMMAND = 0xA100;

// The numbers are part of the protocol between windows; gaps are numbers nobody uses.
enum SkinCommand : std::uint16_t {
  SKC_SKIN_LOADED = 1,   // lParam the manager
  SKC_SKIN_REMOVED = 2,  // lParam the manager; answered 0 and left to the control's own procedure too
  SKC_APPLY_SKIN = 3,    // lParam the manager; low word 1 when a control sends it to itself
  SKC_GET_PROVIDER = 4,  // answers the form's frame provider
  SKC_CHILD_PAINTING = 5,
  SKC_END_PARENT_UPDATE = 6,
  SKC_IS_SKINNED = 7,           // every skinned receiver answers 1
  SKC_SET_UPDATING = 8,         // low word 1 = set, 0 = clear
  SKC_GET_DEFAULT_SECTION = 9,  // answers the default section's index + 1
  SKC_IS_UPDATING = 10,
  SKC_GET_HALF_VISIBLE = 11,
  SKC_GET_HANDLER = 12,
  SKC_SECTION_CHANGED = 13,  // lParam points to a section name
  SKC_MENU_BORDER = 14,
  SKC_SET_SECTION = 15,     // lParam points to the new section name
  SKC_STOP_ANIMATION = 16,  // lParam the manager
  SKC_BG_CHANGED = 17,      // low word 1 when sent down a tree or by a child
  SKC_INVALIDATE = 18,
  SKC_BG_DEPENDS_ON_POS = 19,
  SKC_REPAINT_IF_MOVED = 20,  // low word 1 = also redraw the receiver now
  SKC_GET_COLOR = 21,         // lParam 0, or 0xFF00FF for none
  SKC_SET_HALF_VISIBLE = 22,
  SKC_PREPARE_CACHE = 23,
  SKC_RESET_REGION = 24,
  SKC_CONTROLS_ADDED = 25,  // lParam the added control, or 0
  SKC_GET_SKIN_INDEX = 26,  // lParam points to an int
  SKC_GET_MANAGER = 27,
  SKC_MOUSE_ENTER = 29,  // lParam the manager
  SKC_MOUSE_LEAVE = 30,  // lParam the manager (or the control)
  SKC_BEGIN_UPDATE = 31,
  SKC_END_UPDATE = 32,
  SKC_CLEAR_CACHE = 33,
  SKC_GET_BG = 34,          // lParam points to a BackgroundInfo
  SKC_GET_SKIN_STATE = 36,  // lParam 1 = recompute for the children
  SKC_GET_SKIN_DATA = 37,
  SKC_PRINTING = 38,       // lParam the device context printed into, 0 when printing ends
  SKC_PAINT_OUTER = 40,    // low word flags; lParam points to a BackgroundInfo
  SKC_BEFORE_SCROLL = 51,  // lParam scroll message number * 65536 + scroll code
  SKC_AFTER_SCROLL = 52,
  SKC_FRAME_CHANGED = 53,
  SKC_GET_APPLICATION = 60,
  SKC_GET_CLIENT_OFFSET = 61,  // answers x in the low word, y in the high word
  SKC_TITLE_CHANGED = 62,      // lParam 1 = also mark the background changed
  SKC_SET_GLUE_MOVING = 63,    // lParam 1 = moving with the master form, 0 = done
  SKC_GET_GLUE_MOVING = 64,
  SKC_SET_ALPHA = 65,         // lParam opacity 0..255
  SKC_GET_FONT_SECTION = 66,  // lParam points to a query record
  SKC_GET_LEFT_EDGE = 68,     // lParam the default width
  SKC_GET_BOUNDS = 70,        // lParam points to a pf::Rect
  SKC_APPLY_PREVIEW = 71,     // the only sub-command that is ever posted
};

constexpr pf::WParam SkinCommandWParam(SkinCommand command, std::uint16_t argument = 0) {
  return static_cast<pf::WParam>(command) * 65536 + argument;
}
constexpr unsigned SubCommandOf(pf::WParam wParam) { return static_cast<unsigned>((wParam >> 16) & 0xFFFF); }
constexpr unsigned ArgumentOf(pf::WParam wParam) { return static_cast<unsigned>(wParam & 0xFFFF); }

// What a parent answers to SKC_GET_BG: the background under the asking control. Filled in by the receiver; the
// bitmap is the receiver's, and stays valid only while the asking control paints.
struct BackgroundInfo {
  enum : std::uint8_t { btNotAnswered = 0, btColor = 1, btBitmap = 2, btNotReady = 3 };
  pf::Bitmap* Bmp = nullptr;  // the parent's cache bitmap to copy from, or none
  pf::Color Color = 0;        // fill colour when there is no bitmap
  int X = 0, Y = 0;           // where the asking control's area lies inside Bmp
  pf::Rect R;                 // destination rectangle in DC when PleaseDraw is set
  pf::Rect FillRect;          // widths of the parent's border inside Bmp, filled with Color instead of copied
  std::uint8_t BGType = btNotAnswered;
  bool PleaseDraw = false;  // the receiver draws the background straight into DC
  pf::Dc* DC = nullptr;
};

// What SKC_GET_FONT_SECTION carries: the asking control's bounds in the receiver's client area, and the section
// whose text colours it is to use, filled in by whoever answers.
struct FontSectionQuery {
  int SkinIndex = -1;
  pf::Rect Bounds;
};

}  // namespace skin
