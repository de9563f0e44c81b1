// Steps:
//   click NAME | press NAME | release NAME | move NAME      a control (Form1.sButton1), at its centre
//   click-at FORM X Y | rclick-at | press-at | release-at | move-at   a point in the window's coordinates
//   type TEXT          key KEY (Tab, Shift+Tab, Enter, Space, Escape, Backspace, Delete, Left, Right, Home, End,
//                      Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Shift+Insert, Alt+F4, ...)
//   clip TEXT          settings DECIMAL THOUSANDS        wait MS
//   print NAME         expect NAME TEXT                  focus
//   box                expect-box TEXT                   ok
//   pixel FORM X Y     expect-pixel FORM X Y #RRGGBB     shot FILE
//   shot-window FORM FILE   the window alone, as a PNG (transparent where its shape cuts it)
//   where NAME         prints "NAME X Y": the control's centre in its window's coordinates
//   cursor             prints the pointer's shape (Arrow, Hand, IBeam, ...)   expect-cursor SHAPE
//   opened             prints every web address opened so far, one per line
//   scroll NAME        prints "NAME: POS", the control's vertical scroll position    expect-scroll NAME POS
//   selection NAME     prints "NAME: START END", an edit's selection (the caret at END)
//   where-part NAME PART    prints "NAME PART X Y W H": the middle of a part of the control's skinned scroll bar
//                      (up, down, page-up, page-down, thumb; left, right, page-left, page-right, thumb-h) in its
//                      window's coordinates, and the part's width and height
//   wheel NAME DELTA   the mouse wheel turned over the control by DELTA (120 a notch away from the user)
//   press-part | move-part | release-part NAME PART [DX DY]   the mouse at the part's middle, moved by DX DY
//   pixel-part NAME PART    prints the colour the screen shows at the part's middle
//   press-at FORM X Y middle | release-at FORM X Y middle    another button than the left one (left, right, middle)
//   hold KEY | let-go KEY   a key (Shift, Ctrl, Alt) kept down across the following steps, and let go
//   double-click-at FORM X Y     two quick clicks
//   menu               prints the open pop-up menu's items ("Move, -, Close"), without their keys and shortcuts
//   expect-menu ITEMS  the same, compared       dismiss    closes the open pop-up menu as Escape does
//   expect-shown FORM yes|no     whether the window is on the screen
//   window FORM        prints "FORM X Y W H": the window's place on the screen and its size
//   expect-providers FORM N      how many frame providers the window has
//   hit FORM X Y       prints what the window answers the mouse there: client, caption, close, border, ...
//   expect-hit FORM X Y WHAT
//   expect-ended       fails when reached: the program should have ended before this step
//   animation show|hide|skin-change MS fading|zoom   the skin manager's time and mode for that window animation
//   hue DEGREES        the skin manager's hue offset (the skin is tinted again)
//   expect-pictures N OPACITY [L T R B]   N pictures were put on animation windows since the last such step, the
//                      last at OPACITY, its image drawn into the rectangle L T R B of the window
//   animation minimize MS fading|zoom   the minimize and restore animation's time; animation NAME off: none
//   composition on|off     desktop composition (the minimize animation plays its pictures only with it)
//   work-area L T R B | work-area usual   the part of the screen panels leave free (a panel along the rest)
//   minimize FORM | restore FORM   the system command, as the window manager or the system menu gives it
//   expect-iconic FORM yes|no   whether the window is minimized        expect-active FORM   the active window
//   expect-opacity FORM N  the window's own constant opacity (255 when it is not layered)
//   expect-min-pictures N OPACITY [L T R B]   N minimize or restore steps were shown since the last such step,
//                      the last at OPACITY and drawn into L T R B on the screen
//   count-windows      remembers how many windows exist    expect-same-windows   fails when that number changed
//   extended-borders on|off      the skin manager's extended borders (the skin's frame and shadow on a window of
//                      their own behind each form)
//   border-window FORM prints "FORM X Y W H" for the window's border window, or "FORM none"
// Blank lines and lines starting with "#" are skipped.
#include "app/script_runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/desktop.h"
#include "platform/edit.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/png_file.h"
#include "platform/screen.h"
#include "platform/scroll_bar.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "skin/controls/scroll_geometry.h"
#include "skin/controls/scroll_window.h"
#include "skin/frame/min_animation.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"
#include "widget/stdctrls.h"

namespace app {
namespace {

struct StepError {
  std::string message;
};

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The words of a step: the command, then the rest split as the command needs.
std::pair<std::string, std::string> SplitCommand(const std::string& line) {
  std::size_t space = line.find(' ');
  if (space == std::string::npos) return {line, ""};
  return {line.substr(0, space), Trim(line.substr(space + 1))};
}

const std::map<std::string, int, std::less<>>& KeyNames() {
  static const std::map<std::string, int, std::less<>> names = {
      {"Tab", pf::VK_TAB},        {"Enter", pf::VK_RETURN},  {"Space", pf::VK_SPACE},   {"Escape", pf::VK_ESCAPE},
      {"Backspace", pf::VK_BACK}, {"Delete", pf::VK_DELETE}, {"Insert", pf::VK_INSERT}, {"Left", pf::VK_LEFT},
      {"Right", pf::VK_RIGHT},    {"Up", pf::VK_UP},         {"Down", pf::VK_DOWN},     {"Home", pf::VK_HOME},
      {"End", pf::VK_END},        {"PageUp", pf::VK_PRIOR},  {"PageDown", pf::VK_NEXT}, {"F1", pf::VK_F1},
      {"F4", pf::VK_F4},          {"F10", pf::VK_F10}};
  return names;
}

class ScriptRunner {
 public:
  ScriptRunner(Program& program, std::ostream& out, std::ostream& err) : program_(program), out_(out), err_(err) {
    skin::SetPictureObserver([this](pf::Hwnd, const skin::AnimationPicture& picture) { pictures_.push_back(picture); });
    skin::SetMinimizeStepObserver([this](const skin::MinimizeStepPicture& step) { minPictures_.push_back(step); });
  }
  ~ScriptRunner() {
    skin::SetPictureObserver(nullptr);
    skin::SetMinimizeStepObserver(nullptr);
  }
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  int Run(const std::string& script) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
    auto& desktop = static_cast<pf::HeadlessDesktop&>(pf::CurrentDesktop());
    desktop.SetIdleFeeder([this, &desktop](std::int64_t deadline) { return Feed(desktop, deadline); });
    program_.MainForm().Show();
    // The program runs as it always does; whenever it waits with nothing to do, the next step runs.
    program_.Application().Run();
    // Modal windows still open when the script ends close as cancelled.
    while (pf::GetMessage(&lastMessage_)) pf::DispatchMessage(lastMessage_);
    desktop.SetIdleFeeder(nullptr);
    return exitCode_;
  }

 private:
  bool Feed(pf::HeadlessDesktop& desktop, std::int64_t deadline) {
    if (finished_) return false;
    if (waitUntil_) {
      // Time passes timer period by timer period, messages handled between.
      const std::uint32_t now = desktop.Now();
      if (static_cast<std::int32_t>(*waitUntil_ - now) > 0) {
        std::uint32_t next = *waitUntil_;
        if (deadline >= 0 && static_cast<std::int32_t>(static_cast<std::uint32_t>(deadline) - next) < 0) {
          next = static_cast<std::uint32_t>(deadline);
        }
        desktop.AdvanceTo(next);
        return true;
      }
      waitUntil_.reset();
    }
    while (next_ < lines_.size()) {
      const std::size_t index = next_++;
      std::string line = Trim(lines_[index]);
      if (line.empty() || line[0] == '#') continue;
      try {
        Execute(line);
      } catch (const StepError& e) {
        err_ << "line " << index + 1 << ": " << e.message << "\n";
        exitCode_ = 1;
        Finish();
        return false;
      }
      return true;
    }
    Finish();
    return false;
  }

  void Finish() {
    finished_ = true;
    program_.Application().Terminate();
  }

  wg::TCustomForm* FormNamed(const std::string& name) {
    if (program_.MainForm().Name() == name) return &program_.MainForm();
    if (program_.ExplanationForm().Name() == name) return &program_.ExplanationForm();
    throw StepError{"no window named " + name};
  }

  wg::TControl* ControlNamed(const std::string& name) {
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) throw StepError{"a control is named FORM.NAME, not " + name};
    wg::TCustomForm* form = FormNamed(name.substr(0, dot));
    auto* control = dynamic_cast<wg::TControl*>(form->FindComponent(name.substr(dot + 1)));
    if (!control) throw StepError{"no control named " + name};
    return control;
  }

  static pf::Point Centre(wg::TControl& control) {
    return control.ClientToScreen({control.Width() / 2, control.Height() / 2});
  }

  pf::Point WindowPoint(const std::string& args) {
    std::istringstream in(args);
    std::string form;
    int x, y;
    if (!(in >> form >> x >> y)) throw StepError{"FORM X Y was expected"};
    pf::Rect r = pf::GetWindowRect(FormNamed(form)->Handle());
    return {r.left + x, r.top + y};
  }

  // The button named after "FORM X Y", left when none is.
  static pf::MouseButton ButtonNamed(const std::string& args) {
    std::istringstream in(args);
    std::string form, x, y, button;
    in >> form >> x >> y >> button;
    if (button.empty() || button == "left") return pf::MouseButton::Left;
    if (button == "right") return pf::MouseButton::Right;
    if (button == "middle") return pf::MouseButton::Middle;
    throw StepError{"unknown mouse button " + button};
  }

  static int ModifierNamed(const std::string& name) {
    if (name == "Shift") return pf::VK_SHIFT;
    if (name == "Ctrl") return pf::VK_CONTROL;
    if (name == "Alt") return pf::VK_MENU;
    throw StepError{"hold takes Shift, Ctrl or Alt, not " + name};
  }

  static std::string HitName(pf::LResult hit) {
    switch (hit) {
      case pf::HTNOWHERE: return "nowhere";
      case pf::HTCLIENT: return "client";
      case pf::HTCAPTION: return "caption";
      case pf::HTSYSMENU: return "icon";
      case pf::HTMINBUTTON: return "minimize";
      case pf::HTMAXBUTTON: return "maximize";
      case pf::HTCLOSE: return "close";
      case pf::HTHELP: return "help";
      case pf::HTBORDER: return "border";
      default: return hit >= pf::HTLEFT && hit <= pf::HTBOTTOMRIGHT ? "sizing-border" : std::to_string(hit);
    }
  }

  std::string HitAt(const std::string& args) {
    std::istringstream in(args);
    std::string form;
    in >> form;
    const pf::Point p = WindowPoint(args);
    return HitName(pf::SendMessage(FormNamed(form)->Handle(), pf::WM_NCHITTEST, 0, pf::PointToLParam(p)));
  }

  static pf::Hwnd OpenMenu() {
    for (pf::Hwnd h : pf::GetTopLevelWindows()) {
      if (pf::IsWindowVisible(h) && pf::PopupMenuOf(h)) return h;
    }
    throw StepError{"no menu is open"};
  }

  static std::string MenuText(pf::Hwnd popup) {
    std::string text;
    for (const pf::MenuItem& item : pf::PopupMenuOf(popup)->Items()) {
      if (!text.empty()) text += ", ";
      if (item.separator) {
        text += "-";
        continue;
      }
      for (char c : item.caption.substr(0, item.caption.find('\t'))) {
        if (c != '&') text += c;
      }
    }
    return text;
  }

  static void Mouse(pf::InputEvent::Kind kind, pf::Point p, pf::MouseButton button = pf::MouseButton::Left) {
    pf::InputEvent e;
    e.kind = pf::InputEvent::Kind::MouseMove;
    e.screen = p;
    pf::QueueInput(e);
    if (kind == pf::InputEvent::Kind::MouseMove) return;
    e.kind = kind;
    e.button = button;
    pf::QueueInput(e);
  }

  static void Key(int vk, bool down) {
    pf::InputEvent e;
    e.kind = down ? pf::InputEvent::Kind::KeyDown : pf::InputEvent::Kind::KeyUp;
    e.virtualKey = vk;
    pf::QueueInput(e);
  }

  void PressKey(const std::string& keys) {
    std::vector<int> modifiers;
    std::string rest = keys;
    for (;;) {
      std::size_t plus = rest.find('+');
      if (plus == std::string::npos || plus == 0) break;
      std::string mod = rest.substr(0, plus);
      if (mod == "Ctrl") modifiers.push_back(pf::VK_CONTROL);
      else if (mod == "Shift") modifiers.push_back(pf::VK_SHIFT);
      else if (mod == "Alt") modifiers.push_back(pf::VK_MENU);
      else throw StepError{"unknown key " + keys};
      rest = rest.substr(plus + 1);
    }
    int vk;
    if (auto it = KeyNames().find(rest); it != KeyNames().end()) vk = it->second;
    else if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) vk = std::toupper(rest[0]);
    else throw StepError{"unknown key " + keys};
    for (int m : modifiers) Key(m, true);
    Key(vk, true);
    Key(vk, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) Key(*it, false);
    // A printable key types its character too, as a keyboard does.
    if (modifiers.empty() && vk == pf::VK_SPACE) {
      pf::InputEvent e;
      e.kind = pf::InputEvent::Kind::Text;
      e.text = " ";
      pf::QueueInput(e);
    }
  }

  std::string TextOf(wg::TControl& control) { return control.GetText(); }

  std::string FocusName() {
    wg::TWinControl* focused = wg::TWinControl::FromHandle(pf::GetFocus());
    if (!focused) return "(none)";
    wg::TWinControl* form = focused->ParentForm();
    if (form == focused) return form->Name();
    return (form ? form->Name() + "." : std::string()) + focused->Name();
  }

  std::string PixelAt(const std::string& args) {
    pf::Point p = WindowPoint(args);
    auto screen = pf::ComposeScreen();
    if (!screen->Bounds().Contains(p)) throw StepError{"the point is off the screen"};
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", screen->Row(p.y)[p.x] & 0xFFFFFF);
    return text;
  }

  pf::Hwnd Box() {
    pf::Hwnd box = pf::FindMessageBox();
    if (!box) throw StepError{"no message box is showing"};
    return box;
  }

  std::string BoxText(pf::Hwnd box) { return pf::GetWindowText(box) + " | " + pf::MessageBoxText(box); }

  // The middle of a part of a control's skinned scroll bar, on the screen, moved by the offset after the part's
  // name.
  pf::Point PartPoint(const std::string& args, std::string* name = nullptr, std::string* partName = nullptr,
                      pf::Size* size = nullptr) {
    std::istringstream in(args);
    std::string control, part;
    int dx = 0, dy = 0;
    if (!(in >> control >> part)) throw StepError{"NAME PART was expected"};
    in >> dx >> dy;
    static const std::map<std::string, std::pair<bool, int>, std::less<>> parts = {
        {"up", {true, skin::spArrowBefore}},        {"down", {true, skin::spArrowAfter}},
        {"page-up", {true, skin::spPageBefore}},    {"page-down", {true, skin::spPageAfter}},
        {"thumb", {true, skin::spThumb}},           {"left", {false, skin::spArrowBefore}},
        {"right", {false, skin::spArrowAfter}},     {"page-left", {false, skin::spPageBefore}},
        {"page-right", {false, skin::spPageAfter}}, {"thumb-h", {false, skin::spThumb}}};
    const auto it = parts.find(part);
    if (it == parts.end()) throw StepError{"no scroll bar part named " + part};
    auto* windowed = dynamic_cast<wg::TWinControl*>(ControlNamed(control));
    if (!windowed || !windowed->HandleAllocated()) throw StepError{control + " has no window"};
    const pf::Rect r = skin::ScrollPartRect(windowed->WindowHandle(), it->second.first, it->second.second);
    if (r.IsEmpty()) throw StepError{control + " shows no " + part + " of a skinned scroll bar"};
    const pf::Rect window = pf::GetWindowRect(windowed->WindowHandle());
    if (name) *name = control;
    if (partName) *partName = part;
    if (size) *size = r.GetSize();
    return {window.left + (r.left + r.right) / 2 + dx, window.top + (r.top + r.bottom) / 2 + dy};
  }

  int ScrollPosition(const std::string& name) {
    auto* windowed = dynamic_cast<wg::TWinControl*>(ControlNamed(name));
    pf::ScrollInfo info;
    info.mask = pf::SIF_POS;
    if (!windowed || !pf::GetScrollInfo(windowed->WindowHandle(), pf::SB_VERT, &info)) {
      throw StepError{name + " has no vertical scroll bar"};
    }
    return info.pos;
  }

  static std::string CursorName() {
    static const char* const names[] = {"Arrow",    "IBeam",  "Wait",   "Cross",   "Hand", "SizeNWSE",
                                        "SizeNESW", "SizeWE", "SizeNS", "SizeAll", "No"};
    const auto shape = static_cast<std::size_t>(pf::GetCurrentCursor());
    return shape < std::size(names) ? names[shape] : "?";
  }

  void Execute(const std::string& line) {
    auto [command, args] = SplitCommand(line);
    if (command == "click" || command == "press" || command == "release" || command == "move") {
      pf::Point p = Centre(*ControlNamed(args));
      if (command != "release")
        Mouse(command == "move" ? pf::InputEvent::Kind::MouseMove : pf::InputEvent::Kind::MouseDown, p);
      if (command == "click" || command == "release") Mouse(pf::InputEvent::Kind::MouseUp, p);
    } else if (command == "click-at" || command == "rclick-at" || command == "press-at" || command == "release-at" ||
               command == "move-at") {
      pf::Point p = WindowPoint(args);
      const auto button = command == "rclick-at" ? pf::MouseButton::Right : ButtonNamed(args);
      if (command == "move-at") {
        Mouse(pf::InputEvent::Kind::MouseMove, p);
      } else {
        if (command != "release-at") Mouse(pf::InputEvent::Kind::MouseDown, p, button);
        if (command != "press-at") Mouse(pf::InputEvent::Kind::MouseUp, p, button);
      }
    } else if (command == "press-part" || command == "move-part" || command == "release-part") {
      const pf::Point p = PartPoint(args);
      if (command == "press-part") Mouse(pf::InputEvent::Kind::MouseDown, p);
      else if (command == "release-part") Mouse(pf::InputEvent::Kind::MouseUp, p);
      else Mouse(pf::InputEvent::Kind::MouseMove, p);
    } else if (command == "double-click-at") {
      const pf::Point p = WindowPoint(args);
      for (int i = 0; i < 2; ++i) {
        Mouse(pf::InputEvent::Kind::MouseDown, p);
        Mouse(pf::InputEvent::Kind::MouseUp, p);
      }
    } else if (command == "hold" || command == "let-go") {
      Key(ModifierNamed(args), command == "hold");
    } else if (command == "menu") {
      out_ << MenuText(OpenMenu()) << "\n";
    } else if (command == "expect-menu") {
      const std::string actual = MenuText(OpenMenu());
      if (actual != args) throw StepError{"the menu shows \"" + actual + "\", not \"" + args + "\""};
    } else if (command == "dismiss") {
      OpenMenu();
      Key(pf::VK_ESCAPE, true);
      Key(pf::VK_ESCAPE, false);
    } else if (command == "expect-shown") {
      auto [form, expected] = SplitCommand(args);
      const wg::TCustomForm* window = FormNamed(form);
      const bool shown = window->HandleAllocated() && pf::IsWindowVisible(window->WindowHandle());
      if ((shown ? "yes" : "no") != expected) throw StepError{form + (shown ? " is shown" : " is not shown")};
    } else if (command == "window") {
      const pf::Rect r = pf::GetWindowRect(FormNamed(args)->Handle());
      out_ << args << " " << r.left << " " << r.top << " " << r.Width() << " " << r.Height() << "\n";
    } else if (command == "expect-providers") {
      auto [form, expected] = SplitCommand(args);
      const wg::TCustomForm* window = FormNamed(form);
      int providers = 0;
      for (int i = 0; i < window->ComponentCount(); ++i) {
        if (dynamic_cast<skin::TsSkinProvider*>(window->Components(i))) ++providers;
      }
      if (std::to_string(providers) != expected) {
        throw StepError{form + " has " + std::to_string(providers) + " frame providers, not " + expected};
      }
    } else if (command == "hit") {
      out_ << HitAt(args) << "\n";
    } else if (command == "expect-hit") {
      std::istringstream in(args);
      std::string form, x, y, expected;
      in >> form >> x >> y >> expected;
      const std::string actual = HitAt(form + " " + x + " " + y);
      if (actual != expected) throw StepError{"the window answers " + actual + " there, not " + expected};
    } else if (command == "expect-ended") {
      throw StepError{"the program is still running"};
    } else if (command == "where-part") {
      std::string name, part;
      pf::Size size;
      const pf::Point p = PartPoint(args, &name, &part, &size);
      const pf::Rect window = pf::GetWindowRect(ControlNamed(name)->ParentForm()->Handle());
      out_ << name << " " << part << " " << p.x - window.left << " " << p.y - window.top << " " << size.cx << " "
           << size.cy << "\n";
    } else if (command == "wheel") {
      auto [name, delta] = SplitCommand(args);
      pf::InputEvent e;
      e.kind = pf::InputEvent::Kind::Wheel;
      e.screen = Centre(*ControlNamed(name));
      e.wheelDelta = std::atoi(delta.c_str());
      pf::QueueInput(e);
    } else if (command == "pixel-part") {
      const pf::Point p = PartPoint(args);
      auto screen = pf::ComposeScreen();
      if (!screen->Bounds().Contains(p)) throw StepError{"the part is off the screen"};
      char text[8];
      std::snprintf(text, sizeof text, "#%06X", screen->Row(p.y)[p.x] & 0xFFFFFF);
      out_ << text << "\n";
    } else if (command == "scroll") {
      out_ << args << ": " << ScrollPosition(args) << "\n";
    } else if (command == "expect-scroll") {
      auto [name, expected] = SplitCommand(args);
      const int actual = ScrollPosition(name);
      if (std::to_string(actual) != expected) {
        throw StepError{name + " is scrolled to " + std::to_string(actual) + ", not " + expected};
      }
    } else if (command == "selection") {
      auto* windowed = dynamic_cast<wg::TWinControl*>(ControlNamed(args));
      std::uint32_t start = 0, end = 0;
      if (!windowed || !windowed->HandleAllocated()) throw StepError{args + " has no window"};
      pf::SendMessage(windowed->WindowHandle(), pf::EM_GETSEL, reinterpret_cast<pf::WParam>(&start),
                      pf::ToLParam(&end));
      out_ << args << ": " << start << " " << end << "\n";
    } else if (command == "type") {
      pf::InputEvent e;
      e.kind = pf::InputEvent::Kind::Text;
      e.text = args;
      pf::QueueInput(e);
    } else if (command == "key") {
      PressKey(args);
    } else if (command == "clip") {
      pf::SetClipboardText(args);
    } else if (command == "settings") {
      std::istringstream in(args);
      pf::NumberFormat format;
      if (!(in >> format.decimalSeparator >> format.thousandSeparator)) {
        throw StepError{"settings DECIMAL THOUSANDS was expected"};
      }
      pf::SetNumberFormat(format);
    } else if (command == "wait") {
      int ms = std::atoi(args.c_str());
      if (ms < 0) throw StepError{"wait takes milliseconds"};
      waitUntil_ = pf::GetTickCount() + static_cast<std::uint32_t>(ms);
    } else if (command == "print") {
      out_ << args << ": " << TextOf(*ControlNamed(args)) << "\n";
    } else if (command == "expect") {
      auto [name, expected] = SplitCommand(args);
      std::string actual = TextOf(*ControlNamed(name));
      if (actual != expected) throw StepError{name + " shows \"" + actual + "\", not \"" + expected + "\""};
    } else if (command == "focus") {
      out_ << FocusName() << "\n";
    } else if (command == "box") {
      out_ << BoxText(Box()) << "\n";
    } else if (command == "expect-box") {
      std::string actual = BoxText(Box());
      if (actual != args) throw StepError{"the message box shows \"" + actual + "\", not \"" + args + "\""};
    } else if (command == "ok") {
      pf::Hwnd box = Box();
      pf::PostMessage(box, pf::WM_COMMAND, pf::IDOK, 0);
    } else if (command == "pixel") {
      out_ << PixelAt(args) << "\n";
    } else if (command == "expect-pixel") {
      std::istringstream in(args);
      std::string form, x, y, colour;
      in >> form >> x >> y >> colour;
      std::string actual = PixelAt(form + " " + x + " " + y);
      if (actual != colour) throw StepError{"the pixel is " + actual + ", not " + colour};
    } else if (command == "shot-window") {
      auto [form, file] = SplitCommand(args);
      auto image = pf::CaptureWindow(FormNamed(form)->Handle());
      // What the window's shape cuts away stays transparent in the picture.
      if (!image) throw StepError{"cannot capture " + form};
      if (const std::string error = pf::SavePngFile(*image, file, true); !error.empty()) throw StepError{error};
    } else if (command == "where") {
      wg::TControl* control = ControlNamed(args);
      pf::Point centre = Centre(*control);
      pf::Rect window = pf::GetWindowRect(control->ParentForm()->Handle());
      out_ << args << " " << centre.x - window.left << " " << centre.y - window.top << "\n";
    } else if (command == "cursor") {
      out_ << CursorName() << "\n";
    } else if (command == "expect-cursor") {
      if (CursorName() != args) throw StepError{"the pointer is " + CursorName() + ", not " + args};
    } else if (command == "opened") {
      for (const std::string& url : static_cast<pf::HeadlessDesktop&>(pf::CurrentDesktop()).OpenedUrls()) {
        out_ << url << "\n";
      }
    } else if (command == "animation") {
      SetAnimation(args);
    } else if (command == "hue") {
      Manager().SetHueOffset(std::atoi(args.c_str()));
    } else if (command == "extended-borders") {
      if (args != "on" && args != "off") throw StepError{"extended-borders takes on or off"};
      Manager().SetExtendedBorders(args == "on");
    } else if (command == "border-window") {
      out_ << args << " " << BorderWindowText(args) << "\n";
    } else if (command == "expect-pictures") {
      ExpectPictures(args);
    } else if (command == "count-windows") {
      windowCount_ = pf::GetWindowCount();
    } else if (command == "expect-same-windows") {
      if (pf::GetWindowCount() != windowCount_) {
        throw StepError{std::to_string(pf::GetWindowCount()) + " windows, not " + std::to_string(windowCount_)};
      }
    } else if (command == "composition") {
      if (args != "on" && args != "off") throw StepError{"composition on|off was expected"};
      Desktop().SetComposition(args == "on");
    } else if (command == "work-area") {
      SetWorkArea(args);
    } else if (command == "minimize" || command == "restore") {
      // As the window manager or the system menu gives it: a system command posted to the window.
      pf::PostMessage(FormNamed(args)->Handle(), pf::WM_SYSCOMMAND,
                      command == "minimize" ? pf::SC_MINIMIZE : pf::SC_RESTORE, 0);
    } else if (command == "expect-iconic") {
      auto [form, expected] = SplitCommand(args);
      const wg::TCustomForm* window = FormNamed(form);
      const bool iconic = window->HandleAllocated() && pf::IsIconic(window->WindowHandle());
      if ((iconic ? "yes" : "no") != expected) throw StepError{form + (iconic ? " is minimized" : " is not minimized")};
    } else if (command == "expect-active") {
      const wg::TCustomForm* form = FormNamed(args);
      if (!form->HandleAllocated() || pf::GetActiveWindow() != form->WindowHandle()) {
        throw StepError{args + " is not the active window"};
      }
    } else if (command == "expect-opacity") {
      auto [form, expected] = SplitCommand(args);
      const int opacity = OpacityOf(FormNamed(form)->Handle());
      if (std::to_string(opacity) != expected) {
        throw StepError{form + " is at opacity " + std::to_string(opacity) + ", not " + expected};
      }
    } else if (command == "expect-min-pictures") {
      ExpectMinimizePictures(args);
    } else if (command == "shot") {
      auto screen = pf::ComposeScreen();
      if (const std::string error = pf::SavePngFile(*screen, args, false); !error.empty()) throw StepError{error};
    } else {
      throw StepError{"unknown step \"" + command + "\""};
    }
  }

  std::string BorderWindowText(const std::string& form) {
    wg::TCustomForm* f = FormNamed(form);
    const pf::LResult answer = f->Perform(skin::SKM_COMMAND, skin::SkinCommandWParam(skin::SKC_GET_PROVIDER));
    const auto* provider = reinterpret_cast<skin::TsSkinProvider*>(answer);
    if (!provider || !provider->BorderForm() || !provider->BorderForm()->Handle()) return "none";
    const pf::Rect r = pf::GetWindowRect(provider->BorderForm()->Handle());
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.Width()) + " " +
           std::to_string(r.Height());
  }

  skin::TsSkinManager& Manager() {
    skin::TsSkinManager* manager = program_.MainForm().SkinManager();
    if (!manager) throw StepError{"the program has no skin manager"};
    return *manager;
  }

  void SetAnimation(const std::string& args) {
    std::istringstream in(args);
    std::string which, time, mode;
    in >> which >> time >> mode;
    skin::TacAnimEffects& effects = Manager().AnimEffects();
    skin::TacFormAnimation* setting = which == "show"          ? &effects.FormShow
                                      : which == "hide"        ? &effects.FormHide
                                      : which == "skin-change" ? &effects.SkinChanging
                                      : which == "minimize"    ? &effects.Minimizing
                                                               : nullptr;
    if (!setting) throw StepError{"no animation \"" + which + "\""};
    if (time == "off") {
      setting->Active = false;
      return;
    }
    const int ms = time.empty() || time.find_first_not_of("0123456789") != std::string::npos || time.size() > 5
                       ? -1
                       : std::atoi(time.c_str());
    if (ms < 0 || ms > 65535 || (mode != "fading" && mode != "zoom")) {
      throw StepError{"animation show|hide|skin-change|minimize MS fading|zoom, or animation NAME off, was expected"};
    }
    *setting = {true, static_cast<std::uint16_t>(ms),
                mode == "zoom" ? skin::TacAnimType::atAero : skin::TacAnimType::atFading};
  }

  static pf::HeadlessDesktop& Desktop() { return static_cast<pf::HeadlessDesktop&>(pf::CurrentDesktop()); }

  void SetWorkArea(const std::string& args) {
    if (args == "usual") {
      Desktop().SetWorkArea(std::nullopt);
      return;
    }
    std::istringstream in(args);
    pf::Rect area;
    if (!(in >> area.left >> area.top >> area.right >> area.bottom) || area.IsEmpty()) {
      throw StepError{"work-area L T R B or work-area usual was expected"};
    }
    Desktop().SetWorkArea(area);
  }

  // The window's constant opacity: 255 when it is not layered.
  static int OpacityOf(pf::Hwnd hwnd) {
    std::uint8_t alpha = 255;
    std::uint32_t key = 0, flags = 0;
    if (!(pf::GetExStyle(hwnd) & pf::WS_EX_LAYERED)) return 255;
    if (!pf::GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags) || !(flags & pf::LWA_ALPHA)) return 255;
    return alpha;
  }

  void ExpectMinimizePictures(const std::string& args) {
    std::istringstream in(args);
    std::size_t count = 0;
    int opacity = -1;
    if (!(in >> count >> opacity)) throw StepError{"expect-min-pictures N OPACITY [L T R B] was expected"};
    std::vector<skin::MinimizeStepPicture> seen = std::move(minPictures_);
    minPictures_.clear();
    if (seen.size() != count) {
      throw StepError{std::to_string(seen.size()) + " minimize pictures, not " + std::to_string(count)};
    }
    if (!seen.empty())
      ExpectLastPicture(in, seen.back().opacity, opacity, seen.back().screenRect, "is on the screen at");
  }

  // The last picture's opacity as expected, and its rectangle when the step gives one.
  static void ExpectLastPicture(std::istringstream& in, int lastOpacity, int opacity, const pf::Rect& lastRect,
                                const char* placed) {
    if (lastOpacity != opacity) {
      throw StepError{"the last picture is at opacity " + std::to_string(lastOpacity) + ", not " +
                      std::to_string(opacity)};
    }
    pf::Rect rect;
    if (in >> rect.left >> rect.top >> rect.right >> rect.bottom && !(rect == lastRect)) {
      throw StepError{"the last picture " + std::string(placed) + " " + std::to_string(lastRect.left) + " " +
                      std::to_string(lastRect.top) + " " + std::to_string(lastRect.right) + " " +
                      std::to_string(lastRect.bottom)};
    }
  }

  void ExpectPictures(const std::string& args) {
    std::istringstream in(args);
    std::size_t count = 0;
    int opacity = -1;
    if (!(in >> count >> opacity)) throw StepError{"expect-pictures N OPACITY [L T R B] was expected"};
    std::vector<skin::AnimationPicture> seen = std::move(pictures_);
    pictures_.clear();
    if (seen.size() != count) {
      throw StepError{std::to_string(seen.size()) + " pictures, not " + std::to_string(count)};
    }
    if (!seen.empty()) ExpectLastPicture(in, seen.back().opacity, opacity, seen.back().rect, "is drawn into");
  }

  Program& program_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::optional<std::uint32_t> waitUntil_;
  bool finished_ = false;
  int exitCode_ = 0;
  pf::Msg lastMessage_;
  std::vector<skin::AnimationPicture> pictures_;        // put on animation windows since the last expect-pictures
  std::vector<skin::MinimizeStepPicture> minPictures_;  // minimize and restore steps since the last check
  std::size_t windowCount_ = 0;
};

}  // namespace

int RunScript(Program& program, const std::string& script, std::ostream& out, std::ostream& err) {
  return ScriptRunner(program, out, err).Run(script);
}

int RunScriptFile(Program& program, const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "tornavel: cannot read " << path << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  return RunScript(program, text.str(), std::cout, std::cerr);
}

}  // namespace app
