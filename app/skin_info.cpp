/*
 * Prints a loaded skin's summary to a stdio stream: the header fields, each section with its index
 * and parent, the mask counts by kind and the whole palette by name. A file-local name table and a
 * colour formatter serve PrintSkinInfo, which only reads the common data it is given.
 */
#include "app/skin_info.h"

namespace app {

namespace {

// The names follow the palette's order, so entry i must name Palette[i]; adding, moving or
// removing a palette entry means changing this table to match.
constexpr const char* kPaletteNames[skin::kPaletteSize] = {"pcMainColor",
                                                           "pcLabelText",
                                                           "pcWebText",
                                                           "pcWebTextHot",
                                                           "pcEditText",
                                                           "pcEditBG",
                                                           "pcSelectionBG",
                                                           "pcSelectionText",
                                                           "pcSelectionBG_Focused",
                                                           "pcSelectionText_Focused",
                                                           "pcEditBG_Inverted",
                                                           "pcEditText_Inverted",
                                                           "pcEditBG_OddRow",
                                                           "pcEditBG_EvenRow",
                                                           "pcEditText_Ok",
                                                           "pcEditText_Warning",
                                                           "pcEditText_Alert",
                                                           "pcEditText_Caution",
                                                           "pcEditText_Bypassed",
                                                           "pcEditBG_Ok",
                                                           "pcEditBG_Warning",
                                                           "pcEditBG_Alert",
                                                           "pcEditBG_Caution",
                                                           "pcEditBG_Bypassed",
                                                           "pcEditText_Highlight1",
                                                           "pcEditText_Highlight2",
                                                           "pcEditText_Highlight3",
                                                           "pcBorder"};

// Colours as skin files write them: "$BBGGRR", or the signed number of a system colour or of "none".
std::string ColorText(wg::TColor c) {
  // Thirty-two bytes hold any int as signed decimal or as "$" with its hex digits.
  char text[32];
  // A negative colour prints as a signed number, so -1 prints "-1".
  if (c < 0) {
    std::snprintf(text, sizeof text, "%d", c);
  } else {
    // Any other colour prints as at least six upper-case hex digits, so 0x0000FF prints "$0000FF".
    std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(c));
  }
  return text;
}

}  // namespace

void PrintSkinInfo(std::FILE* out, const std::string& skinName, const skin::TacSkinCommonData& data) {
  const skin::TsSkinData& d = data.CommonSkinData;
  // %g drops trailing zeros, so a version of 13.0 prints as "13".
  std::fprintf(out, "Skin: %s\nVersion: %g\n", skinName.c_str(), d.Version);
  // The Author and Description lines are left out when their text is empty.
  if (!d.Author.empty()) std::fprintf(out, "Author: %s\n", d.Author.c_str());
  if (!d.Description.empty()) std::fprintf(out, "Description: %s\n", d.Description.c_str());
  // MasterBitmap is dereferenced without a check, so the data must come from a skin that loaded.
  std::fprintf(out, "Master bitmap: %d x %d\n", data.MasterBitmap->Width(), data.MasterBitmap->Height());

  std::fprintf(out, "\nSections: %zu\n", data.gd.size());
  for (std::size_t i = 0; i < data.gd.size(); ++i) {
    const skin::TsGeneralData& g = data.gd[i];
    // The index is the section's position in gd, right-aligned in three columns.
    std::fprintf(out, "  %3zu  %s", i, g.ClassName.c_str());
    if (!g.ParentClass.empty()) std::fprintf(out, " (parent %s)", g.ParentClass.c_str());
    std::fputc('\n', out);
  }

  const skin::TacMaskCounts& c = data.MaskCounts;
  // The total is the size of the mask array, while the lines by kind print the counts kept in
  // MaskCounts.
  std::fprintf(out, "\nMasks: %zu\n", data.ma.size());
  std::fprintf(out, "  borders masks (^)      %d\n", c.Borders);
  std::fprintf(out, "  image masks (@)        %d\n", c.Images);
  std::fprintf(out, "  textures (~, files)    %d\n", c.Textures);
  std::fprintf(out, "  external images (!)    %d\n", c.ExternalImages);
  std::fprintf(out, "  extra-section bitmaps  %d\n", c.CommonSections);
  std::fprintf(out, "  outer effects          %d\n", c.OuterEffects);
  std::fprintf(out, "  image files loaded     %zu\n", data.ExtArray.size());

  std::fprintf(out, "\nPalette:\n");
  for (int i = 0; i < skin::kPaletteSize; ++i) {
    // Each name is left-aligned in 24 columns so the colours line up.
    std::fprintf(out, "  %-24s %s\n", kPaletteNames[i], ColorText(data.Palette[i]).c_str());
  }
}

}  // namespace app
