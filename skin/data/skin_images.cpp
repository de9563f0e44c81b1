#include "skin/data/skin_images.h"

#include <csetjmp>
#include <cstdio>  // before libjpeg's headers, which use FILE
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/files.h"
#include "platform/png_file.h"
#include "skin/data/skin_limits.h"
#include "skin/data/skin_package.h"

namespace skin {

namespace {

constexpr std::uint32_t kKeyPixel = 0x00FF00FF;

// libjpeg reports fatal errors by calling error_exit, which must not return: it jumps back to the decoder.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool truncated = false;
};

void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

void JpegMessage(j_common_ptr info, int level) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  // A file that ends early is filled with grey by libjpeg; for us it is a damaged file.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) error->truncated = true;
}

// All the state a decode touches lives here, on the heap, so that nothing a long jump skips over is left in a
// register: the jump back lands with every member as it was last written.
struct JpegState {
  jpeg_decompress_struct info;
  JpegError error;
  std::unique_ptr<pf::Bitmap> bitmap;
  bool created = false;
};

std::uint32_t Be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

TacSkinImageSource::TacSkinImageSource(const TacSkinConvertor* package, std::string skinPath)
    : package_(package), skinPath_(std::move(skinPath)) {
  if (!package_) return;
  entries_.reserve(package_->Files.size());
  for (const TacImageItem& item : package_->Files) entries_.emplace(UpperAscii(item.FileName), &item);
}

std::string TacSkinImageSource::FilePath(std::string_view name) const {
  if (name.find(':') != std::string_view::npos) return std::string(name);
  return skinPath_ + std::string(name);
}

bool TacSkinImageSource::Fetch(std::string_view name, ImageBytes& out) const {
  if (!package_) return FetchFile(name, out);
  const auto found = entries_.find(std::string(name));
  const TacImageItem* item = found == entries_.end() ? nullptr : found->second;
  if (!item || !item->FileStream) return false;
  out.owned.clear();
  out.data = item->FileStream->Memory();
  out.size = static_cast<std::size_t>(item->FileStream->Size());
  return true;
}

bool TacSkinImageSource::FetchFile(std::string_view name, ImageBytes& out) const {
  if (name.empty()) return false;
  const std::string path = FilePath(name);
  if (!pf::FileExists(path)) return false;
  auto bytes = pf::ReadWholeFile(path, kMaxSkinImageFileBytes);
  if (!bytes) return false;
  out.owned = std::move(*bytes);
  out.data = out.owned.data();
  out.size = out.owned.size();
  return true;
}

DecodedImage DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (!data || size == 0) return {};
  auto state = std::make_unique<JpegState>();
  state->info.err = jpeg_std_error(&state->error.mgr);
  state->error.mgr.error_exit = JpegErrorExit;
  state->error.mgr.emit_message = JpegMessage;
  if (setjmp(state->error.jump)) {
    if (state->created) jpeg_destroy_decompress(&state->info);
    return {};
  }
  jpeg_create_decompress(&state->info);
  state->created = true;
  state->info.mem->max_memory_to_use = 256L << 20;
  jpeg_mem_src(&state->info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&state->info, TRUE);
  if (!SaneImageSize(state->info.image_width, state->info.image_height)) {
    jpeg_destroy_decompress(&state->info);
    return {};
  }
  state->info.out_color_space = JCS_EXT_BGRA;  // exactly our pixel layout, alpha 255
  jpeg_start_decompress(&state->info);
  try {
    state->bitmap = pf::Bitmap::Create(static_cast<int>(state->info.output_width),
                                       static_cast<int>(state->info.output_height));
  } catch (const pf::ResourceError&) {
    jpeg_destroy_decompress(&state->info);
    return {};
  }
  while (state->info.output_scanline < state->info.output_height && !state->error.truncated) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(state->bitmap->Row(static_cast<int>(state->info.output_scanline)));
    jpeg_read_scanlines(&state->info, &row, 1);
  }
  if (!state->error.truncated) jpeg_finish_decompress(&state->info);
  jpeg_destroy_decompress(&state->info);
  if (state->error.truncated) return {};
  return {std::move(state->bitmap), 24};
}

DecodedImage DecodePng(const std::uint8_t* data, std::size_t size) {
  // The size comes from the header chunk, which must come first: checked here before the decoder asks for memory.
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    return {};
  }
  if (!SaneImageSize(Be32(data + 16), Be32(data + 20))) return {};
  return {pf::LoadPngFromMemory(data, size), 32};
}

ImageKind ImageKindOf(std::string_view upperName) {
  if (Contains(upperName, ".BMP")) return ImageKind::Bmp;
  if (Contains(upperName, ".JPG") || Contains(upperName, ".JPEG")) return ImageKind::Jpeg;
  if (Contains(upperName, ".PNG")) return ImageKind::Png;
  return ImageKind::Unknown;
}

DecodedImage DecodeImage(ImageKind kind, const std::uint8_t* data, std::size_t size) {
  switch (kind) {
    case ImageKind::Bmp: return DecodeBmp(data, size);
    case ImageKind::Jpeg: return DecodeJpeg(data, size);
    case ImageKind::Png: return DecodePng(data, size);
    case ImageKind::Unknown: break;
  }
  return {};
}

std::unique_ptr<pf::Bitmap> ToWorkingBitmap(DecodedImage image) {
  if (!image.bitmap || image.bitCount == 32) return std::move(image.bitmap);
  // Rows lie back to back, so the pixels are walked as one run.
  std::uint32_t* pixel = image.bitmap->Bits();
  std::uint32_t* const end = pixel + image.bitmap->ByteCount() / 4;
  for (; pixel != end; ++pixel) {
    const std::uint32_t colour = *pixel & 0x00FFFFFF;
    *pixel = colour == kKeyPixel ? colour : colour | 0xFF000000u;
  }
  return std::move(image.bitmap);
}

}  // namespace skin
