// Static text: alignment, word wrap, prefixes, the parent's colours, the disabled look and mouse transparency.
#include "desktop_fixture.h"
#include "screen_ink.h"

#include "platform/static_text.h"

namespace pf::testing {
namespace {

// Every test gets a fresh visible popup parent from SetUp, so each static made below is its child
// and the parent's handlers receive the static's messages.
class StaticTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    parent_ = TopLevel({0, 0, 500, 300}, WS_POPUP | WS_VISIBLE);
  }
  // Makes a visible child static with id 5 at r in parent coordinates, then settles the driver so
  // its first paint has reached the screen before any pixel is read.
  Hwnd Make(const char* text, std::uint32_t style, Rect r = {20, 20, 320, 60}) {
    Hwnd h = CreateWindowEx(0, "Static", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.Width(), r.Height(),
                            parent_, 5);
    driver_->Settle();
    return h;
  }
  // Bounds of the screen pixels inside the static's window rectangle that differ from background,
  // which is the button-face colour unless a test passes another.
  Rect Ink(Hwnd h, Color background = GetSysColor(COLOR_BTNFACE)) {
    return InkBounds(*driver_, GetWindowRect(h), background);
  }
  Hwnd parent_ = 0;
};

TEST_F(StaticTest, TextIsAlignedByStyle) {
  const Hwnd left = Make("Feed", SS_LEFT, {20, 20, 320, 40});
  const Hwnd centre = Make("Feed", SS_CENTER, {20, 60, 320, 80});
  const Hwnd right = Make("Feed", SS_RIGHT, {20, 100, 320, 120});
  const Rect l = Ink(left), c = Ink(centre), r = Ink(right);
  ASSERT_FALSE(l.IsEmpty());
  // With SS_LEFT the ink starts within two pixels of the control's left edge at x 20.
  EXPECT_LE(l.left, 22);
  // The control spans x 20 to 320, so centred ink should centre on 170, give or take two pixels.
  EXPECT_NEAR((c.left + c.right) / 2.0, 170.0, 2.0);
  EXPECT_GE(r.right, 317);
  // Same string and font, so alignment may move the ink but must not change its width.
  EXPECT_EQ(l.Width(), r.Width());
}

TEST_F(StaticTest, LongTextWrapsAtWordsWithinTheWidth) {
  const Hwnd oneLine = Make("Corner radius", SS_LEFT, {20, 20, 320, 100});
  // This control is only 100 pixels wide, so the long label has to break between words.
  const Hwnd wrapped = Make("Corner radius of the cutting insert in millimetres", SS_LEFT, {20, 120, 120, 220});
  const Rect a = Ink(oneLine), b = Ink(wrapped);
  // No wrapped line may run past the control's right edge at x 120.
  EXPECT_LE(b.right, 120);
  EXPECT_GT(b.Height(), 2 * a.Height());  // several lines
}

TEST_F(StaticTest, AnAmpersandUnderlinesUnlessNoPrefix) {
  const Hwnd prefixed = Make("&Result", SS_LEFT, {20, 20, 320, 40});
  const Hwnd plain = Make("&Result", SS_NOPREFIX, {20, 60, 320, 80});
  const Rect a = Ink(prefixed), b = Ink(plain);
  EXPECT_GT(b.Width(), a.Width());          // the "&" itself shows
  EXPECT_GT(a.bottom - 20, b.bottom - 60);  // the underline reaches lower than the text alone
}

TEST_F(StaticTest, TheParentChoosesTheColoursAndADisabledStaticIsEmbossed) {
  // The brush is static so it outlives the handler, whose result hands the static only the brush's
  // address.
  static const Brush yellow = SolidBrush(Rgb(255, 255, 0));
  // Returning true replaces default handling. For WM_CTLCOLORSTATIC, wp carries the static's DC,
  // so the text colour is set there, and *r gives the background brush. Returning false leaves
  // every other message to normal processing.
  On(parent_, [&](Hwnd, Message m, WParam wp, LParam, LResult* r) {
    if (m != WM_CTLCOLORSTATIC) return false;
    reinterpret_cast<Dc*>(wp)->SetTextColor(Rgb(0, 0, 255));
    *r = reinterpret_cast<LResult>(&yellow);
    return true;
  });
  const Hwnd h = Make("Roughness", SS_LEFT);
  const Rect area = GetWindowRect(h);
  // A pixel two in from the bottom-right corner lies away from the text, so yellow there shows the
  // brush filled the background.
  EXPECT_EQ(driver_->ScreenPixel({area.right - 2, area.bottom - 2}), Shown(Rgb(255, 255, 0)));
  // On yellow, only the text gives blue; the embossed look gives whitish and grey pixels instead.
  auto blue = [](int r, int g, int b) { return b > 120 && r < 100 && g < 100; };
  auto whitish = [](int r, int g, int b) { return r > 220 && g > 220 && b > 120; };
  auto grey = [](int r, int g, int b) { return r < 180 && std::abs(r - g) < 20 && std::abs(r - b) < 40; };
  EXPECT_GT(CountWhere(*driver_, area, blue), 5);
  // While enabled, the text shows no highlight colour yet.
  EXPECT_EQ(CountWhere(*driver_, area, whitish), 0);

  // Disabling repaints the static: the handler's blue must vanish entirely, replaced by the
  // embossed pair.
  EnableWindow(h, false);
  driver_->Settle();
  EXPECT_EQ(CountWhere(*driver_, area, blue), 0);
  EXPECT_GT(CountWhere(*driver_, area, whitish), 5);
  EXPECT_GT(CountWhere(*driver_, area, grey), 5);
}

TEST_F(StaticTest, TextChangesRepaintAndTheMousePassesThroughUnlessNotify) {
  const Hwnd h = Make("", SS_LEFT);
  // An empty text draws no ink at all.
  EXPECT_TRUE(Ink(h).IsEmpty());
  SetWindowText(h, "0.27 µm");
  driver_->Settle();
  EXPECT_FALSE(Ink(h).IsEmpty());
  EXPECT_EQ(GetWindowText(h), "0.27 µm");
  // DLGC_STATIC marks the control as taking no keyboard input in dialog navigation.
  EXPECT_EQ(SendMessage(h, WM_GETDLGCODE), DLGC_STATIC);

  // Without SS_NOTIFY the static is transparent to the mouse, so the click at its centre reaches
  // the parent and is logged there once.
  driver_->Click(driver_->CentreOf(h));
  EXPECT_EQ(Log().Count(parent_, WM_LBUTTONDOWN), 1);
  const Hwnd notify = Make("Click me", SS_NOTIFY, {20, 100, 200, 130});
  // With SS_NOTIFY, hit-testing finds the static itself.
  EXPECT_EQ(WindowFromPoint(driver_->CentreOf(notify)), notify);
}

}  // namespace
}  // namespace pf::testing
