// Feeds arbitrary option values to the four mask grammars, as the loader upper-cases and hands them over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "skin/data/mask_grammar.h"
#include "widget/sysutils.h"

namespace {

void Use(const skin::TsMaskData& m) {
  volatile int sink = m.PictureWidth() + m.PictureHeight() + m.WL + m.WT + m.WR + m.WB;
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string value(reinterpret_cast<const char*>(data), size);
  for (char& c : value) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  skin::MaskGrammarOf(value);
  for (auto parse : {skin::ParseImageMask, skin::ParseBordersMask, skin::ParseTextureMask}) {
    try {
      Use(parse(value).mask);
    } catch (const wg::EConvertError&) {
      // a fixed position without a number fails the load: that is the expected way out
    }
  }
  skin::MaskSpec external = skin::ParseExternalMask(value);
  skin::FinishExternalMask(external, static_cast<int>(size * 7), static_cast<int>(size * 3));
  Use(external.mask);
  skin::MaskSpec whole;
  skin::FinishWholeFileTexture(whole, static_cast<int>(size), 1);
  Use(whole.mask);
  return 0;
}
