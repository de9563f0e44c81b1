/*
 * Skin preview records are checked, built and held here. CheckSkinData copies a record from
 * another process and refuses it unless its size, magic, zero-terminated fields and names pass.
 * BuildSkinData fills the fixed fields and runs the same check on its own output. PreviewBuffer
 * holds at most one checked record between storing it and taking it out. Taking the record checks
 * it again and then clears the buffer.
 */
#include "skin/manage/skin_preview.h"

#include <cstring>

#include "platform/utf8.h"

namespace skin {

bool PreviewMode = false;

namespace {

// The text of a zero-terminated field, or false when the field holds no zero.
bool FieldText(const char* field, std::size_t fieldSize, std::string* text) {
  // The search is bounded by the field size, so a field with no zero is refused rather than read
  // past its end; bytes after the first zero are ignored.
  const void* zero = std::memchr(field, 0, fieldSize);
  if (!zero) return false;
  text->assign(field, static_cast<const char*>(zero));
  return true;
}

// Bytes that decode to characters and encode back the same are UTF-8.
bool IsUtf8(const std::string& text) { return pf::EncodeUtf8(pf::DecodeUtf8(text)) == text; }

bool HasControlCharacter(const std::string& text) {
  for (const char c : text) {
    // Bytes at or above 0x80 pass, so UTF-8 multibyte characters are allowed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A skin name is joined to the skin directory as one folder name.
std::string CheckSkinName(const std::string& name) {
  if (name.empty()) return "the skin name is empty";
  if (!IsUtf8(name)) return "the skin name is not UTF-8";
  if (HasControlCharacter(name)) return "the skin name holds a control character";
  // Refusing both separators and "." or ".." keeps the joined path exactly one folder below the
  // skin directory.
  if (name.find_first_of("/\\") != std::string::npos) return "the skin name holds a path separator";
  if (name == "." || name == "..") return "the skin name names no folder";
  return {};
}

}  // namespace

std::string CheckSkinData(const void* bytes, std::size_t size, SkinPreview* preview) {
  if (!bytes) return "the record is missing";
  if (size != kSkinDataSize) {
    return "the record is " + std::to_string(size) + " bytes, not " + std::to_string(kSkinDataSize);
  }
  // Copied first: the sender's bytes are read once, whole, and nothing is read in place.
  TacSkinData record;
  std::memcpy(&record, bytes, kSkinDataSize);
  // The magic is read byte by byte, so it does not depend on the host's byte order; 0xA400 arrives
  // as bytes 00 A4 00 00.
  const auto* m = reinterpret_cast<const std::uint8_t*>(&record.Magic);
  const std::uint32_t magic = m[0] | (m[1] << 8) | (static_cast<std::uint32_t>(m[2]) << 16) |
                              (static_cast<std::uint32_t>(m[3]) << 24);
  if (magic != kSkinDataMagic) return "the record is not a skin preview";
  SkinPreview read;
  if (!FieldText(record.SkinName, sizeof record.SkinName, &read.SkinName)) {
    return "the skin name does not end inside its field";
  }
  if (!FieldText(record.SkinDir, sizeof record.SkinDir, &read.SkinDir)) {
    return "the skin folder does not end inside its field";
  }
  if (!FieldText(record.Data, sizeof record.Data, &read.OptionsText)) {
    return "the options text does not end inside its field";
  }
  // The folder is a whole path, so it may hold separators; only the name gets the single-folder
  // rules.
  if (std::string why = CheckSkinName(read.SkinName); !why.empty()) return why;
  if (read.SkinDir.empty()) return "the skin folder is empty";
  if (!IsUtf8(read.SkinDir)) return "the skin folder is not UTF-8";
  if (HasControlCharacter(read.SkinDir)) return "the skin folder holds a control character";
  if (read.OptionsText.empty()) return "the record carries no options text";
  // The result is written only for a whole record; a null preview makes this a check alone.
  if (preview) *preview = std::move(read);
  return {};
}

std::string BuildSkinData(const SkinPreview& preview, std::vector<std::uint8_t>* record) {
  TacSkinData data;
  // Zero-filling first ends each string with zeros and makes every unused byte zero.
  std::memset(&data, 0, sizeof data);
  const auto put = [](const std::string& text, char* field, std::size_t fieldSize, const char* what) -> std::string {
    if (text.find('\0') != std::string::npos) return std::string(what) + " holds a zero byte";
    // One byte stays for the terminator: SkinName's 128-byte field takes at most 127 bytes.
    if (text.size() >= fieldSize) {
      return std::string(what) + " is " + std::to_string(text.size()) + " bytes; a preview carries at most " +
             std::to_string(fieldSize - 1);
    }
    std::memcpy(field, text.data(), text.size());
    return {};
  };
  // The first refusal stops the build, and later fields are not written.
  std::string why = put(preview.SkinName, data.SkinName, sizeof data.SkinName, "the skin name");
  if (why.empty()) why = put(preview.SkinDir, data.SkinDir, sizeof data.SkinDir, "the skin folder");
  if (why.empty()) why = put(preview.OptionsText, data.Data, sizeof data.Data, "the options text");
  if (!why.empty()) return why;
  auto* m = reinterpret_cast<std::uint8_t*>(&data.Magic);
  m[0] = kSkinDataMagic & 0xFF;
  m[1] = (kSkinDataMagic >> 8) & 0xFF;
  // The magic fits in 16 bits, so its two upper bytes are zero.
  m[2] = m[3] = 0;
  const auto* begin = reinterpret_cast<const std::uint8_t*>(&data);
  record->assign(begin, begin + kSkinDataSize);
  // What is sent is what the receiver accepts.
  return CheckSkinData(record->data(), record->size(), nullptr);
}

std::string PreviewBuffer::Store(const void* bytes, std::size_t size) {
  std::string why = CheckSkinData(bytes, size, nullptr);
  // Only a whole record overwrites the buffer; a refused one leaves any waiting record as it was.
  if (why.empty()) std::memcpy(bytes_.data(), bytes, kSkinDataSize);
  return why;
}

// The magic's first byte is 0x00, the same as a cleared buffer, so byte 1 (0xA4) is what tells a
// waiting record apart.
bool PreviewBuffer::Waiting() const { return bytes_[0] == (kSkinDataMagic & 0xFF) && bytes_[1] == 0xA4; }

bool PreviewBuffer::Take(SkinPreview* preview) {
  if (!Waiting()) return false;
  const bool whole = CheckSkinData(bytes_.data(), bytes_.size(), preview).empty();
  // The buffer is cleared whether or not the record passed, so each record is taken at most once.
  bytes_.fill(0);
  return whole;
}

}  // namespace skin
