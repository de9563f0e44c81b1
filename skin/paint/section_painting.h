#pragma once
// Painting a skin section for a control state into a 32-bit working bitmap: the background layered from
// colour, texture and gradient and made transparent against the parent's background, then the corner images
// and the border mask; for a control, finally its own recolouring. Every skinned control and the window frame
// paint their cache bitmaps this way.
//
// The parent's background comes as a TCacheInfo together with an offset point: the position of the painted
// rectangle's top-left corner in the record's frame, so the parent's pixel under target pixel (x, y) of the
// rectangle is (X + offset.x + x - rect.left, Y + offset.y + y - rect.top) of the record's bitmap. A rectangle
// at the bitmap's origin with offset (0, 0) reads the parent at (X + x, Y + y).
//
// Painting never fails loudly: an unknown section, a missing skin, a missing bitmap or a rectangle outside the
// bitmap paint nothing, and a mask index that names no mask leaves that element out.
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/geometry.h"
#include "platform/window.h"
#include "skin/protocol/cache_info.h"
#include "skin/protocol/skin_command.h"

namespace wg {
class TControl;
}

namespace skin {

class TacSkinCommonData;

// The state a control paints itself in. Every state from 1 up uses the section's hot look; each state picks its
// own picture of the border mask and the corner images. A control passes at most its section's States - 1.
enum ControlState : int { csNormal = 0, csHot = 1, csPressed = 2, csDefault = 3 };

// The loaded skin that painting uses when a caller names none: the one set here, else the application's default
// manager's while it has a skin loaded; null when there is neither.
const TacSkinCommonData* DefaultSkinData();
void SetDefaultSkinData(const TacSkinCommonData* data);

// What painting reads of a control's skin data: its section and textures, its custom colour, and the recolouring
// of its finished image. The control's skin data (which lives above painting) fills it for each paint; painting
// never holds on to it.
struct ControlSkinView {
  const TacSkinCommonData* skin = nullptr;  // null: the default skin
  int SkinIndex = -1;
  int Texture = -1;     // "PATTERN" mask index, -1 none
  int HotTexture = -1;  // "HOTPATTERN" mask index, -1 none
  // The control keeps its own background colour: OwnerColor (the resolved colour of the owning form or control,
  // fuchsia without an owner) replaces the section's look.
  bool CustomColor = false;
  pf::Color OwnerColor = pf::CLR_KEY;
  pf::Color ColorTone = pf::CLR_NONE;  // none: no tone
  int HUEOffset = 0;                   // degrees
  int Saturation = 0;                  // applied as it is
};

// The weight BlendBitmap gives the parent for a transparency in percent: T * 2.55 rounded to the nearest whole
// number, halves to even (50 gives 128, 30 gives 76).
int TransparencyWeight(int transparency);

// The background of section `s` in `rect`. `custom` is a colour that replaces the section's colour, gradient,
// texture and transparency, or fuchsia (pf::CLR_KEY) for none. `tex` and `hotTex` are the texture masks for the
// normal and the hot states (-1: the section's own texture for the normal state).
void PaintSectionBackground(int s, const TCacheInfo& bg, int state, pf::Color custom, int hotTex, int tex,
                            const TacSkinCommonData* skin, pf::Bitmap& bitmap, pf::Point offset, const pf::Rect& rect);

// Background, corner images and border mask of section `s`. Nothing is painted unless rect is a non-empty part
// of the bitmap.
void PaintSection(int s, const TCacheInfo& bg, int hotTex, int tex, const TacSkinCommonData* skin, pf::Bitmap* bitmap,
                  pf::Point offset, const pf::Rect& rect, int state);

// A control's background: its section with its custom colour and its texture masks.
void PaintControlBackground(const ControlSkinView& data, const TCacheInfo& bg, int state, pf::Bitmap& bitmap,
                            pf::Point offset, const pf::Rect& rect);

// A control's whole look: background, corner images, border mask (drawn with `fill`), then the control's tone,
// hue and saturation over the finished rect. Pixels that are exactly the key dword are left out of the
// recolouring. A transparent control without a border is not recoloured.
void PaintControlSkin(const ControlSkinView& data, const TCacheInfo& bg, bool fill, pf::Bitmap* bitmap,
                      pf::Point offset, const pf::Rect& rect, int state);

// Paints the section into a bitmap of rect's size and copies it to the device context at rect.
void PaintSectionToDC(int s, const TCacheInfo& bg, const TacSkinCommonData* skin, pf::Dc& dc, pf::Point offset,
                      const pf::Rect& rect, int state);

// Paints the section named `name` (or `fallback` when there is none of that name) over the whole bitmap. With a
// device context the bitmap first takes dc's pixels at (rect.left, rect.top) and serves as its own background;
// without one the parent's colour is `fill`. Answers the section index used, -1 when neither name is found.
int PaintSectionByName(pf::Bitmap& bitmap, const char* name, const char* fallback, pf::Dc* dc, pf::Color fill,
                       const pf::Rect& rect, const TacSkinCommonData* skin, int state);

// A simpler background (no custom colour, no texture overlay, transparency only against a ready parent bitmap)
// with the given border mask instead of the section's.
void PaintSectionSimple(int s, int borderMask, const TacSkinCommonData* skin, pf::Bitmap* bitmap, pf::Point offset,
                        const pf::Rect& rect, int state, const TCacheInfo& bg);

// Asks the control for the background under it (SKC_GET_BG). When it does not answer: with drawNow the control
// paints itself into info.DC, shifted by (X, Y) and clipped to info.R; otherwise info becomes a plain colour
// (the control's answer to SKC_GET_COLOR, or its own colour), also filled into info.R of info.DC when the
// receiver asked for drawing and there is a bitmap. BGType 3 in the answer means the parent cannot serve one yet.
void RequestParentBackground(BackgroundInfo& info, wg::TControl& control, bool drawNow);
// The same for a window that is no control of ours (a companion form's parent): without an answer its colour is
// the default skin's global colour, or the system button face without a skin.
void RequestParentBackground(BackgroundInfo& info, pf::Hwnd window, bool drawNow);

// The record painting reads from an answered request: a bitmap answer becomes a ready record; anything else a
// plain colour with the bitmap's border strips, if any.
TCacheInfo BackgroundToCache(const BackgroundInfo& info);

}  // namespace skin
