/*
 * Runs a callback at a fixed interval through a platform timer on a hidden pop-up window, which is
 * made on the first enable. The window's user data holds the object's address, so the static
 * window procedure finds its object on each tick. Disabling kills the timer but keeps the window
 * for the next enable.
 */
#include "skin/manage/interval_timer.h"

#include "platform/window.h"
#include "platform/window_styles.h"

namespace skin {
namespace {

constexpr const char* kClassName = "TacIntervalTimer";
constexpr std::uintptr_t kTimerId = 1;

}  // namespace

IntervalTimer::IntervalTimer(std::uint32_t intervalMs, std::function<void()> onTick)
    : intervalMs_(intervalMs), onTick_(std::move(onTick)) {}

IntervalTimer::~IntervalTimer() {
  if (window_) {
    // Clearing the user data first means a timer message that still arrives finds no object and
    // calls nothing.
    pf::SetUserData(window_, 0);
    pf::DestroyWindow(window_);
  }
}

void IntervalTimer::SetEnabled(bool on) {
  if (on && !window_) {
    pf::RegisterClass({kClassName, &IntervalTimer::WindowProcedure, 0, pf::Cursor::Arrow, -1});
    window_ = pf::CreateWindowEx(pf::WS_EX_TOOLWINDOW, kClassName, "", pf::WS_POPUP, 0, 0, 0, 0, 0);
    pf::SetUserData(window_, reinterpret_cast<std::intptr_t>(this));
  }
  // When the window could not be made, the timer stays disabled.
  enabled_ = on && window_;
  if (!window_) return;
  if (enabled_) {
    pf::SetTimer(window_, kTimerId, intervalMs_);
  } else {
    pf::KillTimer(window_, kTimerId);
  }
}

pf::LResult IntervalTimer::WindowProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  if (msg == pf::WM_TIMER && wParam == kTimerId) {
    auto* self = reinterpret_cast<IntervalTimer*>(pf::GetUserData(hwnd));
    if (self && self->enabled_ && self->onTick_) self->onTick_();
    return 0;
  }
  return pf::DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skin
