// Feeds arbitrary bytes to our BMP reader and reads every pixel of what it answers.
#include <cstddef>
#include <cstdint>

#include "skin/data/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skin::DecodedImage image = skin::DecodeBmp(data, size);
  if (!image.bitmap) return 0;
  std::uint32_t sum = 0;
  for (int y = 0; y < image.bitmap->Height(); ++y) {
    const std::uint32_t* row = image.bitmap->Row(y);
    for (int x = 0; x < image.bitmap->Width(); ++x) sum += row[x];
  }
  volatile std::uint32_t sink = sum;
  (void)sink;
  return 0;
}
