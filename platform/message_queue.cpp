// Sending, posting and fetching messages; timers; the creation hook; the clock.
#include <algorithm>
#include <stdexcept>

#include "platform/desktop.h"
#include "platform/readable_watch.h"
#include "platform/window_internal.h"

namespace pf {
namespace detail {
namespace {

std::unique_ptr<Desktop>& DesktopSlot() {
  static std::unique_ptr<Desktop> desktop;
  return desktop;
}

// Keeps destroyed window records alive while any handler may still be running for them.
struct DispatchScope {
  DispatchScope() { ++S().dispatchDepth; }
  ~DispatchScope() {
    --S().dispatchDepth;
    FreeGraveyardIfIdle();
  }
};

}  // namespace

bool FetchTimerMessage(Msg* msg) {
  State& s = S();
  if (s.timers.empty()) return false;
  const std::uint32_t now = GetTickCount();
  Timer* due = nullptr;
  for (Timer& t : s.timers) {
    if (static_cast<std::int32_t>(now - t.due) >= 0 && (!due || static_cast<std::int32_t>(t.due - due->due) < 0)) {
      due = &t;
    }
  }
  if (!due) return false;
  // Ticks missed meanwhile merge into this one.
  due->due = now + due->interval;
  *msg = Msg{due->hwnd, WM_TIMER, due->id, 0, now, s.cursor};
  return true;
}

std::int64_t NextTimerDue() {
  State& s = S();
  if (s.timers.empty()) return -1;
  const std::uint32_t now = GetTickCount();
  std::int64_t best = -1;
  for (const Timer& t : s.timers) {
    std::int64_t wait = std::max<std::int32_t>(0, static_cast<std::int32_t>(t.due - now));
    if (best < 0 || wait < best) best = wait;
  }
  return static_cast<std::int64_t>(now) + best;
}

void KillTimersOf(Hwnd hwnd) {
  std::erase_if(S().timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(S().posted, [hwnd](const Msg& m) { return m.hwnd == hwnd; });
}

LResult CallCbtHooks(int code, WParam wParam, LParam lParam) {
  // A copy: a hook may remove itself or others while it runs.
  auto hooks = S().cbtHooks;
  for (auto& [id, hook] : hooks) {
    if (LResult r = hook(code, wParam, lParam)) return r;
  }
  return 0;
}

}  // namespace detail

using namespace detail;

void InstallDesktop(std::unique_ptr<Desktop> desktop) { DesktopSlot() = std::move(desktop); }

Desktop& CurrentDesktop() {
  if (!DesktopSlot()) throw std::logic_error("No desktop is installed");
  return *DesktopSlot();
}

bool HasDesktop() { return DesktopSlot() != nullptr; }

std::uint32_t GetTickCount() { return HasDesktop() ? CurrentDesktop().Now() : 0; }

std::int64_t NextTimerTick() { return NextTimerDue(); }

void Sleep(std::uint32_t ms) {
  if (HasDesktop()) CurrentDesktop().Sleep(ms);
}

LResult CallWindowProc(const WndProc& proc, Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  if (!proc || !Find(hwnd)) return 0;
  DispatchScope scope;
  return proc(hwnd, msg, wParam, lParam);
}

LResult SendMessage(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  WndProc proc = w->proc;  // the window may replace or lose its procedure while this one runs
  // The scope outlives the send depth, so that the outermost send frees the records of windows its handlers
  // destroyed.
  DispatchScope scope;
  ++S().sendDepth;
  struct Leave {
    ~Leave() { --S().sendDepth; }
  } leave;
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

bool InSendMessage() { return S().sendDepth > 0; }

bool PostMessage(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  if (hwnd != 0 && !Find(hwnd)) return false;
  S().posted.push_back(Msg{hwnd, msg, wParam, lParam, GetTickCount(), S().cursor});
  return true;
}

void PostQuitMessage(int exitCode) {
  S().quitPosted = true;
  S().quitCode = exitCode;
}

WndProc SetWindowProc(Hwnd hwnd, WndProc proc) {
  WindowData* w = Find(hwnd);
  if (!w) return {};
  WndProc old = std::move(w->proc);
  w->proc = std::move(proc);
  return old;
}

WndProc GetWindowProc(Hwnd hwnd) {
  WindowData* w = Find(hwnd);
  return w ? w->proc : WndProc{};
}

// Posted messages first, then input, then painting, then timer ticks.
bool PeekMessage(Msg* msg, bool remove) {
  State& s = S();
  if (!s.posted.empty()) {
    *msg = s.posted.front();
    if (remove) s.posted.pop_front();
    return true;
  }
  if (s.quitPosted) {
    *msg = Msg{0, WM_QUIT, static_cast<WParam>(s.quitCode), 0, GetTickCount(), s.cursor};
    if (remove) s.quitPosted = false;
    return true;
  }
  if (!remove) {
    if (HasQueuedInput()) {
      *msg = Msg{0, WM_NULL, 0, 0, GetTickCount(), s.cursor};
      return true;
    }
    return false;
  }
  if (FetchInputMessage(msg)) return true;
  // Input handled just now may have posted messages of its own (the pointer leaving a window): they are ready.
  if (!s.posted.empty()) {
    *msg = s.posted.front();
    s.posted.pop_front();
    return true;
  }
  if (FindPaintWindow(msg)) return true;
  return FetchTimerMessage(msg);
}

bool GetMessage(Msg* msg) {
  for (;;) {
    if (PeekMessage(msg, true)) return msg->message != WM_QUIT;
    // What another process sent us is read between messages, never waited for.
    if (ServiceReadable()) continue;
    if (!HasDesktop() || !CurrentDesktop().WaitForEvents(NextTimerDue())) {
      *msg = Msg{0, WM_QUIT, 0, 0, GetTickCount(), S().cursor};
      return false;
    }
  }
}

LResult DispatchMessage(const Msg& msg) {
  if (msg.message == WM_NULL && msg.hwnd == 0) return 0;
  WindowData* w = Find(msg.hwnd);
  if (!w) return 0;
  const std::uint32_t paintCount = w->paintCount;
  LResult result = SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  if (msg.message == WM_PAINT) {
    // A window that answers WM_PAINT without painting is treated as painted, so it is not asked forever.
    if ((w = Find(msg.hwnd)) != nullptr && w->paintCount == paintCount) {
      w->updateRegion = Region();
      w->internalPaint = false;
      w->erasePending = false;
    }
  }
  return result;
}

void PumpMessages() {
  Msg msg;
  while (PeekMessage(&msg, true)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!IsDialogMessage(msg)) DispatchMessage(msg);
  }
}

std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t id, std::uint32_t intervalMs) {
  if (!Find(hwnd)) return 0;
  intervalMs = std::max<std::uint32_t>(intervalMs, 1);
  const std::uint32_t now = GetTickCount();
  for (Timer& t : S().timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = intervalMs;
      t.due = now + intervalMs;
      return id ? id : 1;
    }
  }
  S().timers.push_back(Timer{hwnd, id, intervalMs, now + intervalMs});
  return id ? id : 1;
}

std::size_t GetTimerCount() { return S().timers.size(); }

bool KillTimer(Hwnd hwnd, std::uintptr_t id) {
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  // A tick already waiting in the queue is dropped too.
  std::erase_if(S().posted, [&](const Msg& m) { return m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id; });
  return true;
}

int SetCbtHook(CbtHook hook) {
  int id = S().nextHookId++;
  S().cbtHooks.insert(S().cbtHooks.begin(), {id, std::move(hook)});
  return id;
}

bool RemoveCbtHook(int id) {
  return std::erase_if(S().cbtHooks, [id](const auto& entry) { return entry.first == id; }) > 0;
}

}  // namespace pf
