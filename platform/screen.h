#pragma once
// The screen as our own windows make it up: every visible top-level window composited in z-order, with window
// regions, constant opacity and per-pixel alpha applied.
#include <memory>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/messages.h"

namespace pf {

// The whole all-monitor desktop; pixels are opaque.
std::unique_ptr<Bitmap> ComposeScreen();
// One top-level window's picture as it is shown (its retained image or its layered image), opaque outside
// per-pixel alpha windows.
std::unique_ptr<Bitmap> CaptureWindow(Hwnd topLevel);
// The colour the desktop shows where no window is.
inline constexpr std::uint32_t kDesktopBackground = 0x00A56E3A;

}  // namespace pf
