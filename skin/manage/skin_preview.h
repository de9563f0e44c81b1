#pragma once
// The skin preview: a skin author's tool sends the running program a record naming a skin folder and carrying the
// options text to try, and the program switches to it at once. The record comes from another process, so every
// byte of it is checked before anything reads it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

class TsSkinManager;

// The record, byte for byte as it travels: no padding, the magic little-endian, every string zero-terminated inside
// its field.
#pragma pack(push, 1)
struct TacSkinData {
  std::uint32_t Magic;
  char SkinName[128];
  char SkinDir[512];
  char Data[30001];
};
#pragma pack(pop)

inline constexpr std::size_t kSkinDataSize = 30645;
inline constexpr std::uint32_t kSkinDataMagic = 0xA400;
// The data-copy message's wParam that marks a skin preview.
inline constexpr std::uintptr_t kSkinPreviewCopyId = 7;
static_assert(sizeof(TacSkinData) == kSkinDataSize);

// What a whole record says.
struct SkinPreview {
  std::string SkinName;
  std::string SkinDir;
  std::string OptionsText;
};

// Reads a record from another process into *preview. Answers why it is refused, or "" when it is whole: exactly
// kSkinDataSize bytes, the magic, every string ending inside its field, a skin name that names one folder (not
// empty, no path separator, not "." or "..", no control character), a folder, an options text, and names that are
// UTF-8.
std::string CheckSkinData(const void* bytes, std::size_t size, SkinPreview* preview);

// Builds the record for a preview; answers why it cannot be built (a name, folder or text too long for its field,
// or a zero byte inside one), or "" and the record in *record.
std::string BuildSkinData(const SkinPreview& preview, std::vector<std::uint8_t>* record);

// The one record waiting to be applied: the application window copies a preview in and posts itself the request to
// apply it; the apply takes it out again.
class PreviewBuffer {
 public:
  // Keeps a copy of a checked record; answers why not when the record is refused.
  std::string Store(const void* bytes, std::size_t size);
  bool Waiting() const;
  // Takes the waiting record out, checked once more; false when none waits.
  bool Take(SkinPreview* preview);

 private:
  std::array<std::uint8_t, kSkinDataSize> bytes_{};
};

// Set once a preview was applied in this process.
extern bool PreviewMode;

// Switches the manager to the previewed skin in one update: its options text in place of the folder's
// "Options.dat" (the images still come from the skin's folder), SkinDir as the skin directory, SkinName as the skin
// name; repainted without the skin-change animation. A load that fails keeps the skin and the skin directory
// in use and shows why, as any failed load does.
void ApplySkinPreview(TsSkinManager& manager, const SkinPreview& preview);

}  // namespace skin
