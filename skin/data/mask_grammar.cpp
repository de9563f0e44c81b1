/*
 * Turns upper-cased option values into the fields of a mask. MaskGrammarOf picks the grammar, and
 * the matching Parse function reads it: the "@", "^" and "~" grammars by fixed character positions
 * through Positions, which counts characters rather than bytes when the value is not pure ASCII,
 * and "!" by splitting at its separators. A mask over a whole image file gets R only from
 * FinishExternalMask or FinishWholeFileTexture, once the image's size is known. BoundMask should
 * come after that step, since both Finish functions overwrite R.
 */
#include "skin/data/mask_grammar.h"

#include <algorithm>
#include <vector>

#include "platform/utf8.h"
#include "widget/sysutils.h"

namespace skin {

namespace {

// Any byte of 0x80 or more is part of a multi-byte UTF-8 sequence, so from there on a byte
// position and a character position can differ.
bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A value read by character position. Option values are nearly always ASCII, where a character is a byte.
class Positions {
 public:
  // Decodes only values that need it; chars_ stays empty for ASCII. bytes_ is a view, so the value
  // must outlive the object.
  explicit Positions(std::string_view value) : ascii_(IsAscii(value)), bytes_(value) {
    if (!ascii_) chars_ = pf::DecodeUtf8(value);
  }
  std::size_t Length() const { return ascii_ ? bytes_.size() : chars_.size(); }
  // `count` characters from 1-based `first`, fewer (or none) where the value ends.
  std::string Chars(std::size_t first, std::size_t count) const {
    // Positions count from 1, so 0 is no position. A start past the end gives nothing rather than
    // letting substr throw.
    if (first == 0 || first > Length()) return {};
    if (ascii_) return std::string(bytes_.substr(first - 1, count));
    return pf::EncodeUtf8(std::u32string_view(chars_).substr(first - 1, count));
  }
  // The number at those positions; anything else raises the conversion error that fails the load.
  int Number(std::size_t first, std::size_t count) const { return wg::StrToInt(Chars(first, count)); }
  // The narrowing cast loses nothing for the digit fields of these grammars: four digits reach at
  // most 9999.
  std::int16_t Short(std::size_t first, std::size_t count) const {
    return static_cast<std::int16_t>(Number(first, count));
  }

 private:
  bool ascii_;
  std::string_view bytes_;
  std::u32string chars_;
};

// The four 4-digit fields sit after the separators at 1, 6, 11 and 16. For
// "@0217@0000@0262@0030@3@1" they give 217, 0, 262 and 30, in the rectangle's field order.
pf::Rect ReadRect(const Positions& p) { return {p.Number(2, 4), p.Number(7, 4), p.Number(12, 4), p.Number(17, 4)}; }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Equal slices: `parts` across the width of one picture, and the height likewise; a divisor of 0 gives 0.
std::int16_t Slice(int extent, int divisor) { return static_cast<std::int16_t>(divisor == 0 ? 0 : extent / divisor); }

}  // namespace

// The guard keeps a count of 0 or less from dividing. For example, a width of 45 with ImageCount 3
// gives 15.
int TsMaskData::PictureWidth() const { return ImageCount <= 0 ? 0 : R.Width() / ImageCount; }

// MaskType -1 would make the divisor 0, hence the guard. For example, a height of 30 with MaskType
// 1 gives 15: the picture above its transparency mask.
int TsMaskData::PictureHeight() const { return MaskType < 0 ? 0 : R.Height() / (MaskType + 1); }

MaskGrammar MaskGrammarOf(std::string_view upperValue) {
  if (upperValue.empty()) return MaskGrammar::None;
  // The first character is tested before any file extension, so "!XB.BMP" is an external image and
  // not a whole-file texture.
  switch (upperValue.front()) {
    case '!': return MaskGrammar::ExternalImage;
    case '@': return MaskGrammar::Image;
    case '^': return MaskGrammar::Borders;
    case '~': return MaskGrammar::Texture;
    default: break;
  }
  if (Contains(upperValue, ".JPG") || Contains(upperValue, ".BMP")) return MaskGrammar::WholeFile;
  return MaskGrammar::None;
}

MaskSpec ParseImageMask(std::string_view upperValue) {
  const Positions p(upperValue);
  MaskSpec parsed;
  TsMaskData& m = parsed.mask;
  m.R = ReadRect(p);
  // In "@0217@0000@0262@0030@3@1", position 22 holds the 3 and position 24 the 1.
  m.ImageCount = p.Short(22, 1);
  m.MaskType = p.Short(24, 1);
  m.DrawMode = 0;
  m.ImgType = TacImgType::itisaGlyph;
  return parsed;
}

MaskSpec ParseBordersMask(std::string_view upperValue) {
  const Positions p(upperValue);
  MaskSpec parsed;
  TsMaskData& m = parsed.mask;
  m.R = ReadRect(p);
  // In "^0152^0030^0206^0056^0008^0008^0009^0004^3^1^1^1", the widths are 8, 8, 9 and 4, read from
  // positions 22, 27, 32 and 37. Positions 42, 44, 46 and 48 then give 3, 1, 1 and 1.
  m.WL = p.Short(22, 4);
  m.WT = p.Short(27, 4);
  m.WR = p.Short(32, 4);
  m.WB = p.Short(37, 4);
  m.ImageCount = p.Short(42, 1);
  m.MaskType = p.Short(44, 1);
  m.DrawMode = p.Short(46, 1);
  m.BorderWidth = p.Short(48, 1);
  m.ImgType = TacImgType::itisaGlyph;
  // Only when all four widths are 0 are they filled in: from BorderWidth if it is set, else as
  // thirds of one picture. For example, R 54 wide and 26 high with ImageCount 3 and MaskType 1
  // gives divisors of 9 and 6, so WL = WR = 6 and WT = WB = 4.
  if (m.WL + m.WT + m.WR + m.WB == 0) {
    if (m.BorderWidth != 0) {
      m.WL = m.WT = m.WR = m.WB = m.BorderWidth;
    } else {
      m.WL = m.WR = Slice(m.R.Width(), m.ImageCount * 3);
      m.WT = m.WB = Slice(m.R.Height(), m.MaskType * 3 + 3);
    }
  }
  return parsed;
}

MaskSpec ParseTextureMask(std::string_view upperValue) {
  const Positions p(upperValue);
  MaskSpec parsed;
  TsMaskData& m = parsed.mask;
  m.R = ReadRect(p);
  m.DrawMode = p.Short(22, 2);
  // A value that ends before position 25 has no mask-type field and gets 0.
  m.MaskType = p.Length() < 25 ? 0 : p.Short(25, 1);
  m.ImageCount = 1;
  m.ImgType = TacImgType::itisaTexture;
  // Position 26 is the separator before a name, so only a longer value can carry one. In
  // "~0145~0010~0146~0056~00~0~FILE", the separators after the first lie at 6, 11, 16, 21, 24 and
  // 26, and the name starts at 27.
  if (p.Length() > 26) {
    // The name follows the sixth separator between fields; the leading "~" separates nothing.
    std::size_t at = 0;
    // The loop stops early once a separator is missing. A value with fewer than six separators
    // after the first gets no file name.
    for (int seen = 0; seen < 6 && at != std::string_view::npos; ++seen) at = upperValue.find('~', at + 1);
    if (at != std::string_view::npos) parsed.fileName = std::string(upperValue.substr(at + 1));
  }
  return parsed;
}

MaskSpec ParseExternalMask(std::string_view upperValue) {
  // Empty fields are dropped, so doubled or leading separators shift the numbering of the fields
  // after them. "!XB.PNG!2!0!3!0026!0026!0026!0026!1" gives nine fields, the first being the file
  // name.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // When no separator remains, end becomes the size and start moves past it, which ends the loop.
  // An empty value yields no fields.
  while (start <= upperValue.size()) {
    const std::size_t end = std::min(upperValue.find('!', start), upperValue.size());
    if (end > start) fields.push_back(upperValue.substr(start, end - start));
    start = end + 1;
  }
  // Field numbers count from 1. A missing field, or one that is not a number, reads as 0 rather
  // than failing the load.
  auto field = [&](std::size_t number) { return number <= fields.size() ? wg::StrToIntDef(fields[number - 1], 0) : 0; };
  MaskSpec parsed;
  TsMaskData& m = parsed.mask;
  if (!fields.empty()) parsed.fileName = std::string(fields[0]);
  m.ImageCount = static_cast<std::int16_t>(field(2));
  m.MaskType = static_cast<std::int16_t>(field(3));
  // Image types beyond the known ones count as the last; a negative one as a border.
  const int type = field(4);
  m.ImgType = static_cast<TacImgType>(type > 4 ? 4 : type < 0 ? 0 : type);
  // Five fields are enough to count as giving widths. With five to seven fields, the widths that
  // are absent stay 0.
  if (fields.size() >= 5) {
    parsed.widthsGiven = true;
    m.WL = static_cast<std::int16_t>(field(5));
    m.WT = static_cast<std::int16_t>(field(6));
    m.WR = static_cast<std::int16_t>(field(7));
    m.WB = static_cast<std::int16_t>(field(8));
  }
  m.DrawMode = static_cast<std::int16_t>(fields.size() >= 9 ? field(9) : 0);
  return parsed;
}

// For example, an image 90 by 40 with ImageCount 3 and MaskType 0 gets WL = WR = 10 and WT = WB =
// 13.
void FinishExternalMask(MaskSpec& parsed, int imageWidth, int imageHeight) {
  TsMaskData& m = parsed.mask;
  m.R = {0, 0, imageWidth, imageHeight};
  if (!parsed.widthsGiven) {
    m.WL = m.WR = Slice(imageWidth, m.ImageCount * 3);
    m.WT = m.WB = Slice(imageHeight, m.MaskType * 3 + 3);
  }
}

// Every field the value could have set is overwritten here. For example, an image 300 by 90 gets
// WL = WR = 100 and WT = WB = 30.
void FinishWholeFileTexture(MaskSpec& parsed, int imageWidth, int imageHeight) {
  TsMaskData& m = parsed.mask;
  m.R = {0, 0, imageWidth, imageHeight};
  m.ImageCount = 1;
  m.MaskType = 0;
  m.DrawMode = 0;
  m.ImgType = TacImgType::itisaTexture;
  m.WL = m.WR = Slice(imageWidth, 3);
  m.WT = m.WB = Slice(imageHeight, 3);
}

void BoundMask(TsMaskData& m, int imageWidth, int imageHeight) {
  // A negative image size counts as 0, so every rectangle becomes empty.
  const int w = std::max(imageWidth, 0), h = std::max(imageHeight, 0);
  m.R.left = std::clamp(m.R.left, 0, w);
  m.R.top = std::clamp(m.R.top, 0, h);
  // left and top are clamped first, so right and bottom are held at or past them. For example,
  // left 250 and right 200 on an image 100 wide both become 100, giving an empty rectangle.
  m.R.right = std::clamp(m.R.right, m.R.left, w);
  m.R.bottom = std::clamp(m.R.bottom, m.R.top, h);
  auto within = [](std::int16_t value, int low, int high) {
    return static_cast<std::int16_t>(std::clamp<int>(value, low, high));
  };
  m.ImageCount = within(m.ImageCount, 0, 255);
  // -1 stays allowed because PictureHeight handles it. ImageCount may likewise be 0, which
  // PictureWidth handles.
  m.MaskType = within(m.MaskType, -1, 255);
  m.BorderWidth = within(m.BorderWidth, 0, 255);
  m.DrawMode = within(m.DrawMode, 0, 255);
  // Only the lower bound applies to the slice widths.
  for (std::int16_t* width : {&m.WL, &m.WT, &m.WR, &m.WB}) *width = std::max<std::int16_t>(*width, 0);
}

}  // namespace skin
