// Feeds arbitrary bytes to the skin package reader and the options text decoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "skin/data/options_text.h"
#include "skin/data/skin_limits.h"
#include "skin/data/skin_messages.h"
#include "skin/data/skin_package.h"

namespace skin {
// The reader tells the user about data that is not a package; here nobody is there to read it.
void ShowSkinMessage(std::string_view, unsigned) {}
}  // namespace skin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wg::TMemoryStream stream(std::vector<std::uint8_t>(data, data + size));
  skin::TacSkinConvertor sc;
  sc.AttachPackedData(&stream);
  try {
    if (skin::ReadSkinPackage(sc) && sc.Options) {
      wg::TMemIniFile store(true);
      skin::LoadOptionsText(store, sc.Options->Memory(), static_cast<std::size_t>(sc.Options->Size()));
    }
  } catch (const skin::ESkinPackageError&) {
    // a damaged package is refused: that is the expected way out
  } catch (const skin::ESkinLimitError&) {
    // and so is one that claims more than a skin may hold
  }
  sc.ReleasePackedData();
  return 0;
}
