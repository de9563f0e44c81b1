#pragma once
// Skin packages made to cost a loader as much as they can while staying small: long PARENTCLASS chains and rings,
// many sections with many keys, many large images that compress to nothing. Shared by the tests that hold the
// load to its limits and the benchmarks that time it.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/skin/data/package_builder.h"

namespace skin::testing {

// `count` sections S0, S1, ... each naming the next as its parent; with `ring` the last names the first. Only the
// last section (or, in a ring, only S0) holds a colour, which every other section has to inherit from the far end.
inline std::string ChainOptions(int count, bool ring) {
  std::string text = "[GLOBALINFO]\r\nVERSION=8.00\r\n";
  for (int i = 0; i < count; ++i) {
    text += "[S" + std::to_string(i) + "]\r\n";
    const int parent = i + 1 < count ? i + 1 : (ring ? 0 : -1);
    if (parent >= 0) text += "PARENTCLASS=S" + std::to_string(parent) + "\r\n";
    if (ring ? i == 0 : i + 1 == count)
      text += "COLOR=4660\r\nBORDERSMASK=^0000^0000^0008^0008^0001^0001^0001^0001^1^0^0^0\r\n";
  }
  return text;
}

// `sections` sections, each with `keys` keys of its own (no two sections share a key name).
inline std::string ManyKeysOptions(int sections, int keys) {
  std::string text = "[GLOBALINFO]\r\nVERSION=8.00\r\n";
  for (int s = 0; s < sections; ++s) {
    text += "[S" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < keys; ++k) text += "K" + std::to_string(s * keys + k) + "=" + std::to_string(k) + "\r\n";
  }
  return text;
}

// A PNG of one-bit grey pixels, all black: a few kilobytes for any size, and four bytes a pixel once decoded.
inline std::string BlackPng(std::uint32_t width, std::uint32_t height) {
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string header;
  be32(header, width);
  be32(header, height);
  header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter method, not interlaced
  const std::string rows(static_cast<std::size_t>(height) * (1 + (width + 7) / 8), '\0');
  const auto packed = Deflate(rows, Z_BEST_COMPRESSION);
  std::string png = "\x89PNG\r\n\x1A\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", std::string(packed.begin(), packed.end()));
  chunk(png, "IEND", "");
  return png;
}

// A package of `count` distinct PNG images of side x side pixels, each used by a mask of the options.
inline std::vector<std::uint8_t> ManyImagesPackage(int count, std::uint32_t side) {
  const std::string png = BlackPng(side, side);
  std::string options = "[GLOBALINFO]\r\nVERSION=8.00\r\n[BUTTON]\r\n";
  std::vector<Entry> entries = {{"Options.dat", ""}};
  for (int i = 0; i < count; ++i) {
    const std::string name = "IMAGE" + std::to_string(i) + ".PNG";
    options += "MASK" + std::to_string(i) + "=!" + name + "!1!0!0\r\n";
    entries.push_back({name, png});
  }
  entries[0].data = options;
  return MakePackage(entries);
}

}  // namespace skin::testing
