#pragma once
// Skin packages: one options text and the images it names, packed into one file or into a stored skin.
//
//   "ASzf"  N                      magic and entry count (32-bit little-endian, signed)
//   N times: L  name[L]  S  zlib   name length, the name in Windows-1252, the unpacked size, one zlib stream
//
// An entry's packed length is not stored: the next entry starts right after the previous zlib stream's checksum.
// The entry named "Options.dat" (in any case) is the options text; every other entry is an image.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widget/strings.h"
#include "widget/sysutils.h"

namespace skin {

// A package that cannot be read to its end: truncated, damaged, or with sizes no package could hold.
class ESkinPackageError : public wg::EReadError {
  using wg::EReadError::EReadError;
};

inline constexpr char kPackageMagic[4] = {'A', 'S', 'z', 'f'};

// One image entry of a package.
struct TacImageItem {
  std::string FileName;                           // the entry's name as stored, as UTF-8
  bool IsBitmap = false;                          // the name ends in ".BMP", in any case
  std::unique_ptr<wg::TMemoryStream> FileStream;  // the unpacked bytes
};

// A package as read: its options text and its images, in package order. Lives for one skin load.
class TacSkinConvertor {
 public:
  TacSkinConvertor() = default;
  ~TacSkinConvertor() { Clear(); }
  TacSkinConvertor(const TacSkinConvertor&) = delete;
  TacSkinConvertor& operator=(const TacSkinConvertor&) = delete;

  std::unique_ptr<wg::TMemoryStream> Options;  // null when the package has no options entry
  int ImageCount = 0;                          // the entry count less the options entry
  std::vector<TacImageItem> Files;

  // The package being read: either owned (read from a file) or lent by a stored skin, which keeps it.
  wg::TMemoryStream* PackedData() const { return packed_; }
  void AttachPackedData(wg::TMemoryStream* stream);
  void OwnPackedData(std::unique_ptr<wg::TMemoryStream> stream);
  // Lets go of the package: an owned one is freed, a lent one is only forgotten.
  void ReleasePackedData();

  // Frees every image stream, the options and the package.
  void Clear();
  // The first image whose upper-cased name equals the given upper-case name; null when none.
  const TacImageItem* FindImage(std::string_view upperName) const;

 private:
  wg::TMemoryStream* packed_ = nullptr;
  std::unique_ptr<wg::TMemoryStream> ownedPacked_;
};

// Reads the package in the convertor's PackedData into Options, Files and ImageCount. Answers false (after
// telling the user) when the data does not start with the package magic; raises ESkinPackageError when the
// package is truncated or damaged.
bool ReadSkinPackage(TacSkinConvertor& sc);

// Reads a package file into the convertor, which is made or cleared first. Does nothing when the file does not
// exist; answers what ReadSkinPackage answered (false when nothing was read).
bool LoadSkinPackageFile(std::string_view fileName, std::unique_ptr<TacSkinConvertor>& sc);

// The convertor of the skin load under way, for the loaders that look images up by name.
std::unique_ptr<TacSkinConvertor>& CurrentSkinConvertor();

// Upper-cases ASCII letters; names in packages and options compare this way.
std::string UpperAscii(std::string_view text);

}  // namespace skin
