// The skinned memo on a form of the headless desktop: its own scroll bar in place of the platform's, painted from
// the skin's scroll-bar sections and worked by the mouse (arrows with auto-repeat, page clicks, thumb drag, hover),
// the wheel, a lost mouse, the disabled look, a bar of another thickness, printing, and the skin going and coming.
#include "skin/controls/skinned_memo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/edit.h"
#include "platform/system.h"
#include "skin/controls/registration.h"
#include "skin/manage/skin_manager.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"

namespace skin {
namespace {

// As the screen shows them, 0xRRGGBB; the skin's colours are all greys but the text area's pale green.
constexpr std::uint32_t kText = 0xF0FFF0, kTrackBefore = 0xA0A0A0, kTrackAfter = 0xB0B0B0, kArrow = 0xC8C8C8,
                        kHotArrow = 0xD8D8D8, kArrowGlyph = 0x202020, kThumb = 0x606060, kHotThumb = 0x707070;
// The classic look's button face and light checkers.
constexpr std::uint32_t kClassicFace = 0xD4D0C8;

// Builds the skin as an in-memory package with one Options.dat. Every colour reads the same
// forwards and backwards in its bytes, so a screen constant above matches its section with no byte
// swap. The two track sections differ, A0 before the thumb and B0 after it, so a pixel can tell
// which side of the thumb it lies on.
std::vector<std::uint8_t> Package() {
  // Each scroll section gets a resting and a hot colour. FONTCOLOR matches kArrowGlyph, the colour
  // the arrow glyphs are expected to show in.
  auto section = [](const char* name, int states, const char* color, const char* hot) {
    return std::string("[") + name + "]\r\nSTATES=" + std::to_string(states) + "\r\nCOLOR=" + color +
           "\r\nHOTCOLOR=" + hot + "\r\nFONTCOLOR=$202020\r\nHOTFONTCOLOR=$000080\r\nTRANSPARENCY=0\r\n";
  };
  std::string options = "[GLOBALINFO]\r\nVERSION=8.00\r\nCOLOR=$ECECEC\r\nFONTCOLOR=$282828\r\n";
  // The EDIT section's colour is what the text area and the memo's Color() are expected to take.
  options += "[EDIT]\r\nSTATES=1\r\nCOLOR=$F0FFF0\r\nFONTCOLOR=$000000\r\nTRANSPARENCY=0\r\n";
  // The vertical and horizontal sections share colours, so the same constants serve both bars and
  // the corner between them.
  for (const char* name : {"SCROLLBAR1V", "SCROLLBAR1H"}) options += section(name, 2, "$A0A0A0", "$A8A8A8");
  for (const char* name : {"SCROLLBAR2V", "SCROLLBAR2H"}) options += section(name, 2, "$B0B0B0", "$B8B8B8");
  // The arrows and the thumb have three states and the tracks two; the tests only look at the
  // resting and hot colours.
  for (const char* name : {"SCROLLBTNTOP", "SCROLLBTNBOTTOM", "SCROLLBTNLEFT", "SCROLLBTNRIGHT"}) {
    options += section(name, 3, "$C8C8C8", "$D8D8D8");
  }
  for (const char* name : {"SCROLLSLIDERV", "SCROLLSLIDERH"}) options += section(name, 3, "$606060", "$707070");
  return testing::MakePackage({{"Options.dat", options}});
}

// Tells which scroll messages reached the memo's own handling, after the skin's handler sent them.
class RecordingMemo : public TsMemo {
 public:
  explicit RecordingMemo(wg::TComponent* owner) : TsMemo(owner) {}
  // One WM_VSCROLL as seen by the memo: the scroll code from the low word and the position from
  // the high word.
  struct Scroll {
    int code;
    int position;
    // Defaulted equality lets EXPECT_EQ compare single records and whole vectors of them.
    bool operator==(const Scroll&) const = default;
  };
  std::vector<Scroll> scrolls;
  // Only vertical messages are recorded. Each is passed on to TsMemo afterwards, so the memo still
  // scrolls as it would without the recording.
  void WndProc(wg::TMessage& m) override {
    if (m.Msg == pf::WM_VSCROLL) {
      scrolls.push_back({pf::LoWord(m.WParam), pf::HiWord(m.WParam)});
    }
    TsMemo::WndProc(m);
  }
};

class SkinnedMemo : public ::testing::Test {
 protected:
  // Order matters here. The headless desktop comes first, and the skin classes are registered
  // before any control is made. The skin is stored in the manager before the memo is built. other_
  // is a second window that a test can hand the mouse capture to. Settle after Show lets painting
  // finish before any pixel is read.
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    RegisterSkinControlClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 420, 300);
    other_ = wg::Make<wg::TEdit>(form_);
    other_->SetParent(form_);
    other_->SetBounds(260, 20, 100, 21);
    manager_ = wg::Make<TsSkinManager>(form_);
    testing::UseStoredSkin(*manager_, "Test", Package());
    memo_ = Memo(40);
    form_->Show();
    driver_->Settle();
  }
  // Resetting app_ tears down what was built under it; pumping then handles the messages that
  // teardown left queued.
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }

  RecordingMemo* Memo(int lines, wg::TScrollStyle bars = wg::TScrollStyle::ssVertical) {
    auto* memo = wg::Make<RecordingMemo>(form_);
    memo->SetParent(form_);
    memo->SetBounds(20, 20, 200, 100);
    memo->Font().SetName("Tahoma");
    memo->Font().SetHeight(-11);
    memo->SetScrollBars(bars);
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("Line " + std::to_string(i));
    memo->SetLines(text);
    return memo;
  }
  pf::Hwnd Window() const { return memo_->WindowHandle(); }
  // A part of the memo's vertical (or horizontal) bar on the screen.
  pf::Rect Part(int part, bool vertical = true) const {
    // ScrollPartRect is relative to the window; adding the window's screen origin gives the screen
    // coordinates the driver and Pixel use.
    const pf::Rect r = ScrollPartRect(Window(), vertical, part);
    const pf::Rect window = pf::GetWindowRect(Window());
    return r.Offset(window.left, window.top);
  }
  static pf::Point Middle(const pf::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  std::uint32_t Pixel(pf::Point p) const { return driver_->ScreenPixel(p); }
  // The platform's scroll position, which the skin's bar is expected to keep in step with the
  // text.
  int Position() const {
    pf::ScrollInfo info;
    info.mask = pf::SIF_ALL;
    pf::GetScrollInfo(Window(), pf::SB_VERT, &info);
    return info.pos;
  }
  // Checked next to Position to show that the text itself moved, not only the bar.
  int FirstLine() const { return static_cast<int>(pf::SendMessage(Window(), pf::EM_GETFIRSTVISIBLELINE)); }
  // Every colour the screen shows inside a rectangle.
  std::set<std::uint32_t> Colours(const pf::Rect& r) const {
    const auto screen = driver_->Screen();
    std::set<std::uint32_t> seen;
    for (int y = r.top; y < r.bottom; ++y) {
      // The top byte is masked off so the set holds plain 0xRRGGBB values. The rectangle is
      // half-open: right and bottom are excluded.
      for (int x = r.left; x < r.right; ++x) seen.insert(screen->Pixel(x, y) & 0xFFFFFF);
    }
    return seen;
  }
  // The arrows sit at both ends of the vertical bar, so their union spans the whole bar with the
  // tracks and thumb between them.
  pf::Rect BarOnScreen() const { return pf::Union(Part(spArrowBefore), Part(spArrowAfter)); }
  // A point in the text area, away from the bar and the text.
  pf::Point InText() const {
    const pf::Rect window = pf::GetWindowRect(Window());
    // x=150 is left of the bar as long as the bar is under 50 wide, and right of the short "Line
    // n" texts.
    return {window.left + 150, window.top + 50};
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  wg::TEdit* other_ = nullptr;
  TsSkinManager* manager_ = nullptr;
  RecordingMemo* memo_ = nullptr;
};

using Scroll = RecordingMemo::Scroll;

TEST_F(SkinnedMemo, ItsOwnBarTakesThePlatformsPlaceWithSquareArrowsAndAThumbOfAtLeastSixteen) {
  ASSERT_NE(memo_->Handler(), nullptr);
  // The expected bar thickness and arrow side both come from the platform metric, not from the
  // skin.
  const int width = pf::GetSystemMetrics(pf::SM_CXVSCROLL);
  const pf::Rect window = pf::GetWindowRect(Window());
  // A section without a border leaves the text area the whole window but the bar.
  EXPECT_EQ(pf::GetClientRect(Window()), (pf::Rect{0, 0, 200 - width, 100}));
  const pf::Rect up = Part(spArrowBefore), down = Part(spArrowAfter), thumb = Part(spThumb);
  EXPECT_EQ(up, (pf::Rect{window.right - width, window.top, window.right, window.top + width}));
  EXPECT_EQ(down, (pf::Rect{window.right - width, window.bottom - width, window.right, window.bottom}));
  // At position 0 the thumb starts right under the up arrow, so no before-track is visible. That
  // is why the colour set below holds kTrackAfter but not kTrackBefore.
  EXPECT_EQ(thumb.top, up.bottom);
  EXPECT_GE(thumb.Height(), 16);

  EXPECT_EQ(Pixel({up.left + 1, up.top + 1}), kArrow);
  EXPECT_EQ(Pixel({down.left + 1, down.bottom - 2}), kArrow);
  EXPECT_EQ(Pixel(Middle(thumb)), kThumb);
  EXPECT_EQ(Pixel(Middle(Part(spPageAfter))), kTrackAfter);
  // Nothing of the platform's own bar shows under it.
  EXPECT_EQ(Colours(BarOnScreen()), (std::set<std::uint32_t>{kArrow, kArrowGlyph, kThumb, kTrackAfter}));
  // The text area takes the skin's colour, not the memo's own.
  EXPECT_EQ(Pixel(InText()), kText);
  EXPECT_EQ(memo_->Color(), 0xF0FFF0);
}

// Timing traced here: the press scrolls one line at once. Nothing more happens by 299 ms. By 355
// ms one repeat has run, giving 2. Three more ticks of 55 ms give 5. Off the arrow for 500 ms
// nothing is added, and one tick back on it gives 6. In total six SB_LINEDOWN messages plus one
// SB_ENDSCROLL on release.
TEST_F(SkinnedMemo, HoldingTheDownArrowScrollsALineThenRepeatsEvery55msAfter300msAndPausesOffTheArrow) {
  const pf::Point down = Middle(Part(spArrowAfter));
  driver_->Press(down);
  EXPECT_EQ(Position(), 1);
  EXPECT_EQ(FirstLine(), 1);
  // The pressed arrow is drawn in the section's hot colour; the top-left pixel is used because it
  // lies off the glyph.
  EXPECT_EQ(Pixel({Part(spArrowAfter).left + 1, Part(spArrowAfter).top + 1}), kHotArrow) << "the pressed look";
  driver_->Advance(299);
  EXPECT_EQ(Position(), 1);
  // The repeat starts after the delay, a line at each of its ticks.
  driver_->Advance(56);
  EXPECT_EQ(Position(), 2);
  driver_->Advance(3 * 55);
  EXPECT_EQ(Position(), 5);
  // Off the arrow the repeat waits, the arrow no longer pressed nor hovered; back on it, it goes on.
  driver_->MoveTo(InText());
  driver_->Advance(20);
  EXPECT_EQ(Pixel({Part(spArrowAfter).left + 1, Part(spArrowAfter).top + 1}), kArrow);
  driver_->Advance(480);
  EXPECT_EQ(Position(), 5);
  driver_->MoveTo(down);
  driver_->Advance(55);
  EXPECT_EQ(Position(), 6);
  driver_->Release(down);
  driver_->Advance(1000);
  EXPECT_EQ(Position(), 6);
  EXPECT_EQ(FirstLine(), 6);
  ASSERT_FALSE(memo_->scrolls.empty());
  EXPECT_EQ(memo_->scrolls.front(), (Scroll{pf::SB_LINEDOWN, 0}));
  EXPECT_EQ(memo_->scrolls.back(), (Scroll{pf::SB_ENDSCROLL, 0}));
  EXPECT_EQ(memo_->scrolls.size(), 7u);  // six lines and the end
  EXPECT_EQ(pf::GetCapture(), 0u);
}

TEST_F(SkinnedMemo, ADoubleClickOnAnArrowIsTwoPresses) {
  // Each click of the double click counts as a press, so two lines are scrolled.
  driver_->DoubleClick(Middle(Part(spArrowAfter)));
  EXPECT_EQ(Position(), 2);
}

// The drag sends one SB_THUMBTRACK per move, with the position reached so far. The release repeats
// the last one as SB_THUMBPOSITION and then sends SB_ENDSCROLL.
TEST_F(SkinnedMemo, DraggingTheThumbScrollsAsItGoesAndTheReleaseSendsTheLastPosition) {
  const pf::Point grab = Middle(Part(spThumb));
  driver_->Press(grab);
  EXPECT_EQ(Pixel(grab), kHotThumb) << "the pressed thumb";
  driver_->MoveTo({grab.x, grab.y + 10});
  const int first = Position();
  EXPECT_GT(first, 0);
  EXPECT_EQ(FirstLine(), first);
  // The thumb is drawn where the pointer holds it.
  const int top = Part(spArrowBefore).bottom + 10;
  EXPECT_EQ(Part(spThumb).top, top);
  EXPECT_EQ(Pixel({grab.x, top}), kHotThumb);
  EXPECT_EQ(Pixel({grab.x, top - 1}), kTrackBefore);
  driver_->MoveTo({grab.x, grab.y + 20});
  const int second = Position();
  EXPECT_GT(second, first);
  // A move far past the bar clamps the thumb. max - page + 1 is the highest position a page-sized
  // thumb can reach, and at that point the thumb meets the down arrow.
  driver_->MoveTo({grab.x, grab.y + 1000});
  const int last = Position();
  pf::ScrollInfo info;
  info.mask = pf::SIF_ALL;
  pf::GetScrollInfo(Window(), pf::SB_VERT, &info);
  EXPECT_EQ(last, info.max - static_cast<int>(info.page) + 1);
  EXPECT_EQ(Part(spThumb).bottom, Part(spArrowAfter).top);
  driver_->Release({grab.x, grab.y + 1000});
  const std::vector<Scroll> expected{{pf::SB_THUMBTRACK, first},
                                     {pf::SB_THUMBTRACK, second},
                                     {pf::SB_THUMBTRACK, last},
                                     {pf::SB_THUMBPOSITION, last},
                                     {pf::SB_ENDSCROLL, 0}};
  EXPECT_EQ(memo_->scrolls, expected);
  EXPECT_EQ(FirstLine(), last);
  EXPECT_EQ(pf::GetCapture(), 0u);
}

TEST_F(SkinnedMemo, TheThumbUnderThePointerLightsUpAndGoesOutWithinTwentyMillisecondsOfLeavingTheBar) {
  const pf::Point thumb = Middle(Part(spThumb));
  driver_->MoveTo(thumb);
  // Hover changes are checked on a timer; 20 ms gives that check time to run before a pixel is
  // read.
  driver_->Advance(20);
  EXPECT_EQ(Pixel(thumb), kHotThumb);
  // The arrow under the pointer lights up instead.
  const pf::Point up = {Part(spArrowBefore).left + 1, Part(spArrowBefore).top + 1};
  driver_->MoveTo(Middle(Part(spArrowBefore)));
  driver_->Advance(20);
  EXPECT_EQ(Pixel(thumb), kThumb);
  EXPECT_EQ(Pixel(up), kHotArrow);
  driver_->MoveTo(InText());
  driver_->Advance(20);
  EXPECT_EQ(Pixel(up), kArrow);
  EXPECT_EQ(Colours(BarOnScreen()), (std::set<std::uint32_t>{kArrow, kArrowGlyph, kThumb, kTrackAfter}));
  // KillTimer failing shows that no hover timer is left running once the pointer has left the bar.
  EXPECT_FALSE(pf::KillTimer(Window(), kHoverTimerId)) << "the hover check goes on after the hover";
  // A window that hides under the resting pointer ends the hover too.
  driver_->MoveTo(thumb);
  driver_->Advance(20);
  // Hiding the form with the pointer still on the thumb must also stop the hover timer.
  form_->Hide();
  driver_->Advance(20);
  EXPECT_FALSE(pf::KillTimer(Window(), kHoverTimerId)) << "the hover check goes on in a hidden window";
}

// 400 ms of holding gives one line at the press and one repeat by 355 ms, so 2. The second hold
// starts from there and reaches taken + 2.
TEST_F(SkinnedMemo, TheRepeatStopsWhenAnotherWindowTakesTheMouseOrTheMemosWindowHides) {
  const pf::Point down = Middle(Part(spArrowAfter));
  driver_->Press(down);
  driver_->Advance(400);
  const int taken = Position();
  EXPECT_EQ(taken, 2);
  // Losing the capture to another window ends the repeat with SB_ENDSCROLL. The arrow then shows
  // hot only because the pointer still rests on it.
  pf::SetCapture(other_->WindowHandle());
  driver_->Advance(1000);
  EXPECT_EQ(Position(), taken) << "scrolled on without the mouse";
  EXPECT_EQ(memo_->scrolls.back(), (Scroll{pf::SB_ENDSCROLL, 0}));
  EXPECT_EQ(Pixel({Part(spArrowAfter).left + 1, Part(spArrowAfter).top + 1}), kHotArrow) << "hovered, not pressed";
  pf::ReleaseCapture();
  driver_->Release(down);

  driver_->Press(down);
  driver_->Advance(400);
  const int hidden = Position();
  EXPECT_EQ(hidden, taken + 2);
  // Hiding ends the repeat and also gives the capture back.
  form_->Hide();
  driver_->Advance(1000);
  EXPECT_EQ(Position(), hidden) << "scrolled on in a hidden window";
  EXPECT_EQ(pf::GetCapture(), 0u);
  EXPECT_EQ(memo_->scrolls.back(), (Scroll{pf::SB_ENDSCROLL, 0}));
}

TEST_F(SkinnedMemo, AHeldPageClickPagesUntilTheThumbReachesThePointer) {
  // The point is 3 px above the down arrow, inside the after-track. The first press pages down by
  // exactly one page. Held paging then goes on only until the thumb covers the pointer.
  const pf::Point below = {Middle(Part(spPageAfter)).x, Part(spArrowAfter).top - 3};
  pf::ScrollInfo info;
  info.mask = pf::SIF_ALL;
  pf::GetScrollInfo(Window(), pf::SB_VERT, &info);
  driver_->Press(below);
  EXPECT_EQ(Position(), static_cast<int>(info.page));
  EXPECT_EQ(memo_->scrolls.front(), (Scroll{pf::SB_PAGEDOWN, 0}));
  driver_->Advance(2000);
  const int reached = Position();
  EXPECT_GT(reached, static_cast<int>(info.page));
  EXPECT_TRUE(Part(spThumb).Contains(below)) << "the thumb stopped short of the pointer";
  driver_->Advance(1000);
  EXPECT_EQ(Position(), reached);
  driver_->Release(below);
}

TEST_F(SkinnedMemo, TheWheelScrollsAndTheBarFollowsAtOnce) {
  memo_->SetFocus();
  driver_->Settle();
  const pf::Rect before = Part(spThumb);
  // A delta of -120 is one notch towards the end, which scrolls by kEditWheelLines lines.
  driver_->Wheel(InText(), -120);
  EXPECT_EQ(Position(), pf::kEditWheelLines);
  const pf::Rect after = Part(spThumb);
  EXPECT_GT(after.top, before.top);
  EXPECT_EQ(Pixel(Middle(after)), kThumb);
  // The spot where the thumb used to be must be repainted as track at once, with no leftover thumb
  // pixels.
  EXPECT_EQ(Pixel({before.left + 2, before.top + 1}), kTrackBefore);
}

TEST_F(SkinnedMemo, OtherButtonsOnTheBarAndTheCommandThatTracksItWithoutAMouseDoNothing) {
  const pf::Point down = Middle(Part(spArrowAfter));
  driver_->Click(down, pf::MouseButton::Right);
  driver_->Click(down, pf::MouseButton::Middle);
  // SC_VSCROLL asks for keyboard-free tracking of the bar; with the skinned bar it must start
  // nothing and take no capture.
  pf::SendMessage(Window(), pf::WM_SYSCOMMAND, pf::SC_VSCROLL, 0);
  driver_->Settle();
  EXPECT_TRUE(memo_->scrolls.empty());
  EXPECT_EQ(pf::GetCapture(), 0u);
  EXPECT_EQ(Position(), 0);
}

TEST_F(SkinnedMemo, ADisabledMemoShowsItsBarFadedAndItsPartsDoNothing) {
  const pf::Point thumb = Middle(Part(spThumb));
  memo_->SetEnabled(false);
  driver_->Settle();
  // Only the thumb's blue byte is compared: a larger value than 0x60 means the grey moved towards
  // the lighter background.
  const std::uint32_t faded = Pixel(thumb);
  EXPECT_NE(faded, kThumb);
  EXPECT_GT(faded & 0xFF, kThumb & 0xFF) << "faded towards the lighter background";
  driver_->Click(Middle(Part(spArrowAfter)));
  driver_->Click(thumb);
  EXPECT_TRUE(memo_->scrolls.empty());
  EXPECT_EQ(Position(), 0);
  memo_->SetEnabled(true);
  driver_->Settle();
  EXPECT_EQ(Pixel(thumb), kThumb);
}

TEST_F(SkinnedMemo, AMemoWithNothingToScrollShowsNoThumbAndItsArrowsDoNothing) {
  RecordingMemo* little = Memo(2);
  little->SetTop(150);
  driver_->Settle();
  // memo_ is switched so that Window, Part and Position read the second memo.
  memo_ = little;
  ASSERT_NE(little->Handler(), nullptr);
  // With nothing to scroll the thumb's rectangle is empty and the arrows are drawn faded, so
  // neither resting colour appears on the bar.
  EXPECT_TRUE(Part(spThumb).IsEmpty());
  const std::set<std::uint32_t> colours = Colours(BarOnScreen());
  EXPECT_EQ(colours.count(kThumb), 0u);
  EXPECT_EQ(colours.count(kArrow), 0u) << "the arrows are faded";
  driver_->Click(Middle(Part(spArrowAfter)));
  driver_->Click(Middle(Part(spArrowBefore)));
  EXPECT_TRUE(little->scrolls.empty());
}

TEST_F(SkinnedMemo, WithoutTheSkinThePlatformsBarComesBackAndTheTextCaretAndScrollStay) {
  // A selection and a first line of 10 are set before the skin goes, so the test can show both
  // survive the switch both ways.
  pf::SendMessage(Window(), pf::EM_SETSEL, 30, 35);
  pf::SendMessage(Window(), pf::WM_VSCROLL, pf::MakeWParam(pf::SB_THUMBPOSITION, 10), 0);
  const pf::Hwnd window = Window();
  manager_->SetActive(false);
  driver_->Settle();
  // The same handle shows the window was not recreated; the handler and its window property are
  // gone.
  EXPECT_EQ(Window(), window);
  EXPECT_EQ(memo_->Handler(), nullptr);
  EXPECT_EQ(pf::GetProp(window, kScrollHandlerProperty), 0);
  const int width = pf::GetSystemMetrics(pf::SM_CXVSCROLL), edge = pf::GetSystemMetrics(pf::SM_CXEDGE);
  // Without the skin the platform's edge returns on both sides, and its own bar takes its usual
  // width.
  EXPECT_EQ(pf::GetClientRect(window).Width(), 200 - 2 * edge - width);
  const pf::Rect screen = pf::GetWindowRect(window);
  const pf::Rect bar{screen.right - edge - width, screen.top + edge, screen.right - edge, screen.bottom - edge};
  EXPECT_EQ(Colours(bar).count(kClassicFace), 1u) << "the platform's own bar";
  EXPECT_EQ(FirstLine(), 10);
  std::uint32_t start = 0, end = 0;
  pf::SendMessage(window, pf::EM_GETSEL, reinterpret_cast<pf::WParam>(&start), pf::ToLParam(&end));
  EXPECT_EQ(start, 30u);
  EXPECT_EQ(end, 35u);

  manager_->SetActive(true);
  driver_->Settle();
  ASSERT_NE(memo_->Handler(), nullptr);
  // Skinned again, the edge is gone and only the skinned bar's width is taken from the text area.
  EXPECT_EQ(pf::GetClientRect(window).Width(), 200 - width);
  EXPECT_EQ(Colours(BarOnScreen()).count(kClassicFace), 0u);
  EXPECT_EQ(FirstLine(), 10);
}

TEST_F(SkinnedMemo, APlainMemoIsServedWithSkinDataOfItsHandlersOwnUntilTheHandlerGoes) {
  // A plain TMemo has no skin handling of its own. Create attaches a handler that owns its skin
  // data, taken from the EDIT section.
  auto* plain = wg::Make<wg::TMemo>(form_);
  plain->SetParent(form_);
  plain->SetBounds(20, 150, 200, 100);
  plain->SetScrollBars(wg::TScrollStyle::ssVertical);
  plain->SetLines(std::vector<std::string>(40, "line"));
  driver_->Settle();
  std::shared_ptr<TacEditWnd> handler = TacEditWnd::Create(*plain, nullptr, manager_);
  ASSERT_TRUE(handler);
  EXPECT_TRUE(handler->OwnSkinData);
  EXPECT_EQ(handler->Data().SkinSection(), "EDIT");
  EXPECT_EQ(handler->Data().COC, ckAdapterEdit);
  driver_->Settle();
  const pf::Rect window = pf::GetWindowRect(plain->WindowHandle());
  const pf::Rect up = ScrollPartRect(plain->WindowHandle(), true, spArrowBefore).Offset(window.left, window.top);
  EXPECT_EQ(Pixel({up.left + 1, up.top + 1}), kArrow);
  EXPECT_EQ(Pixel({window.left + 150, window.top + 50}), kText);
  handler->Detach();
  driver_->Settle();
  EXPECT_EQ(plain->Color(), wg::clWindow) << "its own colour back";
  // A strip at the right edge, inside the platform border, where the platform's bar shows when no
  // handler is attached.
  const pf::Rect bar{window.right - 20, window.top + 2, window.right - 2, window.bottom - 2};
  EXPECT_EQ(Colours(bar).count(kClassicFace), 1u);
  // A handler let go without being detached gives the control back all the same.
  handler = TacEditWnd::Create(*plain, nullptr, manager_);
  driver_->Settle();
  EXPECT_EQ(Colours(bar).count(kClassicFace), 0u);
  // Dropping the last reference without Detach must still clear the property and leave the control
  // working unskinned.
  handler.reset();
  EXPECT_EQ(pf::GetProp(plain->WindowHandle(), kScrollHandlerProperty), 0);
  plain->SetText("still working");
  driver_->Settle();
  EXPECT_EQ(plain->GetText(), "still working");
  EXPECT_EQ(Colours(bar).count(kClassicFace), 1u);
}

TEST_F(SkinnedMemo, AThickerBarTakesItsRoomFromTheTextArea) {
  // Only the bar's thickness changes: the 25 px comes from the text area's width, 200 - 25 = 175.
  memo_->SkinData().VertScrollData().SetScrollWidth(25);
  driver_->Settle();
  EXPECT_EQ(pf::GetClientRect(Window()).Width(), 175);
  // The arrows keep the default length.
  EXPECT_EQ(Part(spArrowBefore).Width(), 25);
  // The arrow length stays the platform metric, so the arrows are 25 wide but not square.
  EXPECT_EQ(Part(spArrowBefore).Height(), pf::GetSystemMetrics(pf::SM_CXVSCROLL));
  // The text is laid out in the narrower area.
  pf::Rect format;
  pf::SendMessage(Window(), pf::EM_GETRECT, 0, pf::ToLParam(&format));
  // The edit's format rectangle ends one default margin short of the narrower client area.
  EXPECT_EQ(format.right, 175 - pf::kEditDefaultMargin);
}

TEST_F(SkinnedMemo, PrintingTheMemoPrintsItsSkinnedBar) {
  wg::TBitmap image(200, 100);
  pf::Dc dc(image.Image());
  // Printing with the non-client flag must include the skinned bar. The image uses window
  // coordinates, so the bar's left edge is at 200 - width.
  pf::SendMessage(Window(), pf::WM_PRINT, pf::ToLParam(&dc), pf::PRF_NONCLIENT | pf::PRF_CLIENT | pf::PRF_ERASEBKGND);
  const int width = pf::GetSystemMetrics(pf::SM_CXVSCROLL);
  EXPECT_EQ(image.Image()->Pixel(200 - width + 1, 1) & 0xFFFFFF, kArrow);
  EXPECT_EQ(image.Image()->Pixel(150, 50) & 0xFFFFFF, kText);
}

TEST_F(SkinnedMemo, WithBothBarsTheCornerBetweenThemTakesTheTrackColour) {
  RecordingMemo* both = Memo(40, wg::TScrollStyle::ssBoth);
  // Word wrap is turned off so long lines are not wrapped.
  both->SetWordWrap(false);
  both->SetTop(150);
  driver_->Settle();
  memo_ = both;
  const int width = pf::GetSystemMetrics(pf::SM_CXVSCROLL);
  // Each bar takes its thickness from the text area, so the client area loses width on the right
  // and height at the bottom.
  EXPECT_EQ(pf::GetClientRect(Window()), (pf::Rect{0, 0, 200 - width, 100 - width}));
  const pf::Rect left = Part(spArrowBefore, false), down = Part(spArrowAfter);
  EXPECT_EQ(left.bottom, pf::GetWindowRect(Window()).bottom);
  // The vertical bar stops where the horizontal one starts, leaving a square below the down arrow
  // and right of the horizontal bar.
  EXPECT_EQ(down.bottom, left.top);
  // The square between the bars: the first track section's colour.
  EXPECT_EQ(Pixel({down.left + 2, down.bottom + 2}), kTrackBefore);
}

}  // namespace
}  // namespace skin
