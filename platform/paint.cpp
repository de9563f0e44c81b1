// Invalidation, painting, device contexts on windows, window regions, layered windows and the screen composite.
#include <algorithm>

#include "platform/color.h"
#include "platform/desktop.h"
#include "platform/screen.h"
#include "platform/window_internal.h"

namespace pf {
namespace detail {
namespace {

// Takes the region by value, so the caller's region is left unchanged.
Region Offset(Region r, int dx, int dy) {
  r.Offset(dx, dy);
  return r;
}

// This is the whole client area in its own coordinates, with any negative size clamped to 0; it is
// the default area for invalidating and validating.
Rect ClientBounds(const WindowData& w) { return {0, 0, std::max(0, w.client.Width()), std::max(0, w.client.Height())}; }

// Window and client rectangles in the coordinates of the top-level window's image.
Rect WindowRectInRoot(const WindowData& w, const WindowData& root) {
  // Both origins are on screen, so the difference places the window on the root's surface: a root
  // at (100,50) and a child at (130,80) give a child rectangle starting at (30,30).
  Point o = WindowOriginOnScreen(w), r = WindowOriginOnScreen(root);
  return Rect::FromSize(o.x - r.x, o.y - r.y, w.rect.Width(), w.rect.Height());
}

Rect ClientRectInRoot(const WindowData& w, const WindowData& root) {
  Point o = ClientOriginOnScreen(w), r = WindowOriginOnScreen(root);
  return Rect::FromSize(o.x - r.x, o.y - r.y, std::max(0, w.client.Width()), std::max(0, w.client.Height()));
}

Region ShapeInRoot(const WindowData& w, const WindowData& root) {
  Rect wr = WindowRectInRoot(w, root);
  Region shape(wr);
  // The window region is relative to the window's top-left corner, so it is moved to the window's
  // place on the surface before clipping.
  if (w.windowRegion) shape = Region::Intersect(shape, Offset(*w.windowRegion, wr.left, wr.top));
  return shape;
}

// Any hidden or redraw-disabled window on the way up hides everything below it. A minimised
// top-level shows nothing, and a chain that ends without reaching a top-level window also answers
// false.
bool PaintsOnScreen(const WindowData& w) {
  const WindowData* cur = &w;
  while (cur) {
    if (!(cur->style & WS_VISIBLE) || !cur->redrawEnabled) return false;
    if (IsTopLevel(*cur)) return !(cur->style & WS_MINIMIZE);
    cur = Find(cur->parent);
  }
  return false;
}

void AddInvalid(WindowData& w, const Region& clientRegion, bool erase) {
  // Only the part inside the client area is kept. An invalidation that misses it entirely also
  // leaves the erase flag alone.
  Region clipped = Region::Intersect(clientRegion, Region(ClientBounds(w)));
  if (clipped.IsEmpty()) return;
  w.updateRegion = Region::Union(w.updateRegion, clipped);
  if (erase) w.erasePending = true;
}

// Applies RedrawWindow's invalidation and validation flags to one window and, with RDW_ALLCHILDREN, to the
// children the region touches. The region is in the window's client coordinates.
void Redraw(WindowData& w, const Region& region, std::uint32_t flags, bool isTarget) {
  if (flags & RDW_INVALIDATE) {
    AddInvalid(w, region, flags & RDW_ERASE);
    // Only the target gets a frame repaint from RDW_FRAME; children get theirs further down
    // whenever they are invalidated.
    if ((flags & RDW_FRAME) && isTarget) w.framePending = true;
  }
  if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  if (flags & RDW_VALIDATE) {
    w.updateRegion = Region::Subtract(w.updateRegion, region);
    if (flags & RDW_NOERASE) w.erasePending = false;
    if (flags & RDW_NOFRAME) w.framePending = false;
    // Counting a validation as painting lets PaintNow and DispatchMessage see that the handler
    // dealt with its update, so they do not clear the state themselves.
    ++w.paintCount;
  }
  if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
  // RDW_NOCHILDREN overrides RDW_ALLCHILDREN.
  if (!(flags & RDW_ALLCHILDREN) || (flags & RDW_NOCHILDREN)) return;
  for (Hwnd h : w.children) {
    WindowData* child = Find(h);
    if (!child || !(child->style & WS_VISIBLE)) continue;
    // The child's window rectangle is in this window's client coordinates.
    Region inChildWindow = Offset(Region::Intersect(region, Region(child->rect)), -child->rect.left, -child->rect.top);
    if (inChildWindow.IsEmpty()) continue;
    // This is the child's client origin within its own window, used to move the region from window
    // to client coordinates. For a child at {10,20,110,80} with client {12,40,108,78}, a parent
    // point (15,45) becomes (5,25) in the window and (3,5) in the client.
    Point co{child->client.left - child->rect.left, child->client.top - child->rect.top};
    // A child with a frame repaints it on any invalidation that reaches it, with or without
    // RDW_FRAME.
    if ((flags & RDW_INVALIDATE) && child->client != child->rect) child->framePending = true;
    Redraw(*child, Offset(inChildWindow, -co.x, -co.y), flags, false);
  }
}

// Paints synchronously: first the pending frame, then either only the background (eraseOnly,
// leaving the update region in place) or a full WM_PAINT. After every send the window is looked up
// again, because a handler may have destroyed it.
void PaintNow(Hwnd hwnd, bool children, bool eraseOnly) {
  WindowData* w = Find(hwnd);
  if (!w || !PaintsOnScreen(*w)) return;
  if (w->framePending) {
    w->framePending = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if ((w = Find(hwnd)) == nullptr) return;
  }
  if (eraseOnly) {
    if (w->erasePending) {
      w->erasePending = false;
      WindowDcPtr dc = GetDC(hwnd);
      if (dc) {
        Region clip = w->updateRegion;
        dc->SelectClipRgn(&clip);
        SendMessage(hwnd, WM_ERASEBKGND, ToLParam(static_cast<Dc*>(dc.get())), 0);
      }
    }
  } else if (!w->updateRegion.IsEmpty() || w->internalPaint) {
    const std::uint32_t before = w->paintCount;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    // An unchanged paint count means the handler neither began painting nor validated, so its
    // update state is dropped; otherwise the same WM_PAINT would be produced forever.
    if ((w = Find(hwnd)) != nullptr && w->paintCount == before) {
      w->updateRegion = Region();
      w->internalPaint = false;
      w->erasePending = false;
    }
  }
  if (!children || (w = Find(hwnd)) == nullptr) return;
  // The list is copied because paint handlers may create or destroy children while the loop runs.
  std::vector<Hwnd> kids = w->children;
  for (Hwnd child : kids) PaintNow(child, true, eraseOnly);
}

// Searches depth first, a parent before its children, and answers the first window that needs
// WM_PAINT. A hidden or redraw-disabled window hides its whole subtree.
bool FindPaintIn(WindowData& w, Msg* msg) {
  if (!(w.style & WS_VISIBLE) || !w.redrawEnabled) return false;
  // A pending frame with nothing else to paint is painted right here, and the same window is then
  // checked again. When client painting is also due, WM_PAINT is answered instead and BeginPaint
  // paints the frame first.
  if (w.framePending && w.updateRegion.IsEmpty() && !w.internalPaint) {
    w.framePending = false;
    Hwnd hwnd = w.hwnd;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    WindowData* again = Find(hwnd);
    if (!again) return false;
    return FindPaintIn(*again, msg);
  }
  if (!w.updateRegion.IsEmpty() || w.internalPaint) {
    *msg = Msg{w.hwnd, WM_PAINT, 0, 0, GetTickCount(), S().cursor};
    return true;
  }
  std::vector<Hwnd> kids = w.children;
  for (Hwnd h : kids) {
    if (WindowData* child = Find(h); child && FindPaintIn(*child, msg)) return true;
  }
  return false;
}

}  // namespace

// The surface matches the root's window size. When that size changes, a new image is made and the
// old pixels are copied into its top-left corner, so a resized window keeps its picture until it
// repaints.
void EnsureSurface(WindowData& root) {
  const int width = std::max(0, root.rect.Width()), height = std::max(0, root.rect.Height());
  if (root.surface && root.surface->Width() == width && root.surface->Height() == height) return;
  std::shared_ptr<Bitmap> fresh;
  try {
    fresh = Bitmap::Create(width, height);
  } catch (const ResourceError&) {
    // A window too large for an image shows nothing rather than bringing the program down.
    root.surface.reset();
    return;
  }
  if (root.surface) {
    Dc target(fresh.get());
    Dc source(root.surface.get());
    target.BitBlt(0, 0, width, height, source, 0, 0, SRCCOPY);
  }
  root.surface = std::move(fresh);
}

// Answers, in root-surface coordinates, the part of the window a DC may draw on. It is limited to
// the frame, the client area or the whole window, cut by the window's own region, then cut by the
// shapes of its visible children and of the siblings in front at every level up. It is then
// clipped to each parent's client area and region.
Region VisibleRegion(const WindowData& w, bool clientOnly, bool frameOnly) {
  if (!PaintsOnScreen(w)) return Region();
  const WindowData* root = &w;
  while (!IsTopLevel(*root)) root = Find(root->parent);
  Rect wr = WindowRectInRoot(w, *root);
  Rect cr = ClientRectInRoot(w, *root);
  Region rgn = frameOnly ? Region::Subtract(Region(wr), Region(cr)) : Region(clientOnly ? cr : wr);
  if (w.windowRegion) rgn = Region::Intersect(rgn, Offset(*w.windowRegion, wr.left, wr.top));
  // Children and the siblings in front are never painted over.
  for (Hwnd h : w.children) {
    const WindowData* child = Find(h);
    if (child && (child->style & WS_VISIBLE)) rgn = Region::Subtract(rgn, ShapeInRoot(*child, *root));
  }
  const WindowData* current = &w;
  while (!IsTopLevel(*current)) {
    const WindowData* parent = Find(current->parent);
    // Siblings listed before the current window count as in front of it, the same front-first
    // order ComposeScreen relies on when it draws in reverse.
    for (Hwnd h : parent->children) {
      if (h == current->hwnd) break;
      const WindowData* sibling = Find(h);
      if (sibling && (sibling->style & WS_VISIBLE)) rgn = Region::Subtract(rgn, ShapeInRoot(*sibling, *root));
    }
    rgn = Region::Intersect(rgn, Region(ClientRectInRoot(*parent, *root)));
    if (parent->windowRegion) {
      Rect pr = WindowRectInRoot(*parent, *root);
      rgn = Region::Intersect(rgn, Offset(*parent->windowRegion, pr.left, pr.top));
    }
    current = parent;
  }
  return Region::Intersect(rgn, Region(Rect{0, 0, root->rect.Width(), root->rect.Height()}));
}

void InvalidateWhole(WindowData& w, bool erase, bool frame, bool children) {
  std::uint32_t flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0) | (frame ? RDW_FRAME : 0) |
                        (children ? RDW_ALLCHILDREN : 0);
  // A frameless window has no frame to repaint, so no frame repaint is marked for it.
  if (frame && w.client == w.rect) flags &= ~RDW_FRAME;
  Redraw(w, Region(ClientBounds(w)), flags, true);
}

// The rectangle is in the parent's client coordinates, where child rectangles live. A top-level
// window has no parent client area to expose.
void InvalidateParentArea(WindowData& w, const Rect& rectInParent) {
  if (IsTopLevel(w)) return;
  WindowData* parent = Find(w.parent);
  if (!parent) return;
  Redraw(*parent, Region(rectInParent), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, true);
}

void NotifyPainted(WindowData& root, const Rect& windowArea) {
  if (HasDesktop() && !windowArea.IsEmpty()) CurrentDesktop().WindowPainted(root.hwnd, windowArea);
}

// The list is copied because WM_NCPAINT sent during the search may create or destroy windows;
// minimised top-levels are skipped.
bool FindPaintWindow(Msg* msg) {
  std::vector<Hwnd> tops = S().topLevels;
  for (Hwnd h : tops) {
    WindowData* w = Find(h);
    if (w && !(w->style & WS_MINIMIZE) && FindPaintIn(*w, msg)) return true;
  }
  return false;
}

}  // namespace detail

using namespace detail;

// Holding its own reference keeps the image alive even if EnsureSurface later replaces the root's
// surface.
WindowDc::WindowDc(std::shared_ptr<Bitmap> surface, Hwnd hwnd)
    : Dc(surface.get()), surface_(std::move(surface)), hwnd_(hwnd) {}

WindowDc::~WindowDc() {
  WindowData* w = Find(hwnd_);
  if (!w) return;
  WindowData* root = RootOf(*w);
  // A DC whose image has since been replaced drew into a picture no longer shown, so nothing is
  // reported. Otherwise the clip bounds, the most the DC could have touched, are reported in
  // surface coordinates.
  if (root->surface != surface_) return;
  const auto& clip = SystemClip();
  NotifyPainted(*root, clip ? clip->Bounds() : Rect{0, 0, surface_->Width(), surface_->Height()});
}

namespace {

// The offset makes (0,0) in the DC the client or window origin: a root at (100,50) with a client
// origin at (108,80) gives (8,30). The clip keeps drawing off children and windows in front.
WindowDcPtr MakeWindowDc(Hwnd hwnd, bool clientOnly, bool frameOnly) {
  WindowData* w = Find(hwnd);
  if (!w) return nullptr;
  WindowData* root = RootOf(*w);
  if (!root->surface) EnsureSurface(*root);
  auto dc = std::make_unique<WindowDc>(root->surface, hwnd);
  Point origin = clientOnly ? ClientOriginOnScreen(*w) : WindowOriginOnScreen(*w);
  Point rootOrigin = WindowOriginOnScreen(*root);
  dc->SetSurfaceOffset({origin.x - rootOrigin.x, origin.y - rootOrigin.y});
  dc->SetSystemClip(VisibleRegion(*w, clientOnly, frameOnly));
  return dc;
}

}  // namespace

WindowDcPtr GetDC(Hwnd hwnd) {
  if (hwnd == 0) {
    // The screen DC draws on a freshly composed snapshot, shifted by the desktop origin so screen
    // coordinates land on its pixels; no window surface sees that drawing.
    std::shared_ptr<Bitmap> screen = ComposeScreen();
    auto dc = std::make_unique<WindowDc>(screen, 0);
    Rect desktop = HasDesktop() ? CurrentDesktop().DesktopRect() : Rect{};
    dc->SetSurfaceOffset({-desktop.left, -desktop.top});
    return dc;
  }
  return MakeWindowDc(hwnd, true, false);
}

WindowDcPtr GetWindowDC(Hwnd hwnd) { return MakeWindowDc(hwnd, false, false); }
WindowDcPtr GetFrameDC(Hwnd hwnd) { return MakeWindowDc(hwnd, false, true); }

bool InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase) {
  if (hwnd == 0) {
    // Window 0 invalidates each top-level's whole client area; their children are not included.
    for (Hwnd h : S().topLevels) InvalidateRect(h, nullptr, erase);
    return true;
  }
  WindowData* w = Find(hwnd);
  if (!w) return false;
  AddInvalid(*w, rect ? Region(*rect) : Region(ClientBounds(*w)), erase);
  return true;
}

bool InvalidateRgn(Hwnd hwnd, const Region* region, bool erase) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  AddInvalid(*w, region ? *region : Region(ClientBounds(*w)), erase);
  return true;
}

bool ValidateRect(Hwnd hwnd, const Rect* rect) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  Redraw(*w, rect ? Region(*rect) : Region(ClientBounds(*w)), RDW_VALIDATE, true);
  // Only a full validation also cancels a requested internal paint.
  if (!rect) w->internalPaint = false;
  return true;
}

bool GetUpdateRect(Hwnd hwnd, Rect* rect) {
  const WindowData* w = Find(hwnd);
  if (!w) return false;
  // These are the bounds of the update region, which may cover more than the region itself.
  if (rect) *rect = w->updateRegion.Bounds();
  return !w->updateRegion.IsEmpty();
}

Region GetUpdateRgn(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->updateRegion : Region();
}

bool UpdateWindow(Hwnd hwnd) {
  if (!Find(hwnd)) return false;
  // This paints only this window, not its children, and only if something is pending.
  PaintNow(hwnd, false, false);
  return true;
}

bool RedrawWindow(Hwnd hwnd, const Rect* rect, const Region* region, std::uint32_t flags) {
  if (hwnd == 0) {
    std::vector<Hwnd> tops = S().topLevels;
    for (Hwnd h : tops) RedrawWindow(h, rect, region, flags);
    return true;
  }
  WindowData* w = Find(hwnd);
  if (!w) return false;
  // A region wins over a rectangle, which wins over the whole client area.
  Region area = region ? *region : rect ? Region(*rect) : Region(ClientBounds(*w));
  if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME) && !rect && !region && w->client == w->rect) {
    flags &= ~RDW_FRAME;
  }
  Redraw(*w, area, flags, true);
  // RDW_UPDATENOW wins over RDW_ERASENOW when both are given.
  if (flags & RDW_UPDATENOW) {
    PaintNow(hwnd, (flags & RDW_ALLCHILDREN) != 0, false);
  } else if (flags & RDW_ERASENOW) {
    PaintNow(hwnd, (flags & RDW_ALLCHILDREN) != 0, true);
  }
  return true;
}

bool BeginPaint(Hwnd hwnd, PaintStruct* ps) {
  WindowData* w = Find(hwnd);
  if (!w || !ps) return false;
  if (w->framePending) {
    w->framePending = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if ((w = Find(hwnd)) == nullptr) return false;
  }
  // An empty update, as after an internal paint or an unrequested call, paints the whole client
  // area. The update state is taken and cleared before any handler runs, so invalidations made
  // while painting queue another WM_PAINT.
  Region update = w->updateRegion;
  if (update.IsEmpty()) update = Region(ClientBounds(*w));
  const bool erase = w->erasePending;
  w->updateRegion = Region();
  w->internalPaint = false;
  w->erasePending = false;
  ++w->paintCount;
  ps->dc = GetDC(hwnd);
  if (!ps->dc) return false;
  // The update region is in client coordinates; the DC's offset moves it onto the surface before
  // it narrows the visible clip.
  ps->dc->SetSystemClip(
      Region::Intersect(*ps->dc->SystemClip(), Offset(update, ps->dc->SurfaceOffset().x, ps->dc->SurfaceOffset().y)));
  ps->paint = update.Bounds();
  ps->erase = false;
  // erase is left true for the caller only when the WM_ERASEBKGND handler answered 0, meaning the
  // background still needs erasing.
  if (erase) ps->erase = SendMessage(hwnd, WM_ERASEBKGND, ToLParam(static_cast<Dc*>(ps->dc.get())), 0) == 0;
  return true;
}

void EndPaint(Hwnd, PaintStruct* ps) {
  // Releasing the DC makes its destructor report the painted area to the desktop.
  if (ps) ps->dc.reset();
}

std::optional<LResult> PaintOwnClient(Hwnd hwnd, Message msg, WParam wParam, const std::function<void(Dc&)>& paint) {
  switch (msg) {
    // Answering 1 skips the separate background erase, so paint must cover the whole client area
    // itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintStruct ps;
      if (BeginPaint(hwnd, &ps) && ps.dc) paint(*ps.dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // wParam carries the Dc pointer given by the sender; 0 draws nothing.
      if (wParam) paint(*reinterpret_cast<Dc*>(wParam));
      return 0;
    // Other messages answer nullopt, so the caller goes on with its own handling.
    default: return std::nullopt;
  }
}

bool SetWindowRgn(Hwnd hwnd, std::optional<Region> region, bool redraw) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  Rect oldRect = w->rect;
  w->windowRegion = std::move(region);
  // A top-level window's region shapes its composite, so the desktop is told. A child instead has
  // the parent area under it repainted, which covers what the old shape showed, and then repaints
  // itself.
  if (IsTopLevel(*w)) {
    if (HasDesktop()) CurrentDesktop().WindowChanged(hwnd);
    if (redraw) InvalidateWhole(*w, true, true, true);
  } else if (redraw) {
    InvalidateParentArea(*w, oldRect);
    InvalidateWhole(*w, true, true, true);
  }
  return true;
}

std::optional<Region> GetWindowRgn(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->windowRegion : std::nullopt;
}

bool SetLayeredWindowAttributes(Hwnd hwnd, std::uint32_t colorKey, std::uint8_t alpha, std::uint32_t flags) {
  WindowData* w = Find(hwnd);
  if (!w || !IsTopLevel(*w) || !(w->exStyle & WS_EX_LAYERED)) return false;
  w->layeredAttributes = true;
  // Switching to attribute mode drops any per-pixel image, so the composite uses the surface with
  // the key and the constant alpha.
  w->layeredImage.reset();
  w->colorKey = colorKey;
  w->layeredAlpha = alpha;
  w->layeredFlags = flags;
  if (HasDesktop()) CurrentDesktop().WindowChanged(hwnd);
  return true;
}

bool GetLayeredWindowAttributes(Hwnd hwnd, std::uint32_t* colorKey, std::uint8_t* alpha, std::uint32_t* flags) {
  const WindowData* w = Find(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED) || !w->layeredAttributes) return false;
  if (colorKey) *colorKey = w->colorKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return true;
}

bool UpdateLayeredWindow(Hwnd hwnd, const Point* position, const Bitmap& image, Point imageOrigin, std::uint8_t alpha) {
  WindowData* w = Find(hwnd);
  if (!w || !IsTopLevel(*w) || !(w->exStyle & WS_EX_LAYERED)) return false;
  // The part of the image from imageOrigin to its bottom-right corner is used, so a 100x80 image
  // with origin (10,5) gives a 90x75 window.
  const int width = std::max(0, image.Width() - imageOrigin.x), height = std::max(0, image.Height() - imageOrigin.y);
  std::shared_ptr<Bitmap> copy;
  try {
    copy = Bitmap::Create(width, height);
  } catch (const ResourceError&) {
    return false;
  }
  Dc target(copy.get());
  Dc source(const_cast<Bitmap*>(&image));
  target.BitBlt(0, 0, width, height, source, imageOrigin.x, imageOrigin.y, SRCCOPY);
  w->layeredAttributes = false;
  w->layeredImage = std::move(copy);
  w->layeredImageAlpha = alpha;
  Point where = position ? *position : w->rect.TopLeft();
  // The window is resized to the image. SWP_NOREDRAW is used because the image, not the surface,
  // is what gets composited.
  SetWindowPos(hwnd, 0, where.x, where.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  if (HasDesktop()) CurrentDesktop().WindowChanged(hwnd);
  return true;
}

bool SetWindowIcon(Hwnd hwnd, std::shared_ptr<const Bitmap> icon) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  w->icon = std::move(icon);
  if (IsTopLevel(*w) && HasDesktop()) CurrentDesktop().WindowChanged(hwnd);
  return true;
}

std::shared_ptr<const Bitmap> GetWindowIcon(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->icon : nullptr;
}

std::uint8_t GetLayeredImageAlpha(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  // 255, fully opaque, is answered when there is no per-pixel image.
  return w && w->layeredImage ? w->layeredImageAlpha : 255;
}

bool SetWindowTheme(Hwnd hwnd, bool enabled) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  w->visualStyles = enabled;
  return true;
}

bool IsAppThemed() { return false; }

std::shared_ptr<const Bitmap> GetSurface(Hwnd topLevel) {
  WindowData* w = Find(topLevel);
  if (!w || !IsTopLevel(*w)) return nullptr;
  // A per-pixel layered image takes precedence over the painted surface.
  if (w->layeredImage) return w->layeredImage;
  return w->surface;
}

namespace {

// Draws one top-level window onto the screen image at its place.
void CompositeWindow(Bitmap& screen, const WindowData& w, Point screenOrigin) {
  const Bitmap* source = w.layeredImage ? w.layeredImage.get() : w.surface.get();
  if (!source) return;
  const int left = w.rect.left - screenOrigin.x, top = w.rect.top - screenOrigin.y;
  Region area(Rect::FromSize(left, top, source->Width(), source->Height()));
  if (w.windowRegion) area = Region::Intersect(area, Offset(*w.windowRegion, left, top));
  area = Region::Intersect(area, Region(Rect{0, 0, screen.Width(), screen.Height()}));
  const bool perPixel = w.layeredImage != nullptr;
  const bool constant = !perPixel && w.layeredAttributes && (w.layeredFlags & LWA_ALPHA);
  const bool keyed = !perPixel && w.layeredAttributes && (w.layeredFlags & LWA_COLORKEY);
  const std::uint32_t opacity = perPixel ? w.layeredImageAlpha : constant ? w.layeredAlpha : 255;
  // The key keeps red in its low byte while pixels keep it in bits 16 to 23, so the two bytes are
  // swapped: 0x112233 compares as 0x332211.
  const std::uint32_t keyPixel = ((w.colorKey & 0xFF) << 16) | (w.colorKey & 0xFF00) | ((w.colorKey >> 16) & 0xFF);
  for (const Rect& r : area.Rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* src = source->Row(y - top);
      std::uint32_t* dst = screen.Row(y);
      for (int x = r.left; x < r.right; ++x) {
        const std::uint32_t s = src[x - left];
        if (keyed && (s & 0xFFFFFF) == keyPixel) continue;
        // An opaque, unkeyed pixel is copied as it is, with its alpha forced to 255.
        if (!perPixel && opacity == 255) {
          dst[x] = s | 0xFF000000u;
          continue;
        }
        const std::uint32_t d = dst[x];
        // Per-pixel images are premultiplied; constant opacity scales the whole pixel.
        const std::uint32_t sa = perPixel ? ((s >> 24) * opacity + 127) / 255 : opacity;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
          // For example, a premultiplied channel of 100 over a destination of 200 with sa 128
          // gives 100 + (200 * 127 + 127) / 255 = 100 + 100 = 200. The min below caps sums that
          // pass 255.
          std::uint32_t c = perPixel ? (sc * opacity + 127) / 255 + (dc * (255 - sa) + 127) / 255
                                     : (sc * sa + dc * (255 - sa) + 127) / 255;
          out |= std::min<std::uint32_t>(c, 255) << shift;
        }
        dst[x] = out;
      }
    }
  }
}

}  // namespace

std::unique_ptr<Bitmap> ComposeScreen() {
  // Without a desktop the screen is 1024 by 768 with its origin at (0,0).
  Rect desktop = HasDesktop() ? CurrentDesktop().DesktopRect() : Rect{0, 0, 1024, 768};
  auto screen = Bitmap::Create(desktop.Width(), desktop.Height());
  const std::uint32_t background = 0xFF000000u | ((kDesktopBackground & 0xFF) << 16) | (kDesktopBackground & 0xFF00) |
                                   ((kDesktopBackground >> 16) & 0xFF);
  for (int y = 0; y < screen->Height(); ++y) std::fill_n(screen->Row(y), screen->Width(), background);
  const auto& tops = S().topLevels;
  // Top-levels are drawn back to front, so earlier list entries end up on top; hidden and
  // minimised windows are left out.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const WindowData* w = Find(*it);
    if (w && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) {
      CompositeWindow(*screen, *w, desktop.TopLeft());
    }
  }
  return screen;
}

std::unique_ptr<Bitmap> CaptureWindow(Hwnd topLevel) {
  const WindowData* w = Find(topLevel);
  if (!w || !IsTopLevel(*w)) return nullptr;
  auto image = Bitmap::Create(std::max(0, w->rect.Width()), std::max(0, w->rect.Height()));
  // Passing the window's own top-left corner as the screen origin places the window at (0,0) in an
  // image of its size.
  CompositeWindow(*image, *w, w->rect.TopLeft());
  return image;
}

}  // namespace pf
