// Creation, destruction, attributes, relations and geometry of windows.
#include <algorithm>

#include "platform/builtin_classes.h"
#include "platform/desktop.h"
#include "platform/system.h"
#include "platform/window_internal.h"

namespace pf {
namespace detail {

// One shared registry holds classes, windows, z-orders, focus, capture and the graveyard; it is
// created on first use.
State& S() {
  static State state;
  return state;
}

// Every public call goes through this, so a handle of 0, an unknown handle and a record flagged
// destroyed all read as "no window". Callers look the window up again after each SendMessage
// because the window procedure may destroy it.
WindowData* Find(Hwnd hwnd) {
  if (hwnd == 0) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(hwnd);
  if (it == windows.end() || it->second->destroyed) return nullptr;
  return it->second.get();
}

bool IsTopLevel(const WindowData& w) { return w.parent == 0; }

// A child's rect is relative to its parent's client area, while a top-level window's rect is
// already in screen coordinates. For example, a parent client origin at (100, 50) and a child rect
// starting at (10, 20) put the child at (110, 70). A parent that cannot be found counts as origin
// (0, 0).
Point WindowOriginOnScreen(const WindowData& w) {
  if (IsTopLevel(w)) return w.rect.TopLeft();
  const WindowData* parent = Find(w.parent);
  Point origin = parent ? ClientOriginOnScreen(*parent) : Point{};
  return {origin.x + w.rect.left, origin.y + w.rect.top};
}

// rect and client share one coordinate space, so the client's offset inside the window is client
// minus rect: a window at left 10 with client left 13 has its client origin 3 pixels right of the
// window origin.
Point ClientOriginOnScreen(const WindowData& w) {
  Point origin = WindowOriginOnScreen(w);
  return {origin.x + w.client.left - w.rect.left, origin.y + w.client.top - w.rect.top};
}

// Stops at the first top-level window, or at the last window reached when a parent link cannot be
// followed.
WindowData* RootOf(WindowData& w) {
  WindowData* current = &w;
  while (!IsTopLevel(*current)) {
    WindowData* parent = Find(current->parent);
    if (!parent) break;
    current = parent;
  }
  return current;
}

// Destroyed records are parked rather than freed, so references held by procedures still on the
// stack stay valid. They are freed only once no dispatch or send is in progress.
void FreeGraveyardIfIdle() {
  State& s = S();
  if (s.dispatchDepth == 0 && s.sendDepth == 0) s.graveyard.clear();
}

namespace {

// Handles are handed out from 0x100 and the counter only counts up, so a stale handle does not
// name a newer window.
std::uint32_t nextHandle = 0x100;

void RemoveFromSiblings(WindowData& w) {
  if (IsTopLevel(w)) {
    std::erase(S().topLevels, w.hwnd);
  } else if (WindowData* parent = Find(w.parent)) {
    std::erase(parent->children, w.hwnd);
  }
}

// A child whose parent cannot be found falls back to the top-level list.
std::vector<Hwnd>& SiblingList(WindowData& w) {
  if (!IsTopLevel(w)) {
    if (WindowData* parent = Find(w.parent)) return parent->children;
  }
  return S().topLevels;
}

// Topmost top-level windows stay in front of the others.
void PlaceInZOrder(WindowData& w, Hwnd insertAfter) {
  std::vector<Hwnd>& siblings = SiblingList(w);
  // Taking the window out first keeps it from counting in its own band or matching insertAfter.
  std::erase(siblings, w.hwnd);
  if (IsTopLevel(w)) {
    // The flag changes before the band is chosen, so HWND_TOPMOST and HWND_NOTOPMOST move the
    // window into the other band.
    if (insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
  }
  auto isTopmost = [](Hwnd h) {
    const WindowData* d = Find(h);
    return d && IsTopLevel(*d) && (d->exStyle & WS_EX_TOPMOST);
  };
  const bool topmost = IsTopLevel(w) && (w.exStyle & WS_EX_TOPMOST);
  // The band of the z-order this window may occupy.
  auto bandBegin = siblings.begin();
  auto bandEnd = siblings.end();
  if (IsTopLevel(w)) {
    // This relies on topmost windows being contiguous at the front, and takes the first normal
    // window as the border between the bands.
    auto firstNormal = std::find_if(siblings.begin(), siblings.end(), [&](Hwnd h) { return !isTopmost(h); });
    if (topmost) bandEnd = firstNormal;
    else bandBegin = firstNormal;
  }
  std::vector<Hwnd>::iterator where;
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    where = bandBegin;
  } else if (insertAfter == HWND_BOTTOM) {
    where = bandEnd;
  } else {
    // An insertAfter that is not in the window's band, including one from the other band, puts the
    // window at the band's front.
    auto it = std::find(bandBegin, bandEnd, insertAfter);
    where = it == bandEnd ? bandBegin : it + 1;
  }
  siblings.insert(where, w.hwnd);
}

// Owned top-level windows stay in front of their owner.
void RaiseOwnedWindows(WindowData& owner) {
  // The owned windows are collected first because PlaceInZOrder rewrites topLevels.
  std::vector<Hwnd> owned;
  for (Hwnd h : S().topLevels) {
    const WindowData* d = Find(h);
    if (d && d->owner == owner.hwnd) owned.push_back(h);
  }
  // Keep their relative order: insert from the back so the frontmost stays frontmost.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    if (WindowData* d = Find(*it)) {
      PlaceInZOrder(*d, HWND_TOP);
      RaiseOwnedWindows(*d);
    }
  }
}

// Each parent up the chain hears of a child coming or going, until a top-level window or one that asked not to.
void SendParentNotify(WindowData& child, int event) {
  // A child with WS_EX_NOPARENTNOTIFY keeps all of its ancestors from hearing about it.
  if (child.exStyle & WS_EX_NOPARENTNOTIFY) return;
  const Hwnd hwnd = child.hwnd;
  // wParam packs the event with the child's id, and lParam carries the child's handle.
  const WParam wParam = MakeWParam(event, static_cast<int>(child.id));
  for (Hwnd parent = child.parent; parent;) {
    SendMessage(parent, WM_PARENTNOTIFY, wParam, static_cast<LParam>(hwnd));
    // A parent with WS_EX_NOPARENTNOTIFY still gets the message, but the walk stops there. The
    // walk also stops when the parent was destroyed while handling the message.
    const WindowData* p = Find(parent);
    if (!p || IsTopLevel(*p) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    parent = p->parent;
  }
}

void DestroyRecursive(Hwnd hwnd);

void FinishDestroy(WindowData& w) {
  // Timers, sibling links and the handle mapping go before the record leaves the map. The record
  // is moved to the graveyard, not deleted, and its surface is released now.
  Hwnd hwnd = w.hwnd;
  bool topLevel = IsTopLevel(w);
  ForgetWindow(hwnd);
  KillTimersOf(hwnd);
  RemoveFromSiblings(w);
  w.destroyed = true;
  w.surface.reset();
  auto& windows = S().windows;
  auto it = windows.find(hwnd);
  if (it != windows.end()) {
    S().graveyard.push_back(std::move(it->second));
    windows.erase(it);
  }
  if (topLevel && HasDesktop()) CurrentDesktop().WindowDestroyed(hwnd);
}

void DestroyRecursive(Hwnd hwnd) {
  WindowData* w = Find(hwnd);
  // The destroying flag makes a second destroy of the same window a no-op, even when it comes from
  // its own WM_DESTROY handler.
  if (!w || w->destroying) return;
  w->destroying = true;
  // Order for a parent P with child C: P gets WM_DESTROY, C gets WM_DESTROY, C gets WM_NCDESTROY
  // and is finished, then P gets WM_NCDESTROY and is finished.
  SendMessage(hwnd, WM_DESTROY);
  if ((w = Find(hwnd)) == nullptr) return;
  // This is a copy because finishing each child erases it from w->children.
  std::vector<Hwnd> children = w->children;
  for (Hwnd child : children) DestroyRecursive(child);
  SendMessage(hwnd, WM_NCDESTROY);
  if ((w = Find(hwnd)) != nullptr) FinishDestroy(*w);
}

}  // namespace

void RaiseWithOwned(WindowData& w) {
  PlaceInZOrder(w, HWND_TOP);
  RaiseOwnedWindows(w);
}

}  // namespace detail

using namespace detail;

bool RegisterClass(const WindowClass& cls) {
  // An empty name or a name already registered is refused, so the first registration of a name
  // stays.
  if (cls.name.empty() || S().classes.count(cls.name)) return false;
  S().classes.emplace(cls.name, cls);
  return true;
}

bool IsClassRegistered(std::string_view name) { return S().classes.find(name) != S().classes.end(); }

Hwnd CreateWindowEx(std::uint32_t exStyle, std::string_view className, std::string_view title, std::uint32_t style,
                    int x, int y, int width, int height, Hwnd parent, std::uintptr_t id, void* createParams) {
  State& s = S();
  auto cls = s.classes.find(className);
  if (cls == s.classes.end()) {
    // Built-in classes are registered only when a lookup misses, and then the lookup is retried.
    EnsureBuiltInClasses();
    cls = s.classes.find(className);
  }
  if (cls == s.classes.end()) return 0;
  const bool child = (style & WS_CHILD) != 0;
  WindowData* parentData = Find(parent);
  // A WS_CHILD window needs a live parent; a window without WS_CHILD may pass 0 but not a dead
  // handle.
  if (child && !parentData) return 0;
  if (!child && parent && !parentData) return 0;

  auto record = std::make_unique<WindowData>();
  WindowData& w = *record;
  w.hwnd = nextHandle++;
  w.className = cls->second.name;
  w.classStyle = cls->second.style;
  w.classCursor = cls->second.cursor;
  w.backgroundSysColor = cls->second.backgroundSysColor;
  w.proc = cls->second.proc;
  w.text = std::string(title);
  // WS_VISIBLE is held back and applied through ShowWindow at the end, after WM_CREATE has
  // succeeded.
  w.style = style & ~WS_VISIBLE;
  w.exStyle = exStyle;
  w.id = child ? id : 0;
  if (child) {
    w.parent = parent;
  } else if (parentData) {
    // A popup's parent argument becomes its owner, resolved to that window's top-level root:
    // passing a button inside dialog D makes D the owner.
    w.owner = RootOf(*parentData)->hwnd;
  }
  // Negative sizes become 0. The client area equals the window until WM_NCCALCSIZE answers.
  w.rect = Rect::FromSize(x, y, std::max(0, width), std::max(0, height));
  w.client = w.rect;
  w.normalRect = w.rect;

  // The string_views need not be null-terminated, so CreateStruct points into copies that live
  // until this function returns.
  std::string nameCopy(title), classCopy(className);
  CreateStruct cs{createParams, parent, style, exStyle, nameCopy.c_str(), classCopy.c_str(), x, y, width, height};
  Hwnd hwnd = w.hwnd;
  // The record is registered and linked into the z-order before any message, so the procedure can
  // use its handle from WM_NCCREATE on.
  s.windows.emplace(hwnd, std::move(record));
  // A child appended at the back sits at the bottom. A top-level window is put in front and then
  // PlaceInZOrder moves it below the topmost band, unless it is topmost itself.
  if (child) parentData->children.push_back(hwnd);  // later children go behind earlier ones
  else s.topLevels.insert(s.topLevels.begin(), hwnd);
  if (WindowData* d = Find(hwnd); d && !child) PlaceInZOrder(*d, HWND_TOP);

  // A failed creation skips WM_DESTROY and WM_NCDESTROY: the record is marked as destroying and
  // torn down directly.
  auto fail = [&]() -> Hwnd {
    if (WindowData* d = Find(hwnd)) {
      d->destroying = true;
      FinishDestroy(*d);
    }
    return 0;
  };

  // Any nonzero answer from a CBT hook vetoes creation.
  if (CallCbtHooks(HCBT_CREATEWND, hwnd, ToLParam(&cs)) != 0) return fail();
  if (!child && HasDesktop()) CurrentDesktop().WindowCreated(hwnd);
  if (SendMessage(hwnd, WM_NCCREATE, 0, ToLParam(&cs)) == 0) return fail();
  // With wParam 0 only rgrc[0] is used: it goes in as the window rect and comes back as the client
  // rect.
  if (WindowData* d = Find(hwnd)) {
    NcCalcSizeParams params{};
    params.rgrc[0] = d->rect;
    SendMessage(hwnd, WM_NCCALCSIZE, 0, ToLParam(&params));
    if ((d = Find(hwnd)) != nullptr) d->client = params.rgrc[0];
  }
  if (!Find(hwnd) || SendMessage(hwnd, WM_CREATE, 0, ToLParam(&cs)) == -1) return fail();
  WindowData* d = Find(hwnd);
  // A window that destroyed itself during WM_CREATE is already gone, so fail() is not needed.
  if (!d) return 0;
  if (child) SendParentNotify(*d, WM_CREATE);
  if ((style & WS_VISIBLE) && Find(hwnd)) {
    // WS_MAXIMIZE wins over WS_MINIMIZE when both are set.
    if (style & WS_MAXIMIZE) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE) ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else ShowWindow(hwnd, SW_SHOW);
  }
  // Showing sends messages that may destroy the window, so the handle is checked once more.
  return Find(hwnd) ? hwnd : 0;
}

bool DestroyWindow(Hwnd hwnd) {
  WindowData* w = Find(hwnd);
  if (!w || w->destroying) return false;
  // A CBT hook can veto the destruction.
  if (CallCbtHooks(HCBT_DESTROYWND, hwnd, 0) != 0) return false;
  if ((w = Find(hwnd)) == nullptr) return false;
  const bool topLevel = IsTopLevel(*w);
  // Windows it owns go first.
  if (topLevel) {
    std::vector<Hwnd> owned;
    for (Hwnd h : S().topLevels) {
      const WindowData* d = Find(h);
      if (d && d->owner == hwnd) owned.push_back(h);
    }
    for (Hwnd h : owned) DestroyWindow(h);
  }
  if ((w = Find(hwnd)) == nullptr) return true;
  // Hiding first lets SetWindowPos move the focus, release the capture, deactivate the window and
  // repaint the parent before any destroy message.
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((w = Find(hwnd)) == nullptr) return true;
  // Ancestors hear WM_PARENTNOTIFY before the child gets WM_DESTROY.
  if (!topLevel) SendParentNotify(*w, WM_DESTROY);
  DestroyRecursive(hwnd);
  // When the window is destroyed from inside a dispatch or send, its record stays in the graveyard
  // until a call made while idle frees it.
  FreeGraveyardIfIdle();
  return true;
}

bool IsWindow(Hwnd hwnd) { return Find(hwnd) != nullptr; }

std::size_t GetWindowCount() { return S().windows.size(); }

std::string GetClassName(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->className : std::string();
}

std::uint32_t GetClassStyle(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->classStyle : 0;
}

void SetClassStyle(Hwnd hwnd, std::uint32_t style) {
  if (WindowData* w = Find(hwnd)) w->classStyle = style;
}

// Getters like this one answer 0 or empty for an invalid handle.
std::uint32_t GetStyle(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->style : 0;
}

std::uint32_t GetExStyle(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->exStyle : 0;
}

namespace {
std::uint32_t ChangeStyle(Hwnd hwnd, bool extended, std::uint32_t value) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  std::uint32_t old = extended ? w->exStyle : w->style;
  StyleStruct ss{old, value};
  // wParam tells the procedure which style is changing: -16 for the style, -20 for the extended
  // style.
  const WParam which = extended ? static_cast<WParam>(-20) : static_cast<WParam>(-16);
  // A WM_STYLECHANGING handler may rewrite ss.newStyle; that value is stored, not the one passed
  // in.
  SendMessage(hwnd, WM_STYLECHANGING, which, ToLParam(&ss));
  if ((w = Find(hwnd)) == nullptr) return old;
  if (extended) {
    bool wasLayered = w->exStyle & WS_EX_LAYERED;
    w->exStyle = ss.newStyle;
    // Dropping WS_EX_LAYERED resets the layered state: no attributes, no image, alpha 255.
    if (wasLayered && !(w->exStyle & WS_EX_LAYERED)) {
      w->layeredAttributes = false;
      w->layeredImage.reset();
      w->layeredAlpha = 255;
    }
  } else {
    w->style = ss.newStyle;
  }
  SendMessage(hwnd, WM_STYLECHANGED, which, ToLParam(&ss));
  if ((w = Find(hwnd)) != nullptr && IsTopLevel(*w) && HasDesktop()) CurrentDesktop().WindowChanged(hwnd);
  // The old value is returned even if the window was destroyed while handling a message.
  return old;
}
}  // namespace

std::uint32_t SetStyle(Hwnd hwnd, std::uint32_t style) { return ChangeStyle(hwnd, false, style); }
std::uint32_t SetExStyle(Hwnd hwnd, std::uint32_t exStyle) { return ChangeStyle(hwnd, true, exStyle); }

std::uintptr_t GetWindowId(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->id : 0;
}

std::intptr_t GetUserData(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->userData : 0;
}

void SetUserData(Hwnd hwnd, std::intptr_t data) {
  if (WindowData* w = Find(hwnd)) w->userData = data;
}

std::string GetWindowText(Hwnd hwnd) {
  if (!Find(hwnd)) return {};
  std::string text;
  // The procedure receives a pointer to a std::string to fill; the result is whatever it writes
  // there.
  SendMessage(hwnd, WM_GETTEXT, 0, ToLParam(&text));
  return text;
}

bool SetWindowText(Hwnd hwnd, std::string_view text) {
  if (!Find(hwnd)) return false;
  // The copy gives the procedure a null-terminated string.
  std::string copy(text);
  return SendMessage(hwnd, WM_SETTEXT, 0, ToLParam(copy.c_str())) != 0;
}

bool SetProp(Hwnd hwnd, std::string_view name, std::intptr_t value) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  w->props[std::string(name)] = value;
  return true;
}

std::intptr_t GetProp(Hwnd hwnd, std::string_view name) {
  const WindowData* w = Find(hwnd);
  if (!w) return 0;
  auto it = w->props.find(name);
  // A missing property and one stored as 0 look the same to the caller.
  return it == w->props.end() ? 0 : it->second;
}

std::intptr_t RemoveProp(Hwnd hwnd, std::string_view name) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  auto it = w->props.find(name);
  if (it == w->props.end()) return 0;
  std::intptr_t value = it->second;
  w->props.erase(it);
  return value;
}

Hwnd GetParent(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  if (!w) return 0;
  // For a top-level window the "parent" reported is its owner.
  return IsTopLevel(*w) ? w->owner : w->parent;
}

Hwnd GetAncestorRoot(Hwnd hwnd) {
  WindowData* w = Find(hwnd);
  return w ? RootOf(*w)->hwnd : 0;
}

Hwnd GetOwner(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->owner : 0;
}

bool SetOwner(Hwnd hwnd, Hwnd owner) {
  WindowData* w = Find(hwnd);
  if (!w || !IsTopLevel(*w)) return false;
  WindowData* o = Find(owner);
  if (owner && !o) return false;
  // The owner is resolved to the given window's root. The check walks the chain from there: if A
  // owns B, SetOwner(A, B) finds A on B's chain and is refused.
  Hwnd root = o ? RootOf(*o)->hwnd : 0;
  // An owner chain never loops back to the window itself.
  for (Hwnd h = root; h; h = Find(h) ? Find(h)->owner : 0) {
    if (h == hwnd) return false;
  }
  w->owner = root;
  if (HasDesktop()) CurrentDesktop().WindowChanged(hwnd);
  return true;
}

Hwnd SetParent(Hwnd hwnd, Hwnd parent) {
  WindowData* w = Find(hwnd);
  WindowData* p = Find(parent);
  if (!w || (parent && !p)) return 0;
  // The window may not become its own parent, and may not move under one of its own descendants.
  if (parent == hwnd || (p && IsChild(hwnd, parent))) return 0;
  Hwnd old = w->parent;
  // The screen position is kept across the move. A window at screen (110, 70) under a new parent
  // whose client origin is (200, 100) gets a rect at (-90, -30).
  Point screen = WindowOriginOnScreen(*w);
  Rect oldRect = w->rect;
  bool wasVisible = w->style & WS_VISIBLE;
  // The area it covered in its old parent is invalidated while it is still linked there.
  if (wasVisible && !IsTopLevel(*w)) InvalidateParentArea(*w, oldRect);
  const bool wasTopLevel = IsTopLevel(*w);
  RemoveFromSiblings(*w);
  // dx and dy keep the client area's offset inside the frame, so the frame size carries over.
  int dx = w->client.left - w->rect.left, dy = w->client.top - w->rect.top;
  int width = w->rect.Width(), height = w->rect.Height();
  if (p) {
    w->parent = parent;
    w->owner = 0;
    w->style = (w->style | WS_CHILD) & ~WS_POPUP;
    // The window goes to the front of its new parent's children, which is the top of their
    // z-order.
    p->children.insert(p->children.begin(), hwnd);
    Point origin = ClientOriginOnScreen(*p);
    w->rect = Rect::FromSize(screen.x - origin.x, screen.y - origin.y, width, height);
    w->surface.reset();
    // The desktop tracks top-level windows only, so it hears of the window leaving or joining that
    // set.
    if (wasTopLevel && HasDesktop()) CurrentDesktop().WindowDestroyed(hwnd);
  } else {
    w->parent = 0;
    w->style &= ~WS_CHILD;
    w->rect = Rect::FromSize(screen.x, screen.y, width, height);
    S().topLevels.insert(S().topLevels.begin(), hwnd);
    if (!wasTopLevel && HasDesktop()) CurrentDesktop().WindowCreated(hwnd);
  }
  w->client = Rect::FromSize(w->rect.left + dx, w->rect.top + dy, w->client.Width(), w->client.Height());
  if (wasVisible) InvalidateWhole(*w, true, true, true);
  if (wasVisible && p) InvalidateParentArea(*w, w->rect);
  // The previous parent is returned, 0 when the window was top-level.
  return old;
}

Hwnd GetWindow(Hwnd hwnd, int relation) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  if (relation == GW_OWNER) return w->owner;
  // GW_CHILD answers the frontmost child.
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  std::vector<Hwnd>& siblings = SiblingList(*w);
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  if (it == siblings.end()) return 0;
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? 0 : *(it - 1);
    default: return 0;
  }
}

std::vector<Hwnd> GetChildren(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->children : std::vector<Hwnd>{};
}

std::vector<Hwnd> GetTopLevelWindows() { return S().topLevels; }

bool IsChild(Hwnd parent, Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  if (!w || !Find(parent)) return false;
  // Only parent links are followed, so owned windows are not children, and a window is not its own
  // child.
  while (w && !IsTopLevel(*w)) {
    if (w->parent == parent) return true;
    w = Find(w->parent);
  }
  return false;
}

Hwnd FindWindow(std::string_view className, std::optional<std::string_view> title) {
  for (Hwnd h : S().topLevels) {
    const WindowData* w = Find(h);
    // Only top-level windows are searched, front to back, and the first match wins; with no title
    // given, any title matches.
    if (w && w->className == className && (!title || w->text == *title)) return h;
  }
  return 0;
}

Hwnd FindChildByClass(Hwnd parent, std::string_view className) {
  const WindowData* w = Find(parent);
  if (!w) return 0;
  // Only direct children are searched, in z-order.
  for (Hwnd child : w->children) {
    const WindowData* c = Find(child);
    if (c && c->className == className) return child;
  }
  return 0;
}

Rect GetWindowRect(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  if (!w) return {};
  Point origin = WindowOriginOnScreen(*w);
  return Rect::FromSize(origin.x, origin.y, w->rect.Width(), w->rect.Height());
}

Rect GetClientRect(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  if (!w) return {};
  // The client rect is in the window's own coordinates: it starts at (0, 0) and its size is never
  // negative.
  return {0, 0, std::max(0, w->client.Width()), std::max(0, w->client.Height())};
}

Point GetClientOffset(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  if (!w) return {};
  return {w->client.left - w->rect.left, w->client.top - w->rect.top};
}

Point ClientToScreen(Hwnd hwnd, Point p) {
  const WindowData* w = Find(hwnd);
  if (!w) return p;
  Point origin = ClientOriginOnScreen(*w);
  return {p.x + origin.x, p.y + origin.y};
}

Point ScreenToClient(Hwnd hwnd, Point p) {
  const WindowData* w = Find(hwnd);
  if (!w) return p;
  Point origin = ClientOriginOnScreen(*w);
  return {p.x - origin.x, p.y - origin.y};
}

Point MapWindowPoint(Hwnd from, Hwnd to, Point p) {
  // A handle of 0 on either side stands for the screen.
  Point screen = from ? ClientToScreen(from, p) : p;
  return to ? ScreenToClient(to, screen) : screen;
}

Rect MapWindowRect(Hwnd from, Hwnd to, Rect r) {
  // Only the top-left corner is mapped; the size is kept.
  Point a = MapWindowPoint(from, to, r.TopLeft());
  return Rect::FromSize(a.x, a.y, r.Width(), r.Height());
}

Rect GetNormalRect(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w ? w->normalRect : Rect{};
}

bool IsWindowVisible(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  // A window counts as visible only if it and every ancestor up to its top-level window have
  // WS_VISIBLE. A broken parent chain answers false.
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (IsTopLevel(*w)) return true;
    w = Find(w->parent);
  }
  return false;
}

bool IsIconic(Hwnd hwnd) { return (GetStyle(hwnd) & WS_MINIMIZE) != 0; }
bool IsZoomed(Hwnd hwnd) { return (GetStyle(hwnd) & WS_MAXIMIZE) != 0; }

bool IsWindowEnabled(Hwnd hwnd) {
  const WindowData* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

bool EnableWindow(Hwnd hwnd, bool enable) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // A window already in the requested state gets no WM_ENABLE. The return value is always whether
  // the window was disabled before the call.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window gives up the focus and the mouse.
    if (S().focus == hwnd || IsChild(hwnd, S().focus)) SetFocus(0);
    if (S().capture == hwnd) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

std::vector<Hwnd> DisableTaskWindows(Hwnd modal) {
  std::vector<Hwnd> disabled;
  // The list is copied because EnableWindow sends messages that may change topLevels.
  for (Hwnd h : std::vector<Hwnd>(S().topLevels)) {
    const WindowData* w = Find(h);
    // Only windows that are visible and still enabled are disabled; EnableTaskWindows re-enables
    // exactly these.
    if (!w || h == modal || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) continue;
    EnableWindow(h, false);
    disabled.push_back(h);
  }
  return disabled;
}

void EnableTaskWindows(const std::vector<Hwnd>& disabled) {
  for (Hwnd h : disabled) EnableWindow(h, true);
}

bool BringWindowToTop(Hwnd hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint) {
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, std::uint32_t flags) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  WindowPos pos{hwnd, insertAfter, x, y, cx, cy, flags};
  // With SWP_NOMOVE or SWP_NOSIZE the current values are filled in, so WM_WINDOWPOSCHANGING sees
  // the real ones.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.Width();
    pos.cy = w->rect.Height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, ToLParam(&pos));
    if ((w = Find(hwnd)) == nullptr) return false;
  }
  // The handler may change flags, position, size and insertAfter; everything below uses pos.
  flags = pos.flags;
  const Rect oldRect = w->rect;
  const Rect newRect = Rect::FromSize(pos.x, pos.y, std::max(0, pos.cx), std::max(0, pos.cy));
  const bool moved = newRect.TopLeft() != oldRect.TopLeft();
  const bool sized = newRect.GetSize() != oldRect.GetSize();
  const bool frameChanged = flags & SWP_FRAMECHANGED;
  const bool wasVisible = w->style & WS_VISIBLE;
  const Size oldClientSize = w->client.GetSize();

  // wParam 1 passes the new window rect, the old window rect and the old client rect; rgrc[0]
  // comes back as the new client rect.
  if (moved || sized || frameChanged) {
    NcCalcSizeParams params{};
    params.rgrc[0] = newRect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = w->client;
    params.pos = &pos;
    SendMessage(hwnd, WM_NCCALCSIZE, 1, ToLParam(&params));
    if ((w = Find(hwnd)) == nullptr) return false;
    w->rect = newRect;
    w->client = params.rgrc[0];
    // normalRect follows the window only while it is neither minimized nor maximized, so a restore
    // returns to the last normal placement.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = newRect;
  }
  if (!(flags & SWP_NOZORDER)) {
    // Raising a top-level window also raises the windows it owns, keeping them in front of it.
    PlaceInZOrder(*w, pos.insertAfter);
    if (IsTopLevel(*w)) RaiseOwnedWindows(*w);
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  const bool visible = w->style & WS_VISIBLE;
  const bool shown = visible && !wasVisible;
  const bool hidden = !visible && wasVisible;

  if (IsTopLevel(*w)) {
    // A top-level window's surface is made again when its size changes or when it has none yet.
    if (sized || !w->surface) EnsureSurface(*w);
    // Showing a top-level window again after its first show does not invalidate it. A frame change
    // under SWP_NOREDRAW is only recorded as pending.
    if (!(flags & SWP_NOREDRAW) && (sized || frameChanged || (shown && !w->everShown))) {
      InvalidateWhole(*w, true, true, true);
    } else if (frameChanged) {
      w->framePending = true;
    }
    if (shown) w->everShown = true;
  } else if (!(flags & SWP_NOREDRAW) && (moved || sized || frameChanged || shown || hidden)) {
    if (wasVisible && (moved || sized || hidden)) InvalidateParentArea(*w, oldRect);
    if (visible) {
      InvalidateWhole(*w, true, true, true);
      InvalidateParentArea(*w, w->rect);
    }
  } else if (frameChanged) {
    w->framePending = true;
  }

  if (hidden) {
    // Focus inside a hidden child goes to its parent; inside a hidden top-level window it goes to
    // none.
    if (S().focus == hwnd || IsChild(hwnd, S().focus)) {
      if (IsTopLevel(*w)) SetFocus(0);
      else SetFocus(w->parent);
    }
    // A window that goes out of sight, or whose window does, cannot keep the mouse.
    if (S().capture && (S().capture == hwnd || IsChild(hwnd, S().capture))) ReleaseCapture();
  }
  // The focus and capture changes send messages, so the window may be gone by now.
  if ((w = Find(hwnd)) == nullptr) return false;
  if (IsTopLevel(*w) && HasDesktop()) CurrentDesktop().WindowChanged(hwnd);

  // Only a visible top-level window is activated, and only when it was just shown or its z-order
  // was changed, and nothing asked for no activation.
  const bool activate = IsTopLevel(*w) && visible && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE) &&
                        (shown || !(flags & SWP_NOZORDER));
  if (hidden && IsTopLevel(*w) && S().active == hwnd) ActivateTopLevel(0, WA_INACTIVE);
  // The flags sent with WM_WINDOWPOSCHANGED describe what actually happened, not what was asked.
  if (!moved) pos.flags |= SWP_NOMOVE;
  // A frame laid out anew can change the client area's size in a window of the same size: that is a size
  // change for the window's own procedure too.
  if (w->client.GetSize() != oldClientSize) pos.flags &= ~SWP_NOSIZE;
  else if (!sized) pos.flags |= SWP_NOSIZE;
  // The final rectangle is reported, not the requested one.
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->rect.Width();
  pos.cy = w->rect.Height();
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, ToLParam(&pos));
  // Activation comes after WM_WINDOWPOSCHANGED, and only if nothing activated the window in the
  // meantime.
  if (activate && Find(hwnd) && S().active != hwnd) ActivateTopLevel(hwnd, WA_ACTIVE);
  return true;
}

bool ShowWindow(Hwnd hwnd, int cmd) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  const bool wasVisible = w->style & WS_VISIBLE;
  const bool topLevel = IsTopLevel(*w);
  // Children and WS_EX_NOACTIVATE windows are never activated by showing.
  std::uint32_t noActivate = (!topLevel || (w->exStyle & WS_EX_NOACTIVATE)) ? SWP_NOACTIVATE : 0;
  const std::uint32_t keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

  if (cmd == SW_HIDE) {
    // SW_HIDE answers false for a window already hidden. Every other command answers whether the
    // window was visible before.
    if (!wasVisible) return false;
    SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, keep | SWP_HIDEWINDOW | SWP_NOACTIVATE);
    return true;
  }
  if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
  if ((w = Find(hwnd)) == nullptr) return wasVisible;

  switch (cmd) {
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_SHOWMINNOACTIVE: noActivate = SWP_NOACTIVATE; break;
    default: break;
  }
  const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  const bool maximize = cmd == SW_MAXIMIZE;
  // SW_SHOWNOACTIVATE restores only a window that is minimized or maximized.
  const bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL ||
                       (cmd == SW_SHOWNOACTIVATE && (w->style & (WS_MINIMIZE | WS_MAXIMIZE)));

  // Minimizing only sets the style bits: the rect stays as it is, and WM_SIZE carries lParam 0.
  if (minimize && !(w->style & WS_MINIMIZE)) {
    // A maximized window already holds its pre-maximize rect in normalRect, so it is kept.
    if (!(w->style & WS_MAXIMIZE)) w->normalRect = w->rect;
    w->style = (w->style | WS_MINIMIZE | WS_VISIBLE) & ~WS_MAXIMIZE;
    if (topLevel && S().active == hwnd) ActivateTopLevel(0, WA_INACTIVE);
    if (HasDesktop() && topLevel) CurrentDesktop().WindowChanged(hwnd);
    SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    return wasVisible;
  }
  if (maximize && !(w->style & WS_MAXIMIZE)) {
    if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
    MinMaxInfo info{};
    Rect work = HasDesktop() ? CurrentDesktop().WorkArea() : Rect{0, 0, 1024, 768};
    // A thick frame is pushed just outside the work area. With a work area of 0,0,1024,768 and a
    // frame of 4, the window is 1032 by 776 at (-4, -4).
    int border = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 0;
    info.maxSize = {work.Width() + 2 * border, work.Height() + 2 * border};
    info.maxPosition = {work.left - border, work.top - border};
    info.maxTrackSize = info.maxSize;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, ToLParam(&info));
    if ((w = Find(hwnd)) == nullptr) return wasVisible;
    Rect normal = w->normalRect;
    // WS_MAXIMIZE is set before SetWindowPos so the move does not overwrite normalRect; normalRect
    // is also put back afterwards.
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    SetWindowPos(hwnd, HWND_TOP, info.maxPosition.x, info.maxPosition.y, info.maxSize.x, info.maxSize.y,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
    if ((w = Find(hwnd)) != nullptr) w->normalRect = normal;
    return wasVisible;
  }
  if (restore && (w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    // normalRect is read before the style changes, because the SetWindowPos below updates it once
    // the window is normal again.
    Rect normal = w->normalRect;
    const bool wasMinimized = w->style & WS_MINIMIZE;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    SetWindowPos(hwnd, HWND_TOP, normal.left, normal.top, normal.Width(), normal.Height(),
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
    if ((w = Find(hwnd)) == nullptr) return wasVisible;
    InvalidateWhole(*w, true, true, true);
    // Coming back from minimized is a size change even when the rectangle stayed the same.
    if (wasMinimized) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MakeLParam(w->client.Width(), w->client.Height()));
    return wasVisible;
  }
  // Commands whose state already holds also end up here, such as SW_MINIMIZE on a minimized
  // window. The z-order is left alone for children and non-activating shows; other windows are
  // brought to the top.
  std::uint32_t flags = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | noActivate;
  if (noActivate || !topLevel) flags |= SWP_NOZORDER;
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
  return wasVisible;
}

}  // namespace pf
