#pragma once
// Fonts: a face asked for by name, height, weight and style, found through fontconfig and drawn by FreeType as
// grey coverage.
//
// Height follows the classic convention: a negative height is the character height in pixels (the em square),
// a positive one the cell height (ascent + descent), 0 the default GUI font's size. A face that is not installed
// falls back to "Liberation Sans", whose widths match the common Windows sans faces, and then to whatever sans
// face fontconfig offers. A character the face lacks is taken from another installed face that has it.
//
// Glyphs are rendered once per face, size and style and kept for the life of the process; rendering uses fixed
// FreeType settings (light hinting, grey anti-aliasing, no environment overrides), so the same text gives the
// same pixels on every run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

inline constexpr int FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700;

// One character's picture. Its coverage rows (0 none .. 255 full, `width` bytes a row) have their top-left at
// (pen x + left, baseline - top); the pen then moves on by `advance` pixels.
struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// The font's cell in pixels, as the classic text metrics give them.
struct FontMetrics {
  int ascent = 0;           // baseline to the top of the cell
  int descent = 0;          // baseline to the bottom of the cell
  int height = 0;           // ascent + descent: one line of text
  int internalLeading = 0;  // height - character height: room for accents
  int externalLeading = 0;  // extra room the face suggests between lines
  int aveCharWidth = 0;
  int underlinePosition = 1;  // rows from the baseline down to an underline's top row
  int underlineThickness = 1;
};

namespace detail {
class FaceInstance;
}

class Font {
 public:
  // Never fails: a face that cannot be had falls back as described above. Heights are limited to 1024 pixels
  // and weights to 1..1000 (0 is normal).
  static std::shared_ptr<const Font> Create(std::string_view faceName, int height, int weight = FW_NORMAL,
                                            bool italic = false, bool underline = false);

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& FaceName() const { return faceName_; }  // as asked for
  const std::string& FamilyName() const;                     // the face that draws
  int Height() const { return height_; }
  int Weight() const { return weight_; }
  bool Italic() const { return italic_; }
  bool Underline() const { return underline_; }
  const FontMetrics& Metrics() const;

  // The glyph that draws a character: from this font's face, else from another installed face that has the
  // character, else the face's missing-character box. Control characters draw nothing and take no room. The
  // reference stays valid for the life of the process.
  const Glyph& GlyphFor(char32_t cp) const;

  // Same face, height, weight and style as asked for.
  bool SameAs(const Font& other) const;

 private:
  Font(std::string faceName, int height, int weight, bool italic, bool underline, const detail::FaceInstance* face);

  std::string faceName_;
  int height_;
  int weight_;
  bool italic_;
  bool underline_;
  const detail::FaceInstance* face_;  // shared by every font of the same face, size and style; never freed
};

// The font the platform's controls use when nothing else is selected: Tahoma at 8 points (-11 pixels at 96 pixels
// per inch), scaled with the desktop's density.
std::shared_ptr<const Font> DefaultGuiFont();
// The bold font of window captions; its height follows the caption metrics (the small caption of tool windows
// when `small`).
std::shared_ptr<const Font> CaptionFont(bool small = false);

}  // namespace pf
