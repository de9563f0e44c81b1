// Packs a skin folder into a skin package.
//
//   tornavel-skinpack FOLDER OUT.asz
//   tornavel-skinpack --help | --version
//
// The package holds "Options.dat" first, then every image of the folder (.bmp, .png, .jpg, .jpeg) in the order of
// their names, each as one zlib stream. The same folder always gives the same bytes.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_info.h"

namespace fs = std::filesystem;

namespace {

// Upper-cases ASCII a–z only; other bytes pass unchanged, so "Skin.png" and "SKIN.PNG" compare
// equal.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return s;
}

// Four bytes, least significant first: 0x00000102 is appended as 02 01 00 00.
void PutInt32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

bool IsImage(const std::string& name) {
  // extension() gives only the last suffix, so "a.Png" matches but "a.png.bak" does not.
  const std::string ext = Upper(fs::path(name).extension().string());
  return ext == ".BMP" || ext == ".PNG" || ext == ".JPG" || ext == ".JPEG";
}

constexpr const char* kUsage =
    "Usage: tornavel-skinpack FOLDER OUT.asz\n"
    "Packs a skin folder (Options.dat and the skin's .bmp, .png, .jpg and .jpeg images) into the skin package\n"
    "OUT.asz that Tornavel reads from its skin folder. The same folder always gives the same bytes.\n"
    "\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status: 0 packed; 1 the folder could not be read or packed, or OUT.asz not written; 2 wrong arguments.\n";

}  // namespace

// The whole package is built in memory and written once at the end, so any earlier failure leaves
// OUT.asz untouched.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts(TORNAVEL_VERSION);
    return 0;
  }
  if (argc != 3) {
    std::fputs("usage: tornavel-skinpack FOLDER OUT.asz (tornavel-skinpack --help tells more)\n", stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code ec;
  std::string options;
  std::vector<std::string> images;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    // If several names differ from OPTIONS.DAT only in case, the last one the iterator yields is
    // kept.
    if (Upper(name) == "OPTIONS.DAT") options = name;
    else if (IsImage(name)) images.push_back(name);
  }
  if (ec) {
    std::fprintf(stderr, "tornavel-skinpack: cannot read the folder %s\n", argv[1]);
    return 1;
  }
  if (options.empty()) {
    std::fprintf(stderr, "tornavel-skinpack: %s holds no Options.dat\n", argv[1]);
    return 1;
  }
  // Sorting on upper-cased names makes the order independent of directory iteration order and
  // letter case, which keeps the output bytes stable.
  std::sort(images.begin(), images.end(),
            [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  std::vector<std::string> entries{options};
  entries.insert(entries.end(), images.begin(), images.end());

  // Layout: tag, entry count, then per entry the name length, name bytes, unpacked size and zlib
  // stream; every integer is little-endian and no packed length is stored.
  std::vector<std::uint8_t> package = {'A', 'S', 'z', 'f'};
  PutInt32(package, static_cast<std::uint32_t>(entries.size()));
  for (const std::string& name : entries) {
    std::ifstream in(folder / name, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that fails to open leaves failbit set with eof clear, so it is reported here.
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "tornavel-skinpack: cannot read %s\n", name.c_str());
      return 1;
    }
    // compressBound is the largest output compress2 can give for this input, so the buffer fits;
    // compress2 then lowers packedSize to the bytes written, and only those are copied.
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
      std::fprintf(stderr, "tornavel-skinpack: cannot pack %s\n", name.c_str());
      return 1;
    }
    PutInt32(package, static_cast<std::uint32_t>(name.size()));
    package.insert(package.end(), name.begin(), name.end());
    PutInt32(package, static_cast<std::uint32_t>(data.size()));
    package.insert(package.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
  }
  // trunc replaces any existing file of that name.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
  // Closing before the check makes a failed final flush show up in the stream state.
  out.close();
  if (!out) {
    std::fprintf(stderr, "tornavel-skinpack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
