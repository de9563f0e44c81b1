// Feeds arbitrary options texts to the section records: every value read with PARENTCLASS inheritance, the
// skin-wide values, the palette, the extra sections an application adds, and the TRANSPARENT section.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "skin/data/section_data.h"
#include "skin/render/int_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  wg::TMemIniFile store(true);
  store.SetText(text);
  const skin::TsOptionsView options(store);
  skin::ReadSkinData(options, 4);
  skin::ReadOuterEffects(options);
  try {
    std::vector<skin::TsGeneralData> gd = skin::ReadSectionRecords(options);
    // The same text once more as the application's extra sections.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    skin::AddCommonSections(gd, skin::NormalizeCommonSections(lines));
    const skin::TacPalette palette = skin::ReadPalette(options, gd);
    skin::AddTransparentSection(gd, palette);
    // Reads of whatever keys the text names, by name, through the inheritance chains.
    const skin::TsInheritedReader read(options);
    for (const auto& section : options.Sections()) {
      for (const auto& [key, value] : section.values) {
        read.Integer(section.name, key, 0, 255);
        read.Boolean(section.name, key, false);
        read.Text(section.name, key, " ");
      }
    }
  } catch (const skin::EConvertError&) {
    // a gradient that is not numbers fails the load: that is the expected way out
  }
  return 0;
}
