#pragma once
// Colours, fonts, brushes, pens, canvases and 32-bit bitmaps of the widget layer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "widget/classes.h"

namespace wg {

// 0x00BBGGRR; a top byte of 0xFF names a system colour.
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor SysColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index)); }
inline constexpr TColor clScrollBar = SysColor(0), clBackground = SysColor(1), clActiveCaption = SysColor(2),
                        clInactiveCaption = SysColor(3), clMenu = SysColor(4), clWindow = SysColor(5),
                        clWindowFrame = SysColor(6), clMenuText = SysColor(7), clWindowText = SysColor(8),
                        clCaptionText = SysColor(9), clHighlight = SysColor(13), clHighlightText = SysColor(14),
                        clBtnFace = SysColor(15), clBtnShadow = SysColor(16), clGrayText = SysColor(17),
                        clBtnText = SysColor(18), clInactiveCaptionText = SysColor(19), clBtnHighlight = SysColor(20),
                        cl3DDkShadow = SysColor(21), cl3DLight = SysColor(22), clInfoText = SysColor(23),
                        clInfoBk = SysColor(24), clHotLight = SysColor(26);

// System colours become their RGB value; other values keep their low three bytes.
TColor ColorToRGB(TColor color);
// A colour written in a layout: a name ("clBtnFace") or a number.
bool IdentToColor(std::string_view name, TColor* color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TGraphicsObject : public TPersistent {
 public:
  std::function<void()> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange();
  }
};

class TFont : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TFont"; }
  void Assign(const TPersistent& source) override;
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points at the font's pixels per inch; setting the size sets the height.
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  unsigned Style() const { return style_; }
  void SetStyle(unsigned style);
  int Charset() const { return charset_; }
  void SetCharset(int charset) { charset_ = charset; }
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi > 0 ? ppi : 96; }
  // The platform font these settings give, made on first use and kept until a setting changes.
  std::shared_ptr<const pf::Font> Handle() const;
  bool SameAs(const TFont& other) const;

 private:
  std::string name_ = "Tahoma";
  int height_ = -11;
  TColor color_ = clWindowText;
  unsigned style_ = 0;
  int charset_ = 1;
  int pixelsPerInch_ = 96;
  mutable std::shared_ptr<const pf::Font> handle_;
};

enum class TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TBrush"; }
  void Assign(const TPersistent& source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  pf::Brush Handle() const;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
};

class TPen : public TGraphicsObject {
 public:
  std::string ClassName() const override { return "TPen"; }
  void Assign(const TPersistent& source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  pf::Pen Handle() const;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
};

class TBitmap;

// Drawing with a font, a brush and a pen on a device context that the canvas does not own.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  std::string ClassName() const override { return "TCanvas"; }
  pf::Dc* Handle() const { return dc_; }
  void SetHandle(pf::Dc* dc) { dc_ = dc; }
  bool HandleAllocated() const { return dc_ != nullptr; }
  TFont& Font() { return font_; }
  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }

  void FillRect(const pf::Rect& rect);
  void FrameRect(const pf::Rect& rect);
  void Rectangle(const pf::Rect& rect);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // Text in the canvas font and colour; the background is filled with the brush unless it is clear.
  void TextOut(int x, int y, std::string_view text);
  void TextRect(const pf::Rect& rect, int x, int y, std::string_view text);
  // The platform's formatted drawing; with the calc-rect flag it only measures, updating rect.
  int DrawText(std::string_view text, pf::Rect* rect, unsigned format);
  pf::Size TextExtent(std::string_view text);
  int TextWidth(std::string_view text) { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) { return TextExtent(text).cy; }
  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const pf::Rect& rect, const TBitmap& bitmap);
  void CopyRect(const pf::Rect& dest, TCanvas& source, const pf::Rect& sourceRect);
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // Puts the canvas's font, brush and pen into its device context.
  void RequireState();

 private:
  pf::Dc* dc_ = nullptr;
  TFont font_;
  TBrush brush_;
  TPen pen_;
};

enum class TPixelFormat { pfDevice, pf24bit, pf32bit };

// A 32-bit device-independent bitmap with a canvas drawing on it.
class TBitmap : public TGraphicsObject {
 public:
  TBitmap();
  TBitmap(int width, int height);
  std::string ClassName() const override { return "TBitmap"; }
  void Assign(const TPersistent& source) override;
  int Width() const { return image_ ? image_->Width() : 0; }
  int Height() const { return image_ ? image_->Height() : 0; }
  // The image keeps what fits of its pixels; new pixels are zero. Raises EOutOfResources when too large.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  bool Empty() const { return Width() == 0 || Height() == 0; }
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format) { pixelFormat_ = format; }
  std::uint32_t* ScanLine(int row) const;
  pf::Bitmap* Image() const { return image_.get(); }
  TCanvas& Canvas();
  // Our own reading and writing of the BMP file format (32- and 24-bit, bottom-up or top-down).
  bool LoadFromBmp(const std::uint8_t* data, std::size_t size);
  std::vector<std::uint8_t> SaveToBmp() const;

 private:
  std::unique_ptr<pf::Bitmap> image_;
  std::unique_ptr<pf::Dc> dc_;
  std::unique_ptr<TCanvas> canvas_;
  TPixelFormat pixelFormat_ = TPixelFormat::pf32bit;
};

}  // namespace wg
