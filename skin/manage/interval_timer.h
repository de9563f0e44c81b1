#pragma once
// A platform timer for a component that has no window of its own: it ticks on a hidden window it makes when it
// is first enabled, on the program's one clock, like every other timer.
#include <cstdint>
#include <functional>

#include "platform/messages.h"

namespace skin {

class IntervalTimer {
 public:
  IntervalTimer(std::uint32_t intervalMs, std::function<void()> onTick);
  ~IntervalTimer();
  IntervalTimer(const IntervalTimer&) = delete;
  IntervalTimer& operator=(const IntervalTimer&) = delete;

  bool Enabled() const { return enabled_; }
  // A running timer that is enabled again starts its interval anew.
  void SetEnabled(bool on);
  std::uint32_t Interval() const { return intervalMs_; }

 private:
  static pf::LResult WindowProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam);
  std::uint32_t intervalMs_;
  std::function<void()> onTick_;
  pf::Hwnd window_ = 0;
  bool enabled_ = false;
};

}  // namespace skin
