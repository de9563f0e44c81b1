#pragma once
// A fresh headless desktop for each test, and a small window class whose procedure a test can script.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/color.h"
#include "platform/window.h"

namespace pf::testing {

// Messages a test window received, in order.
struct MessageLog {
  std::vector<std::pair<Hwnd, Message>> entries;
  void Add(Hwnd h, Message m) { entries.emplace_back(h, m); }
  std::vector<Message> For(Hwnd h) const {
    std::vector<Message> out;
    for (auto& [w, m] : entries)
      if (w == h) out.push_back(m);
    return out;
  }
  int Count(Hwnd h, Message m) const {
    int n = 0;
    for (auto& [w, msg] : entries) n += (w == h && msg == m);
    return n;
  }
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &InstallHeadlessDesktop({800, 600});
    driver_ = std::make_unique<UiDriver>(*desktop_);
    if (!IsClassRegistered("TestWindow")) {
      RegisterClass({"TestWindow", &DesktopTest::Proc, CS_DBLCLKS, Cursor::Arrow, COLOR_BTNFACE});
    }
    Handlers().clear();
    Log() = {};
  }
  void TearDown() override {
    // Handlers may hold the finished test's locals: none may run while the windows go.
    Handlers().clear();
    for (Hwnd h : GetTopLevelWindows()) DestroyWindow(h);
    PumpMessages();
    driver_.reset();
  }

  // A handler answers true and sets *result when it handles a message.
  using Handler = std::function<bool(Hwnd, Message, WParam, LParam, LResult*)>;
  static std::vector<std::pair<Hwnd, Handler>>& Handlers() {
    static std::vector<std::pair<Hwnd, Handler>> handlers;
    return handlers;
  }
  static MessageLog& Log() {
    static MessageLog log;
    return log;
  }
  static LResult Proc(Hwnd h, Message m, WParam w, LParam l) {
    Log().Add(h, m);
    auto handlers = Handlers();
    for (auto& [target, handler] : handlers) {
      LResult result = 0;
      if ((target == 0 || target == h) && handler(h, m, w, l, &result)) return result;
    }
    return DefWindowProc(h, m, w, l);
  }
  void On(Hwnd h, Handler handler) { Handlers().emplace_back(h, std::move(handler)); }

  Hwnd TopLevel(Rect r, std::uint32_t style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                std::uint32_t exStyle = 0, Hwnd owner = 0) {
    return CreateWindowEx(exStyle, "TestWindow", "Test", style, r.left, r.top, r.Width(), r.Height(), owner);
  }
  Hwnd Child(Hwnd parent, Rect r, std::uint32_t style = WS_CHILD | WS_VISIBLE, std::uintptr_t id = 0) {
    return CreateWindowEx(0, "TestWindow", "", style, r.left, r.top, r.Width(), r.Height(), parent, id);
  }

  HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<UiDriver> driver_;
};

}  // namespace pf::testing
