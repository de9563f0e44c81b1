#include "skin/data/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace skin {

namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr std::size_t kFileHeaderSize = 14;

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One channel described by a bit mask, widened to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  std::uint32_t Get(std::uint32_t value) const {
    if (max == 0) return 0;
    const std::uint32_t v = (value & mask) >> shift;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
  }
};

struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: negative for top-down
  int bits = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colorsUsed = 0;
  std::size_t headerSize = 0;
  std::size_t paletteEntrySize = 4;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasAlphaMask = false;
};

// Reads both header kinds; false for anything this reader does not take.
bool ReadHeader(const std::uint8_t* data, std::size_t size, Header& h, std::size_t& afterHeader) {
  if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') return false;
  h.headerSize = Le32(data + kFileHeaderSize);
  if (h.headerSize > size - kFileHeaderSize) return false;
  const std::uint8_t* p = data + kFileHeaderSize;
  if (h.headerSize == 12) {  // the short header of the oldest files: sizes 16-bit, palette entries 3 bytes
    h.width = Le16(p + 4);
    h.height = Le16(p + 6);
    h.bits = static_cast<int>(Le16(p + 10));
    h.paletteEntrySize = 3;
  } else if (h.headerSize >= 40) {
    h.width = static_cast<std::int32_t>(Le32(p + 4));
    h.height = static_cast<std::int32_t>(Le32(p + 8));
    h.bits = static_cast<int>(Le16(p + 14));
    h.compression = Le32(p + 16);
    h.colorsUsed = Le32(p + 32);
  } else {
    return false;
  }
  afterHeader = kFileHeaderSize + h.headerSize;
  if (h.compression == kBiBitfields) {
    if (h.bits != 16 && h.bits != 32) return false;
    // A 40-byte header is followed by the three colour masks; the longer headers hold them (and alpha) inside.
    const std::uint8_t* m = nullptr;
    if (h.headerSize == 40) {
      if (size - afterHeader < 12) return false;
      m = data + afterHeader;
      afterHeader += 12;
    } else if (h.headerSize >= 52) {
      m = p + 40;
    } else {
      return false;
    }
    for (int i = 0; i < 3; ++i) h.masks[i] = Le32(m + 4 * i);
    if (h.headerSize >= 56) {
      h.masks[3] = Le32(p + 52);
      h.hasAlphaMask = true;
    }
  } else if (h.compression == kBiRgb) {
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) return false;
    if (h.bits == 16) {
      h.masks[0] = 0x7C00;
      h.masks[1] = 0x03E0;
      h.masks[2] = 0x001F;
    }
  } else if (h.compression == kBiRle8) {
    if (h.bits != 8) return false;
  } else if (h.compression == kBiRle4) {
    if (h.bits != 4) return false;
  } else {
    return false;
  }
  return true;
}

class BmpDecoder {
 public:
  BmpDecoder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  DecodedImage Decode() {
    DecodedImage result;
    std::size_t afterHeader = 0;
    if (!ReadHeader(data_, size_, h_, afterHeader)) return result;
    offset_ = Le32(data_ + 10);
    if (offset_ < afterHeader || offset_ > size_) return result;
    topDown_ = h_.height < 0;
    const std::int64_t height = topDown_ ? -h_.height : h_.height;
    if (!SaneImageSize(h_.width, height)) return result;
    // Run-length images are always stored bottom-up.
    if (topDown_ && (h_.compression == kBiRle8 || h_.compression == kBiRle4)) return result;
    width_ = static_cast<int>(h_.width);
    for (int i = 0; i < 4; ++i) channels_[i] = Channel(h_.masks[i]);
    height_ = static_cast<int>(height);
    if (h_.bits <= 8 && !ReadPalette(afterHeader)) return result;
    if (h_.compression == kBiRgb || h_.compression == kBiBitfields) {
      // Every row must be there before any memory is asked for.
      const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(width_) * h_.bits + 31) / 32) * 4;
      if (rowBytes * static_cast<std::uint64_t>(height_) > size_ - offset_) return result;
      if (!Allocate()) return result;
      if (!ReadRows(static_cast<std::size_t>(rowBytes))) return result;
    } else {
      if (!Allocate()) return result;
      if (!ReadRunLength(h_.compression == kBiRle4)) return result;
    }
    result.bitmap = std::move(bitmap_);
    result.bitCount = h_.bits;
    return result;
  }

 private:
  bool ReadPalette(std::size_t start) {
    const std::size_t most = std::size_t{1} << h_.bits;
    const std::size_t room = (offset_ - start) / h_.paletteEntrySize;
    std::size_t count = h_.colorsUsed;
    if (count == 0) {
      count = std::min(most, room);  // writers that leave the count out store only as many entries as fit
    } else if (count > most || count > room) {
      return false;
    }
    if (count == 0) return false;
    palette_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = data_ + start + i * h_.paletteEntrySize;
      palette_[i] = e[0] | (e[1] << 8) | (e[2] << 16);
    }
    return true;
  }

  bool Allocate() {
    try {
      bitmap_ = pf::Bitmap::Create(width_, height_, false);
    } catch (const pf::ResourceError&) {
      return false;
    }
    return bitmap_ && bitmap_->HasPixels();
  }

  // Image row of the y-th stored row.
  int ImageRow(int storedRow) const { return topDown_ ? storedRow : height_ - 1 - storedRow; }

  bool Indexed(std::uint32_t index, std::uint32_t& pixel) const {
    if (index >= palette_.size()) return false;
    pixel = palette_[index];
    return true;
  }

  bool ReadRows(std::size_t rowBytes) {
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* src = data_ + offset_ + rowBytes * static_cast<std::size_t>(y);
      if (!ReadRow(src, bitmap_->Row(ImageRow(y)))) return false;
    }
    return true;
  }

  // One stored row; each depth has its own loop, the common ones without a branch per pixel.
  bool ReadRow(const std::uint8_t* src, std::uint32_t* dst) const {
    const int w = width_;
    switch (h_.bits) {
      case 1:
        for (int x = 0; x < w; ++x) {
          if (!Indexed((src[x >> 3] >> (7 - (x & 7))) & 1, dst[x])) return false;
        }
        return true;
      case 4:
        for (int x = 0; x < w; ++x) {
          if (!Indexed((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF, dst[x])) return false;
        }
        return true;
      case 8:
        for (int x = 0; x < w; ++x) {
          if (!Indexed(src[x], dst[x])) return false;
        }
        return true;
      case 24: {
        // Four bytes at a time where a fourth one follows in the row; the last pixel byte by byte.
        int x = 0;
        for (; x + 1 < w; ++x) {
          std::uint32_t v;
          std::memcpy(&v, src + 3 * x, 4);
          dst[x] = v & 0x00FFFFFFu;
        }
        for (; x < w; ++x) {
          const std::uint8_t* p = src + 3 * x;
          dst[x] = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                   (static_cast<std::uint32_t>(p[2]) << 16);
        }
        return true;
      }
      case 16:
      case 32:
        if (h_.bits == 32 && h_.compression == kBiRgb) {
          for (int x = 0; x < w; ++x) dst[x] = Le32(src + 4 * x);
          return true;
        }
        for (int x = 0; x < w; ++x) dst[x] = Masked(h_.bits == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x));
        return true;
      default: return false;
    }
  }

  // A pixel described by bit masks; 32-bit images without an alpha mask keep their top byte as alpha.
  std::uint32_t Masked(std::uint32_t v) const {
    const std::uint32_t a = h_.hasAlphaMask || h_.bits == 16 ? channels_[3].Get(v) : v >> 24;
    return channels_[2].Get(v) | (channels_[1].Get(v) << 8) | (channels_[0].Get(v) << 16) | (a << 24);
  }

  // Runs of 8- or 4-bit indexes. Every run and every absolute block must stay inside its row and the image;
  // data that ends before the image does is no image.
  bool ReadRunLength(bool fourBits) {
    const std::uint8_t* p = data_ + offset_;
    const std::uint8_t* const end = data_ + size_;
    int x = 0, y = 0;  // y counts stored rows from the bottom
    auto put = [&](std::uint32_t index) {
      std::uint32_t pixel = 0;
      if (x >= width_ || y >= height_ || !Indexed(index, pixel)) return false;
      bitmap_->Row(ImageRow(y))[x++] = pixel;
      return true;
    };
    while (true) {
      if (end - p < 2) return y >= height_;
      const std::uint8_t count = p[0], value = p[1];
      p += 2;
      if (count > 0) {
        if (x + count > width_ || y >= height_) return false;
        for (int i = 0; i < count; ++i) {
          const std::uint32_t index = fourBits ? ((i & 1) ? value & 0xF : value >> 4) : value;
          if (!put(index)) return false;
        }
        continue;
      }
      if (value == 0) {  // end of line
        x = 0;
        if (++y > height_) return false;
      } else if (value == 1) {  // end of bitmap
        return true;
      } else if (value == 2) {  // move right and up
        if (end - p < 2) return false;
        x += p[0];
        y += p[1];
        p += 2;
        if (x > width_ || y > height_) return false;
      } else {  // `value` indexes stored as they are, padded to a whole 16-bit word
        const std::size_t bytes = fourBits ? (value + 1u) / 2 : value;
        const std::size_t padded = (bytes + 1) & ~std::size_t{1};
        if (static_cast<std::size_t>(end - p) < padded) return false;
        for (int i = 0; i < value; ++i) {
          const std::uint32_t index = fourBits ? ((i & 1) ? p[i / 2] & 0xF : p[i / 2] >> 4) : p[i];
          if (!put(index)) return false;
        }
        p += padded;
      }
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  Header h_;
  std::size_t offset_ = 0;
  bool topDown_ = false;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> palette_;
  std::array<Channel, 4> channels_{Channel(0), Channel(0), Channel(0), Channel(0)};
  std::unique_ptr<pf::Bitmap> bitmap_;
};

}  // namespace

DecodedImage DecodeBmp(const std::uint8_t* data, std::size_t size) {
  if (!data) return {};
  return BmpDecoder(data, size).Decode();
}

}  // namespace skin
