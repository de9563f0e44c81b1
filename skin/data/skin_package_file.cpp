/*
 * Reads a skin package file into a TacSkinConvertor, clearing a given one or creating a new one,
 * and parses it with ReadSkinPackage; a missing file answers false and leaves sc alone.
 */
#include "platform/files.h"
#include "skin/data/skin_package.h"

namespace skin {

bool LoadSkinPackageFile(std::string_view fileName, std::unique_ptr<TacSkinConvertor>& sc) {
  if (!pf::FileExists(fileName)) return false;
  if (sc) {
    sc->Clear();
  } else {
    sc = std::make_unique<TacSkinConvertor>();
  }
  auto bytes = pf::ReadWholeFile(fileName);
  if (!bytes) throw wg::EReadError("Cannot read the skin package " + std::string(fileName));
  sc->OwnPackedData(std::make_unique<wg::TMemoryStream>(std::move(*bytes)));
  // The guard releases the packed data whether ReadSkinPackage returns or throws.
  struct Release {
    TacSkinConvertor& sc;
    ~Release() { sc.ReleasePackedData(); }
  } release{*sc};
  return ReadSkinPackage(*sc);
}

}  // namespace skin
