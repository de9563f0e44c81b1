/*
 * Implements the widget layer's drawing objects on top of the platform layer. Fonts, brushes and
 * pens keep their settings and call Changed (the OnChange hook) when one changes, and a font also
 * caches its platform font until a setting that shapes it changes. A canvas draws on a device
 * context it is handed, and RequireState pushes its font, brush and pen into that context before
 * text and line drawing. A bitmap owns a 32-bit image, plus a device context and canvas bound to
 * it once Canvas is first asked for; Assign and SetSize retarget them to each new image, and
 * LoadFromBmp and SaveToBmp convert the image to and from BMP bytes.
 */
#include "widget/graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "widget/sysutils.h"

namespace wg {

TColor ColorToRGB(TColor color) {
  // The mask keeps only the low three bytes, so the top byte that marks a system colour never
  // remains in the result.
  return static_cast<TColor>(pf::ResolveColor(static_cast<pf::Color>(color)) & 0xFFFFFF);
}

bool IdentToColor(std::string_view name, TColor* color) {
  static const std::pair<std::string_view, TColor> kNames[] = {{"clBlack", clBlack},
                                                               {"clMaroon", clMaroon},
                                                               {"clGreen", clGreen},
                                                               {"clOlive", clOlive},
                                                               {"clNavy", clNavy},
                                                               {"clPurple", clPurple},
                                                               {"clTeal", clTeal},
                                                               {"clGray", clGray},
                                                               {"clSilver", clSilver},
                                                               {"clRed", clRed},
                                                               {"clLime", clLime},
                                                               {"clYellow", clYellow},
                                                               {"clBlue", clBlue},
                                                               {"clFuchsia", clFuchsia},
                                                               {"clAqua", clAqua},
                                                               {"clWhite", clWhite},
                                                               {"clNone", clNone},
                                                               {"clDefault", clDefault},
                                                               {"clScrollBar", clScrollBar},
                                                               {"clBackground", clBackground},
                                                               {"clActiveCaption", clActiveCaption},
                                                               {"clInactiveCaption", clInactiveCaption},
                                                               {"clMenu", clMenu},
                                                               {"clWindow", clWindow},
                                                               {"clWindowFrame", clWindowFrame},
                                                               {"clMenuText", clMenuText},
                                                               {"clWindowText", clWindowText},
                                                               {"clCaptionText", clCaptionText},
                                                               {"clHighlight", clHighlight},
                                                               {"clHighlightText", clHighlightText},
                                                               {"clBtnFace", clBtnFace},
                                                               {"clBtnShadow", clBtnShadow},
                                                               {"clGrayText", clGrayText},
                                                               {"clBtnText", clBtnText},
                                                               {"clInactiveCaptionText", clInactiveCaptionText},
                                                               {"clBtnHighlight", clBtnHighlight},
                                                               {"cl3DDkShadow", cl3DDkShadow},
                                                               {"cl3DLight", cl3DLight},
                                                               {"clInfoText", clInfoText},
                                                               {"clInfoBk", clInfoBk},
                                                               {"clHotLight", clHotLight}};
  // The search is linear and the names are matched exactly, with case. When nothing matches,
  // *color is left untouched and the answer is false.
  for (const auto& [n, c] : kNames) {
    if (n == name) {
      *color = c;
      return true;
    }
  }
  return false;
}

void TFont::Assign(const TPersistent& source) {
  const auto* font = dynamic_cast<const TFont*>(&source);
  // Any other kind of source goes to TPersistent::Assign.
  if (!font) return TPersistent::Assign(source);
  name_ = font->name_;
  height_ = font->height_;
  color_ = font->color_;
  style_ = font->style_;
  charset_ = font->charset_;
  pixelsPerInch_ = font->pixelsPerInch_;
  // Dropping the cached platform font makes the next Handle call build one from the copied
  // settings. Changed fires once, after every field is copied.
  handle_.reset();
  Changed();
}

void TFont::SetName(const std::string& name) {
  // Each setter returns early on an equal value, so OnChange fires only on a real change. Name,
  // height and style also drop the cached platform font because they shape it.
  if (name == name_) return;
  name_ = name;
  handle_.reset();
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  handle_.reset();
  Changed();
}

// Height is stored as negative pixels. At 96 pixels per inch, -11 gives -MulDiv(-11, 72, 96),
// about 8 points, and SetSize(8) gives back about -11.
int TFont::Size() const { return -pf::MulDiv(height_, 72, pixelsPerInch_); }
void TFont::SetSize(int points) { SetHeight(-pf::MulDiv(points, pixelsPerInch_, 72)); }

// Colour is not part of the platform font, so the cache stays. RequireState applies the colour as
// the text colour instead.
void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(unsigned style) {
  if (style == style_) return;
  style_ = style;
  handle_.reset();
  Changed();
}

// Handle is const but fills the mutable cache. It is shared, so holders keep a font even after a
// setting change replaces the cache. fsBold chooses the weight.
std::shared_ptr<const pf::Font> TFont::Handle() const {
  if (!handle_) {
    handle_ = pf::Font::Create(name_, height_, (style_ & fsBold) ? pf::FW_BOLD : pf::FW_NORMAL, style_ & fsItalic,
                               style_ & fsUnderline);
  }
  return handle_;
}

bool TFont::SameAs(const TFont& other) const {
  // Charset and pixels per inch take no part in the comparison.
  return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ && style_ == other.style_;
}

void TBrush::Assign(const TPersistent& source) {
  const auto* brush = dynamic_cast<const TBrush*>(&source);
  if (!brush) return TPersistent::Assign(source);
  color_ = brush->color_;
  style_ = brush->style_;
  Changed();
}

void TBrush::SetColor(TColor color) {
  color_ = color;
  // Setting a colour on a clear brush turns it solid, so giving a brush a colour makes it paint.
  // There is no equality check, so every call fires OnChange.
  if (style_ == TBrushStyle::bsClear) style_ = TBrushStyle::bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  style_ = style;
  Changed();
}

pf::Brush TBrush::Handle() const {
  // A new platform brush is built on each call; a clear brush gives the null brush.
  return style_ == TBrushStyle::bsClear ? pf::NullBrush() : pf::SolidBrush(static_cast<pf::Color>(color_));
}

void TPen::Assign(const TPersistent& source) {
  const auto* pen = dynamic_cast<const TPen*>(&source);
  if (!pen) return TPersistent::Assign(source);
  color_ = pen->color_;
  width_ = pen->width_;
  Changed();
}

void TPen::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  // Widths below 1 become 1, so 0 and -3 both give 1.
  width_ = std::max(1, width);
  Changed();
}

// A new solid pen is built on each call.
pf::Pen TPen::Handle() const { return pf::CreatePen(pf::PS_SOLID, width_, static_cast<pf::Color>(color_)); }

TCanvas::TCanvas() { font_.SetColor(clWindowText); }

void TCanvas::RequireState() {
  // Without a device context this does nothing. Drawing calls that need state call it each time,
  // so changes to the font, brush or pen between calls take effect.
  if (!dc_) return;
  pf::SelectFont(*dc_, font_.Handle());
  dc_->SetTextColor(static_cast<pf::Color>(font_.Color()));
  dc_->SelectBrush(brush_.Handle());
  dc_->SelectPen(pen_.Handle());
  // A clear brush leaves the area behind text unpainted. Otherwise the brush colour is painted
  // behind each glyph.
  if (brush_.Style() == TBrushStyle::bsClear) {
    dc_->SetBkMode(pf::TRANSPARENT);
  } else {
    dc_->SetBkMode(pf::OPAQUE);
    dc_->SetBkColor(static_cast<pf::Color>(brush_.Color()));
  }
}

void TCanvas::FillRect(const pf::Rect& rect) {
  // The brush handle is used directly, without RequireState; a clear brush fills nothing.
  if (!dc_ || brush_.Style() == TBrushStyle::bsClear) return;
  dc_->FillRect(rect, brush_.Handle());
}

void TCanvas::FrameRect(const pf::Rect& rect) {
  // With a clear brush this frames with the null brush.
  if (dc_) dc_->FrameRect(rect, brush_.Handle());
}

void TCanvas::Rectangle(const pf::Rect& rect) {
  if (!dc_) return;
  RequireState();
  dc_->Rectangle(rect);
}

void TCanvas::MoveTo(int x, int y) {
  if (dc_) dc_->MoveTo(x, y);
}

void TCanvas::LineTo(int x, int y) {
  if (!dc_) return;
  RequireState();
  dc_->LineTo(x, y);
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (!dc_) return;
  RequireState();
  pf::TextOut(*dc_, x, y, text);
}

void TCanvas::TextRect(const pf::Rect& rect, int x, int y, std::string_view text) {
  if (!dc_) return;
  RequireState();
  // The saved state confines both the clip rectangle and the transparent mode below to this call.
  int saved = dc_->Save();
  dc_->IntersectClipRect(rect);
  if (brush_.Style() != TBrushStyle::bsClear) dc_->FillRect(rect, brush_.Handle());
  // The fill is done first, so the text is drawn transparent and its glyph cells do not paint over
  // the fill a second time.
  dc_->SetBkMode(pf::TRANSPARENT);
  pf::TextOut(*dc_, x, y, text);
  dc_->Restore(saved);
}

int TCanvas::DrawText(std::string_view text, pf::Rect* rect, unsigned format) {
  // Without a device context this returns 0 and leaves rect unchanged.
  if (!dc_) return 0;
  RequireState();
  return pf::DrawText(*dc_, text, rect, format);
}

// Only the font is used, so text can be measured before the canvas has a device context.
pf::Size TCanvas::TextExtent(std::string_view text) { return pf::MeasureText(*font_.Handle(), text); }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (!dc_ || !bitmap.Image()) return;
  // A temporary context on the bitmap's image serves as the copy source. The whole bitmap lands at
  // (x, y), and an empty bitmap draws nothing.
  pf::Dc source(bitmap.Image());
  dc_->BitBlt(x, y, bitmap.Width(), bitmap.Height(), source, 0, 0, pf::SRCCOPY);
}

void TCanvas::StretchDraw(const pf::Rect& rect, const TBitmap& bitmap) {
  if (!dc_ || !bitmap.Image()) return;
  pf::Dc source(bitmap.Image());
  // The whole bitmap is scaled to fill rect.
  dc_->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, bitmap.Width(), bitmap.Height(),
                  pf::SRCCOPY);
}

void TCanvas::CopyRect(const pf::Rect& dest, TCanvas& source, const pf::Rect& sourceRect) {
  // Both canvases need a device context; the source rectangle is scaled to the destination.
  if (!dc_ || !source.dc_) return;
  dc_->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), *source.dc_, sourceRect.left, sourceRect.top,
                  sourceRect.Width(), sourceRect.Height(), pf::SRCCOPY);
}

// Without a device context the answer is 0.
TColor TCanvas::Pixel(int x, int y) const { return dc_ ? static_cast<TColor>(dc_->GetPixel(x, y)) : 0; }

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (dc_) dc_->SetPixel(x, y, static_cast<pf::Color>(color));
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

void TBitmap::Assign(const TPersistent& source) {
  const auto* bitmap = dynamic_cast<const TBitmap*>(&source);
  if (!bitmap) return TPersistent::Assign(source);
  // Clone gives this bitmap its own pixels, and a source without an image leaves this one without
  // an image.
  image_ = bitmap->image_ ? bitmap->image_->Clone() : nullptr;
  pixelFormat_ = bitmap->pixelFormat_;
  // An already-made canvas keeps drawing, but now on the new image, which replaced the one its
  // context targeted.
  if (dc_) dc_->SetTarget(image_.get());
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  // Negative sizes become 0. The same size returns at once, without Changed.
  width = std::max(0, width);
  height = std::max(0, height);
  if (image_ && image_->Width() == width && image_->Height() == height) return;
  std::unique_ptr<pf::Bitmap> fresh;
  // The platform's resource error becomes EOutOfResources. It is thrown before image_ is replaced,
  // so the bitmap stays unchanged.
  try {
    fresh = pf::Bitmap::Create(width, height);
  } catch (const pf::ResourceError& e) {
    throw EOutOfResources(e.what());
  }
  // The overlap is copied at the top left. Going from 100x50 to 60x80 keeps the 60x50 corner, and
  // rows 50 to 79 hold whatever the new image starts with.
  if (image_) {
    pf::Dc target(fresh.get());
    pf::Dc source(image_.get());
    target.BitBlt(0, 0, std::min(width, image_->Width()), std::min(height, image_->Height()), source, 0, 0,
                  pf::SRCCOPY);
  }
  image_ = std::move(fresh);
  // Retargets the canvas's context so it draws on the new image.
  if (dc_) dc_->SetTarget(image_.get());
  Changed();
}

std::uint32_t* TBitmap::ScanLine(int row) const {
  // Fails when there is no image or the row is outside 0 to Height()-1. The pointer stays valid
  // only until SetSize or Assign replace the image.
  if (!image_ || row < 0 || row >= image_->Height()) throw EInvalidOperation("Scan line index out of range");
  return image_->Row(row);
}

TCanvas& TBitmap::Canvas() {
  // The context and canvas are made once and owned by the bitmap. SetSize and Assign retarget the
  // context later, so the same canvas keeps working.
  if (!canvas_) {
    dc_ = std::make_unique<pf::Dc>(image_.get());
    canvas_ = std::make_unique<TCanvas>();
    canvas_->SetHandle(dc_.get());
  }
  return *canvas_;
}

namespace {

std::uint32_t ReadLe32(const std::uint8_t* p) {
  // The top byte is widened before the 24-bit shift so that the shift happens in unsigned
  // arithmetic.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t ReadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void WriteLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void WriteLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

bool TBitmap::LoadFromBmp(const std::uint8_t* data, std::size_t size) {
  // The fixed part of the header must be present and the file must start with "BM". The value at
  // offset 10 tells where the pixels start, and the info header that follows must be at least 40
  // bytes and fit in size.
  if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t offset = ReadLe32(data + 10);
  const std::uint32_t headerSize = ReadLe32(data + 14);
  if (headerSize < 40 || 14 + static_cast<std::size_t>(headerSize) > size) return false;
  const auto width = static_cast<std::int32_t>(ReadLe32(data + 18));
  const auto rawHeight = static_cast<std::int32_t>(ReadLe32(data + 22));
  const int bits = ReadLe16(data + 28);
  const std::uint32_t compression = ReadLe32(data + 30);
  // INT32_MIN is refused because its negation does not fit an int. Only 24- and 32-bit pixels are
  // read.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || (bits != 24 && bits != 32)) return false;
  // Compression must be 0, or 3 when the pixels are 32-bit.
  if (compression != 0 && !(compression == 3 && bits == 32)) return false;
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  // Rows are padded to whole 4-byte words. A width of 3 at 24 bits gives (72 + 31) / 32 = 3 words,
  // which is 12 bytes: 9 of pixels and 3 of padding.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // offset is checked against size first, so size - offset cannot wrap.
  if (offset > size || rowBytes * static_cast<std::size_t>(height) > size - offset) return false;
  try {
    // Running out of resources returns false with the bitmap unchanged.
    SetSize(width, height);
  } catch (const EOutOfResources&) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // A positive height means the last image row comes first in the file: with height 4, image row
    // 0 is read from stored row 3.
    const std::uint8_t* src = data + offset + rowBytes * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    std::uint32_t* dst = image_->Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = src + x * (bits / 8);
      // 24-bit pixels get alpha 0.
      const std::uint32_t alpha = bits == 32 ? p[3] : 0;
      // File bytes B, G, R, A become B | G<<8 | R<<16 | A<<24, the layout ScanLine exposes.
      dst[x] = p[0] | (p[1] << 8) | (p[2] << 16) | (alpha << 24);
    }
  }
  pixelFormat_ = bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
  Changed();
  return true;
}

// Always writes an uncompressed 32-bit, bottom-up file, so a bitmap loaded from 24 bits comes back
// as 32-bit with alpha 0. For 10x2 pixels, pixelBytes is 80 and the file is 134 bytes. An empty
// bitmap gives the header alone.
std::vector<std::uint8_t> TBitmap::SaveToBmp() const {
  const int width = Width(), height = Height();
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(width) * height * 4;
  std::vector<std::uint8_t> out;
  out.reserve(54 + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  WriteLe32(out, 54 + pixelBytes);
  WriteLe32(out, 0);
  // The pixels start at 54, right after the 14-byte file header and the 40-byte info header
  // written next.
  WriteLe32(out, 54);
  WriteLe32(out, 40);
  WriteLe32(out, static_cast<std::uint32_t>(width));
  WriteLe32(out, static_cast<std::uint32_t>(height));  // bottom-up, as most readers expect
  WriteLe16(out, 1);
  WriteLe16(out, 32);
  WriteLe32(out, 0);
  WriteLe32(out, pixelBytes);
  WriteLe32(out, 2835);
  WriteLe32(out, 2835);
  WriteLe32(out, 0);
  WriteLe32(out, 0);
  // Each pixel word is written little-endian, so its bytes come out as B, G, R, A, the order
  // LoadFromBmp reads back.
  for (int y = height - 1; y >= 0; --y) {
    const std::uint32_t* row = image_->Row(y);
    for (int x = 0; x < width; ++x) WriteLe32(out, row[x]);
  }
  return out;
}

}  // namespace wg
