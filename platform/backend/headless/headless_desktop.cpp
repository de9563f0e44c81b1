/*
 * Runs the headless desktop's wait: each wait first runs one queued idle action, then defers to
 * the feeder if one is set, and otherwise moves the virtual clock to the deadline.
 */
#include "platform/backend/headless/headless_desktop.h"

namespace pf {

HeadlessDesktop::HeadlessDesktop(Size screen) : screen_(screen) {}

bool HeadlessDesktop::WaitForEvents(std::int64_t deadlineMs) {
  if (!idleActions_.empty()) {
    auto action = std::move(idleActions_.front());
    idleActions_.pop_front();
    action();
    return true;
  }
  if (feeder_) return feeder_(deadlineMs);
  if (deadlineMs < 0) return false;  // nothing can ever arrive
  // The signed 32-bit difference keeps the clock moving only forward, even when ticks wrap.
  if (static_cast<std::int32_t>(static_cast<std::uint32_t>(deadlineMs) - now_) > 0) {
    now_ = static_cast<std::uint32_t>(deadlineMs);
  }
  return true;
}

HeadlessDesktop& InstallHeadlessDesktop(Size screen) {
  auto desktop = std::make_unique<HeadlessDesktop>(screen);
  HeadlessDesktop& ref = *desktop;
  InstallDesktop(std::move(desktop));
  return ref;
}

}  // namespace pf
