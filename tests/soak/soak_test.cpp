// The program kept at work on the headless desktop for a long while, as through a machinist's shift: thousands of
// calculations with typed and pasted numbers, the explanation window opened and closed, hundreds of skin reloads
// with the hue turned each time. After a warm-up its memory must not grow, and at the end no window, timer or
// bitmap may be left beyond what it held at rest before; the last result must be right.
//
// Memory is the resident size from /proc/self/statm and the bytes the heap has handed out and not had back. Under
// the sanitizers freed memory is held back on purpose for a while (to catch uses after a free), so the resident
// size there only grows until that reserve is full; the heap's own count of live bytes is what is held to the
// limit in both builds.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/calculation.h"
#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/bitmap.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "widget/controls.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORNAVEL_SOAK_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TORNAVEL_SOAK_SANITIZED 1
#endif
#ifdef TORNAVEL_SOAK_SANITIZED
// The sanitizer's allocator tells the bytes handed out and not freed (sanitizer/allocator_interface.h, which not
// every compiler installs).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace app {
namespace {

struct Memory {
  long long residentKb = 0;
  long long heapBytes = 0;
};

Memory Measure() {
  Memory m;
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  statm >> size >> resident;
  m.residentKb = resident * sysconf(_SC_PAGESIZE) / 1024;
#ifdef TORNAVEL_SOAK_SANITIZED
  m.heapBytes = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  m.heapBytes = static_cast<long long>(mallinfo2().uordblks);
#endif
  return m;
}

// What the platform holds: every window (hidden ones and children too), every timer, every bitmap.
struct Held {
  std::size_t windows = 0, timers = 0;
  long long bitmaps = 0;
  bool operator==(const Held&) const = default;
};

Held HeldNow() { return {pf::GetWindowCount(), pf::GetTimerCount(), pf::Bitmap::LiveCount()}; }

std::ostream& operator<<(std::ostream& out, const Held& h) {
  return out << h.windows << " windows, " << h.timers << " timers, " << h.bitmaps << " bitmaps";
}

class SoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1280, 800});
    pf::SetNumberFormat({".", ","});
    StartOptions options;
    options.exePath = "/usr/bin/tornavel";
    program_ = std::make_unique<Program>(options);
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    program_->MainForm().Show();
    driver_->Settle();
  }
  void TearDown() override {
    program_.reset();
    pf::PumpMessages();
  }

  wg::TControl& Control(const char* name) {
    return dynamic_cast<wg::TControl&>(*program_->MainForm().FindComponent(name));
  }
  void Click(wg::TControl& c) { driver_->Click(c.ClientToScreen({c.Width() / 2, c.Height() / 2})); }
  // Replaces a field's text as a user would: click into it, select everything, type or paste.
  void Type(const char* field, const std::string& text) {
    Click(Control(field));
    driver_->Key('A', {pf::VK_CONTROL});
    driver_->Type(text);
  }
  void Paste(const char* field, const std::string& text) {
    pf::SetClipboardText(text);
    Click(Control(field));
    driver_->Key('A', {pf::VK_CONTROL});
    driver_->Key('V', {pf::VK_CONTROL});
  }
  std::string Result() { return Control("sLabel1").GetText(); }

  // One cycle of work; every tenth one also opens and closes the explanation window, every twelfth reloads the
  // skin with its hue turned.
  void Cycle(int i) {
    const std::string feed = "0." + std::to_string(10 + i % 80);
    const std::string radius = std::to_string(1 + i % 4) + "." + std::to_string(i % 10);
    Type("edFeed", feed);
    Paste("edCornerRad", radius);
    Click(Control("sButton1"));
    // Each result is that of the numbers typed and pasted in this cycle.
    const std::string expected = CalculateRoughness(feed, radius, ".");
    if (Result() != expected) ADD_FAILURE() << "cycle " << i << ": " << Result() << " instead of " << expected;
    if (i % 10 == 0) {
      desktop_->WhenIdle([this] {
        if (pf::IsWindowVisible(program_->ExplanationForm().Handle())) ++explanationsShown_;
        pf::PostMessage(program_->ExplanationForm().Handle(), pf::WM_CLOSE, 0, 0);
      });
      Click(Control("sButton2"));
    }
    if (i % 12 == 6) {
      skin::TsSkinManager& manager = *program_->MainForm().SkinManager();
      manager.SetHueOffset((i * 37) % 360);  // a reload of the skin in the new hue, and a repaint
      if (!manager.SkinLoaded()) ADD_FAILURE() << "cycle " << i << ": the skin did not load again";
    }
    driver_->Settle();
  }

  int explanationsShown_ = 0;
  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<Program> program_;
  std::unique_ptr<pf::UiDriver> driver_;
};

TEST_F(SoakTest, ThousandsOfCyclesLeaveNothingBehindAndMemoryDoesNotGrow) {
  constexpr int kWarmUp = 200;
  constexpr int kCycles = 2400;  // with 240 explanation windows and 200 skin reloads
  for (int i = 0; i < kWarmUp; ++i) Cycle(i);
  const Held atRest = HeldNow();
  const Memory warm = Measure();
  for (int i = kWarmUp; i < kWarmUp + kCycles; ++i) Cycle(i);

  // The last result: the main window's own example.
  Type("edFeed", "0.07");
  Type("edCornerRad", "0.2");
  Click(Control("sButton1"));
  driver_->Settle();
  EXPECT_EQ(Result(), "3.0625 \u00B5m");
  EXPECT_EQ(program_->MainForm().SkinManager()->SkinName(), "Aluminium (internal)");
  EXPECT_EQ(explanationsShown_, (kWarmUp + kCycles) / 10);
  EXPECT_FALSE(pf::IsWindowVisible(program_->ExplanationForm().Handle()));

  const Held after = HeldNow();
  const Memory end = Measure();
  std::printf(
      "soak: %d cycles after %d to warm up; resident %lld KB -> %lld KB (%+lld KB), heap in use %lld KB -> "
      "%lld KB (%+lld KB); at rest %zu windows, %zu timers, %lld bitmaps\n",
      kCycles, kWarmUp, warm.residentKb, end.residentKb, end.residentKb - warm.residentKb, warm.heapBytes / 1024,
      end.heapBytes / 1024, (end.heapBytes - warm.heapBytes) / 1024, after.windows, after.timers, after.bitmaps);
  EXPECT_EQ(after, atRest);
  // A leak of a few hundred bytes a cycle would pass a megabyte over the run; the heap holds steady within that.
  EXPECT_LT(end.heapBytes - warm.heapBytes, 1 << 20);
#ifndef TORNAVEL_SOAK_SANITIZED
  EXPECT_LT(end.residentKb - warm.residentKb, 4096);
#endif
}

}  // namespace
}  // namespace app
