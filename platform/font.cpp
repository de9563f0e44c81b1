/*
 * Turns a requested face name, pixel height, weight and style into a shared FaceInstance that
 * holds a FreeType face, its cell metrics and its rendered glyph coverage. Font::Create resolves
 * the name through fontconfig, falling back to Liberation Sans and then any sans-serif face,
 * derives a 26.6 em size from the face's design metrics, and finds or builds the instance keyed by
 * file, index, size and synthesis. The process-wide caches (file mappings, designs, resolved
 * names, instances) are function statics guarded by one mutex, and nothing here removes their
 * entries, so Font keeps a plain pointer to its instance. GlyphFor answers the first 256 code
 * points without the lock once they are known; other lookups take the lock and may borrow glyphs
 * from fallback faces that fontconfig ranks.
 */
#include "platform/font.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SYNTHESIS_H
#include FT_SYSTEM_H
#include FT_TRUETYPE_TABLES_H
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/geometry.h"
#include "platform/system.h"

// GCC and clang say in different ways that the address sanitizer is built in.
#if defined(__SANITIZE_ADDRESS__)
#define TORNAVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORNAVEL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(TORNAVEL_ADDRESS_SANITIZER)
// Fontconfig 2.14 loses a few bytes while it parses its configuration, once per process; the leak checker of
// sanitizer builds is told to look past memory that fontconfig itself allocated.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace pf {
namespace detail {
namespace {

// Fontconfig, FreeType and the caches share one lock. Glyph lookups of the first 256 code points skip it once the
// glyph is known (see FaceInstance::GlyphFor).
std::mutex& CacheMutex() {
  // A function-local static is built on first use, so it exists before any cache that relies on
  // it, whatever order statics are initialised in.
  static std::mutex mutex;
  return mutex;
}

// EmSize26 clamps every em size to between 1 and this many pixels.
constexpr int kMaxPixelHeight = 1024;
// Past this many characters outside the first 256 a face remembers where it found them; further ones are looked
// up again each time, so no text can make the cache grow without bound.
constexpr std::size_t kMaxRememberedChars = 8192;

// FreeType's allocator, handed over explicitly: FT_Init_FreeType would also read FREETYPE_PROPERTIES from the
// environment, and the same text must give the same pixels wherever the program runs.
void* FtAlloc(FT_Memory, long size) { return std::malloc(static_cast<std::size_t>(size)); }
void FtFree(FT_Memory, void* block) { std::free(block); }
// realloc already knows the block's current size, so the old size FreeType passes is not needed.
void* FtRealloc(FT_Memory, long, long newSize, void* block) {
  return std::realloc(block, static_cast<std::size_t>(newSize));
}

// The library is made once; if that fails, every later call returns null, OpenFace fails, and
// every instance is faceless. The memory record must outlive the library, hence static.
FT_Library Library() {
  static FT_MemoryRec_ memory{nullptr, FtAlloc, FtFree, FtRealloc};
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_New_Library(&memory, &lib) != 0) return static_cast<FT_Library>(nullptr);
    FT_Add_Default_Modules(lib);
    return lib;
  }();
  return library;
}

bool FontconfigReady() {
  // FcInit runs once; its answer is kept, and on failure Resolve finds no face.
  static const bool ready = FcInit() == FcTrue;
  return ready;
}

// The parts of a face file that size its cell, in font units.
struct DesignInfo {
  bool ok = false;
  bool scalable = false;
  // Kept when the face reports no units per em, so scaling never divides by zero.
  int unitsPerEm = 2048;
  int ascent = 0;  // the classic cell: the OS/2 table's Windows ascent and descent when there is one
  int descent = 0;
  int lineGap = 0;  // external leading
  int avgCharWidth = 0;
  int underlineCentre = 0;  // negative below the baseline
  int underlineThickness = 0;
};

// Bitmap faces leave with only ok set. For scalable faces, FreeType's ascender and descender come
// first, and the OS/2 Windows values replace them when the table exists and they sum above zero.
// Example: ascender 1854, descender -434, height 2355 gives lineGap 2355 - 2288 = 67.
DesignInfo ReadDesign(FT_Face face) {
  DesignInfo d;
  d.ok = true;
  d.scalable = FT_IS_SCALABLE(face);
  if (!d.scalable) return d;
  d.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const int hheaAscent = face->ascender;
  const int hheaDescent = -face->descender;
  d.ascent = hheaAscent;
  d.descent = hheaDescent;
  d.lineGap = std::max(0, face->height - (hheaAscent + hheaDescent));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an OS/2 table it cannot use with version 0xFFFF, so such a table counts as
  // absent.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    d.ascent = os2->usWinAscent;
    d.descent = os2->usWinDescent;
    // The line gap the face asks for beyond what its Windows cell already holds.
    d.lineGap = std::max(0, face->height - (d.ascent + d.descent));
    d.avgCharWidth = os2->xAvgCharWidth;
  }
  // With no usable cell at all, the em is split 4:1; for 2048 units that is ascent 1638 and
  // descent 410.
  if (d.ascent + d.descent <= 0) {
    d.ascent = d.unitsPerEm * 4 / 5;
    d.descent = d.unitsPerEm - d.ascent;
  }
  d.underlineCentre = face->underline_position;
  d.underlineThickness = face->underline_thickness;
  return d;
}

// A file path plus the face's index inside a collection file; ordered so it can key the maps.
struct FaceFile {
  std::string file;
  int index = 0;
  friend bool operator<(const FaceFile& a, const FaceFile& b) {
    return std::tie(a.file, a.index) < std::tie(b.file, b.index);
  }
};

// Opens a face from its file through one read-only mapping of that file per process: every size of a face reads
// the same pages, so the memory a font file takes is paid once, not once per size.
bool OpenFace(const FaceFile& where, FT_Face* face) {
  struct Mapping {
    const FT_Byte* data = nullptr;
    std::size_t size = 0;
  };
  // Entries are never unmapped, which the faces need, since FT_New_Memory_Face reads the pages in
  // place. A file that cannot be mapped is stored with null data, so it is not tried again.
  static std::map<std::string, Mapping> mappings;
  auto found = mappings.find(where.file);
  if (found == mappings.end()) {
    Mapping mapping;
    const int fd = ::open(where.file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Only regular, non-empty files are mapped; a zero-length mmap would fail anyway.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      void* data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) mapping = {static_cast<const FT_Byte*>(data), static_cast<std::size_t>(info.st_size)};
    }
    // The mapping stays valid after its descriptor is closed.
    if (fd >= 0) ::close(fd);
    found = mappings.emplace(where.file, mapping).first;
  }
  const Mapping& mapping = found->second;
  if (!mapping.data || !Library()) return false;
  return FT_New_Memory_Face(Library(), mapping.data, static_cast<FT_Long>(mapping.size), where.index, face) == 0;
}

// Remembers one DesignInfo per face file; a file that cannot be opened stays recorded with ok
// false, which makes MatchFamily reject it.
const DesignInfo& Design(const FaceFile& where) {
  static std::map<FaceFile, DesignInfo> designs;
  auto found = designs.find(where);
  if (found != designs.end()) return found->second;
  DesignInfo info;
  FT_Face face = nullptr;
  if (OpenFace(where, &face)) {
    info = ReadDesign(face);
    FT_Done_Face(face);
  }
  return designs.emplace(where, info).first->second;
}

// A face file picked for a request, and what has to be made up because the file lacks it.
struct ResolvedFace {
  FaceFile where;
  std::string family;
  bool embolden = false;
  bool oblique = false;
};

// Family names compare without regard to case or blanks, as fontconfig compares them.
bool SameFamily(std::string_view a, std::string_view b) {
  // Only spaces are skipped. Both names must run out together, so "DejaVu Sans" equals
  // "dejavusans", but "Sans" does not equal "Sans Mono".
  std::size_t i = 0, k = 0;
  for (;;) {
    while (i < a.size() && a[i] == ' ') ++i;
    while (k < b.size() && b[k] == ' ') ++k;
    if (i == a.size() || k == b.size()) return i == a.size() && k == b.size();
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
    ++i;
    ++k;
  }
}

// Fontconfig answers a generic name with some concrete family, so for these any family it returns
// is accepted.
bool IsGenericFamily(const std::string& name) {
  static const char* const generic[] = {"sans-serif", "sans", "serif", "monospace", "mono", "system-ui"};
  return std::any_of(std::begin(generic), std::end(generic), [&](const char* g) { return SameFamily(g, name); });
}

// Synthetic bold and italic for a matched pattern that is lighter or more upright than asked.
void Synthesis(FcPattern* match, int weight, bool italic, bool* embolden, bool* oblique) {
  // The defaults stand in when the match lacks weight or slant. Example: asked 700, matched
  // fontconfig's regular weight, which is below 600 in OpenType terms, so the face is emboldened.
  // Only a roman match is slanted; an oblique or italic match is kept as is.
  int matchWeight = FC_WEIGHT_REGULAR;
  int matchSlant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &matchWeight);
  FcPatternGetInteger(match, FC_SLANT, 0, &matchSlant);
  *embolden = weight >= 600 && FcWeightToOpenType(matchWeight) < 600;
  *oblique = italic && matchSlant == FC_SLANT_ROMAN;
}

// The caller owns the returned pattern. Weight comes in on the OpenType scale and is converted to
// fontconfig's; an empty family leaves the family open. Substitution and defaults run here because
// FcFontMatch and FcFontSort expect a pattern that has had them.
FcPattern* RequestPattern(const std::string& family, int weight, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// The installed face fontconfig offers for `family`; only a face of that very family counts unless `acceptAny`.
std::optional<ResolvedFace> MatchFamily(const std::string& family, int weight, bool italic, bool acceptAny) {
  FcPattern* pattern = RequestPattern(family, weight, italic);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<ResolvedFace> resolved;
  FcChar8* file = nullptr;
  FcChar8* name = nullptr;
  bool familyMatches = acceptAny;
  // Every family name the match lists is tried, not just the first, stopping at the first one that
  // agrees.
  for (int i = 0; !familyMatches && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    familyMatches = SameFamily(reinterpret_cast<const char*>(name), family);
  }
  if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    ResolvedFace face;
    face.where.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &face.where.index);
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
      face.family = reinterpret_cast<const char*>(name);
    Synthesis(match, weight, italic, &face.embolden, &face.oblique);
    // A face whose file FreeType cannot open is not offered, so the next fallback gets its turn.
    if (Design(face.where).ok) resolved = face;
  }
  FcPatternDestroy(match);
  return resolved;
}

// The caller holds CacheMutex. The key is lower-cased but keeps its blanks, so "Arial" and "arial"
// share an entry while "Ar ial" gets its own. A failed lookup is cached as nullopt and not
// retried. The order is: the requested name (that family only, unless generic), Liberation Sans
// exactly, then any sans-serif face.
std::optional<ResolvedFace> Resolve(const std::string& faceName, int weight, bool italic) {
  static std::map<std::tuple<std::string, int, bool>, std::optional<ResolvedFace>> resolved;
  std::string key = faceName;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto found = resolved.find({key, weight, italic});
  if (found != resolved.end()) return found->second;
  std::optional<ResolvedFace> face;
  if (FontconfigReady()) {
    if (!faceName.empty()) face = MatchFamily(faceName, weight, italic, IsGenericFamily(faceName));
    if (!face) face = MatchFamily("Liberation Sans", weight, italic, false);
    if (!face) face = MatchFamily("sans-serif", weight, italic, true);
  }
  if (!face) {
    static bool told = false;
    // std::exchange makes the warning print once per process.
    if (!std::exchange(told, true)) {
      std::fprintf(stderr, "tornavel: no usable font found through fontconfig; text will not show\n");
    }
  }
  resolved.emplace(std::make_tuple(key, weight, italic), face);
  return face;
}

// The em size in 26.6 pixels for a height by the classic convention.
long EmSize26(const DesignInfo& design, int height) {
  // A negative height is the em in pixels. A positive one is the cell (ascent plus descent),
  // scaled to an em for scalable faces; zero is clamped up to 1. Example: 16 with 2048 units and a
  // 2288 cell gives 14.32 pixels, times 64 is 917.
  double em = height < 0 ? -static_cast<double>(height) : 0;
  if (height > 0) {
    em = design.scalable ? static_cast<double>(height) * design.unitsPerEm / (design.ascent + design.descent) : height;
  }
  em = std::clamp(em, 1.0, static_cast<double>(kMaxPixelHeight));
  return std::lround(em * 64);
}

// Everything that changes the pixels. The family name is left out, so the name given on first
// creation is the one kept.
struct InstanceKey {
  FaceFile where;
  long em26 = 0;
  bool embolden = false;
  bool oblique = false;
  friend bool operator<(const InstanceKey& a, const InstanceKey& b) {
    return std::tie(a.where, a.em26, a.embolden, a.oblique) < std::tie(b.where, b.em26, b.embolden, b.oblique);
  }
};

const FaceInstance* Instance(const InstanceKey& key, const std::string& family);

// One empty glyph shared by every character that draws nothing.
const Glyph kNothing{};

bool DrawsNothing(char32_t cp) {
  // C0 controls, DEL and C1 controls, zero-width spaces and direction marks, bidi embeddings and
  // overrides, word joiner and isolates, and the byte order mark.
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}

}  // namespace

// One face file at one size and style, with its rendered glyphs. Fonts that ask for the same thing share one.
class FaceInstance {
 public:
  FaceInstance(const InstanceKey& key, std::string family) : key_(key), family_(std::move(family)) {
    // Slots start null so that the first GlyphFor of each character takes the locked path.
    for (auto& slot : latin_) slot.store(nullptr, std::memory_order_relaxed);
    const DesignInfo& design = Design(key.where);
    const double em = key.em26 / 64.0;
    if (design.ok && !OpenFace(key.where, &face_)) face_ = nullptr;
    if (face_ && design.scalable) {
      // At 72 dpi, points equal pixels, so em26 is the em in 26.6 pixels.
      FT_Set_Char_Size(face_, 0, key.em26, 72, 72);
      const double scale = em / design.unitsPerEm;
      metrics_.ascent = static_cast<int>(std::lround(design.ascent * scale));
      metrics_.height = static_cast<int>(std::lround((design.ascent + design.descent) * scale));
      metrics_.externalLeading = static_cast<int>(std::lround(design.lineGap * scale));
      metrics_.aveCharWidth = static_cast<int>(std::lround(design.avgCharWidth * scale));
      const int thickness = std::max(1, static_cast<int>(std::lround(design.underlineThickness * scale)));
      metrics_.underlineThickness = thickness;
      // The top edge of the line, measured below the baseline. Example: centre -217, thickness 150
      // and scale 0.00699 give a thickness of 1 and a position of 1.52 - 0.5, which rounds to 1.
      metrics_.underlinePosition = static_cast<int>(std::lround(-design.underlineCentre * scale - thickness / 2.0));
    } else if (face_ && face_->num_fixed_sizes > 0) {
      // A bitmap face: the strike nearest the size asked for.
      int best = 0;
      // y_ppem is also in 26.6, so it compares with em26 directly; on a tie the earlier strike
      // stays.
      for (int i = 1; i < face_->num_fixed_sizes; ++i) {
        if (std::abs(face_->available_sizes[i].y_ppem - key.em26) <
            std::abs(face_->available_sizes[best].y_ppem - key.em26))
          best = i;
      }
      FT_Select_Size(face_, best);
      const FT_Size_Metrics& m = face_->size->metrics;
      // Adding 32 and shifting by 6 rounds 26.6 to the nearest pixel; the descender is negative,
      // hence the subtraction.
      metrics_.ascent = static_cast<int>((m.ascender + 32) >> 6);
      metrics_.height = static_cast<int>((m.ascender - m.descender + 32) >> 6);
      metrics_.externalLeading = std::max(0, static_cast<int>((m.height + 32) >> 6) - metrics_.height);
    } else {
      // A face with neither outlines nor strikes is treated as no face.
      if (face_) FT_Done_Face(face_);
      face_ = nullptr;
    }
    if (!face_) {
      // No face at all: an empty cell of about the right size, so layout still works.
      metrics_.ascent = static_cast<int>(std::lround(em * 0.9));
      metrics_.height = static_cast<int>(std::lround(em * 1.15));
      metrics_.aveCharWidth = std::max(1, static_cast<int>(std::lround(em / 2)));
    }
    // These clamps keep height at least 1 and ascent inside it. The underline is kept between 1
    // and descent minus thickness (at least 1). Internal leading is what the cell holds beyond the
    // em: height 16 at em 14.32 gives 2.
    metrics_.height = std::max(metrics_.height, 1);
    metrics_.ascent = std::clamp(metrics_.ascent, 0, metrics_.height);
    metrics_.descent = metrics_.height - metrics_.ascent;
    metrics_.internalLeading = std::max(0, metrics_.height - static_cast<int>(std::lround(em)));
    metrics_.underlinePosition = std::clamp(metrics_.underlinePosition, 1,
                                            std::max(1, metrics_.descent - metrics_.underlineThickness));
    // This renders 'x' now, so the constructor must run with CacheMutex held, as it does from
    // Instance.
    if (metrics_.aveCharWidth <= 0) metrics_.aveCharWidth = std::max(1, LookupLocked('x').advance);
  }

  ~FaceInstance() {
    // The fallbacks' character sets die with sorted_.
    if (sorted_) FcFontSetDestroy(sorted_);
    if (face_) FT_Done_Face(face_);
  }
  FaceInstance(const FaceInstance&) = delete;
  FaceInstance& operator=(const FaceInstance&) = delete;

  const std::string& Family() const { return family_; }
  const FontMetrics& Metrics() const { return metrics_; }

  // The acquire load pairs with the release store below, so a reader that sees the pointer also
  // sees the finished glyph. The glyph may belong to a fallback instance; instances are never
  // destroyed, so the reference stays valid. Two threads that both miss merely store the same
  // pointer.
  const Glyph& GlyphFor(char32_t cp) const {
    if (cp < latin_.size()) {
      if (const Glyph* known = latin_[cp].load(std::memory_order_acquire)) return *known;
    }
    std::lock_guard<std::mutex> lock(CacheMutex());
    const Glyph& glyph = LookupLocked(cp);
    if (cp < latin_.size()) latin_[cp].store(&glyph, std::memory_order_release);
    return glyph;
  }

 private:
  struct FallbackFace {
    // Borrowed from sorted_, which owns it.
    const FcCharSet* charset;
    FaceFile where;
    std::string family;
    bool embolden;
    bool oblique;
  };

  // Invalid code points (above U+10FFFF, or surrogates) become U+FFFD. The order is:
  // nothing-drawing, remembered, own face, fallback faces, then the face's glyph 0. Only code
  // points past 255 are remembered here, since latin_ holds the rest.
  const Glyph& LookupLocked(char32_t cp) const {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (DrawsNothing(cp)) return kNothing;
    if (cp >= latin_.size()) {
      auto known = others_.find(cp);
      if (known != others_.end()) return *known->second;
    }
    const Glyph* glyph = nullptr;
    if (!face_) {
      glyph = &Blank();
    } else if (FT_UInt index = FT_Get_Char_Index(face_, cp); index != 0) {
      glyph = &ByIndexLocked(index);
    } else {
      glyph = FromFallbackLocked(cp);
      if (!glyph) glyph = &ByIndexLocked(0);  // the face's missing-character box
    }
    if (cp >= latin_.size() && others_.size() < kMaxRememberedChars) others_.emplace(cp, glyph);
    return *glyph;
  }

  // Without any face, every character is an empty cell of the average width.
  const Glyph& Blank() const {
    // Key 0 is free for the blank because a faceless instance never renders index 0.
    auto [it, added] = glyphs_.try_emplace(0);
    if (added) it->second.advance = metrics_.aveCharWidth;
    return it->second;
  }

  // A fallback's character set can claim a character its cmap lacks, so the index is checked.
  // Instance may return this very instance or build a faceless one; both are skipped. The glyph
  // returned is owned by the other instance.
  const Glyph* FromFallbackLocked(char32_t cp) const {
    for (const FallbackFace& fallback : FallbacksLocked()) {
      if (!FcCharSetHasChar(fallback.charset, cp)) continue;
      const FaceInstance* other = Instance({fallback.where, key_.em26, fallback.embolden, fallback.oblique},
                                           fallback.family);
      if (other == this || !other->face_) continue;
      if (FT_UInt index = FT_Get_Char_Index(other->face_, cp); index != 0) return &other->ByIndexLocked(index);
    }
    return nullptr;
  }

  // Other installed faces in the order fontconfig ranks them for this family and style, made on first need.
  const std::vector<FallbackFace>& FallbacksLocked() const {
    if (fallbacksMade_) return fallbacks_;
    // Set before any work, so a failed sort is not retried.
    fallbacksMade_ = true;
    if (!FontconfigReady()) return fallbacks_;
    int weight = FW_NORMAL;
    bool italic = false;
    if (face_) {
      // The request follows this instance's own or synthesised style, so a bold instance prefers
      // bold fallbacks.
      weight = (face_->style_flags & FT_STYLE_FLAG_BOLD) || key_.embolden ? FW_BOLD : FW_NORMAL;
      italic = (face_->style_flags & FT_STYLE_FLAG_ITALIC) || key_.oblique;
    }
    FcPattern* pattern = RequestPattern(family_, weight, italic);
    FcResult result = FcResultNoMatch;
    // With trim on, fontconfig leaves out fonts that add no characters beyond those ranked ahead
    // of them.
    sorted_ = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted_) return fallbacks_;
    for (int i = 0; i < sorted_->nfont; ++i) {
      FcPattern* font = sorted_->fonts[i];
      FcCharSet* charset = nullptr;
      FcChar8* file = nullptr;
      FcChar8* name = nullptr;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
          FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
        continue;
      }
      // The index stays 0 when the font lists none.
      FallbackFace fallback{charset, {reinterpret_cast<const char*>(file), 0}, {}, false, false};
      FcPatternGetInteger(font, FC_INDEX, 0, &fallback.where.index);
      if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
        fallback.family = reinterpret_cast<const char*>(name);
      // This instance's own face is skipped; it has already been asked.
      if (fallback.where.file == key_.where.file && fallback.where.index == key_.where.index) continue;
      // Synthesis is judged against the style this instance asked for.
      Synthesis(font, weight, italic, &fallback.embolden, &fallback.oblique);
      fallbacks_.push_back(std::move(fallback));
    }
    return fallbacks_;
  }

  const Glyph& ByIndexLocked(FT_UInt index) const {
    // Each index is rendered once; a failed load or render leaves an empty glyph cached, with no
    // advance or no bitmap.
    auto [it, added] = glyphs_.try_emplace(index);
    if (added) Render(index, it->second);
    return it->second;
  }

  void Render(FT_UInt index, Glyph& glyph) const {
    FT_Int32 flags = FT_LOAD_TARGET_LIGHT;
    // Scalable faces ignore embedded bitmaps, so outlines are always used and oblique synthesis
    // can apply.
    if (FT_IS_SCALABLE(face_)) flags |= FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face_, index, flags) != 0) return;
    FT_GlyphSlot slot = face_->glyph;
    if (key_.oblique && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
    if (key_.embolden) FT_GlyphSlot_Embolden(slot);
    // Taken after emboldening, so the widened advance counts.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // Bitmap-face glyphs are already pixels and need no rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (width <= 0 || rows <= 0 || !bitmap.buffer) return;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = width;
    glyph.height = rows;
    glyph.coverage.assign(static_cast<std::size_t>(width) * rows, 0);
    const int pitch = bitmap.pitch;
    // With a negative pitch, rows are stored bottom-up; starting from the last row in memory and
    // stepping by pitch reads them top-down.
    const unsigned char* top = bitmap.buffer + (pitch < 0 ? static_cast<std::ptrdiff_t>(rows - 1) * -pitch : 0);
    for (int y = 0; y < rows; ++y) {
      const unsigned char* src = top + static_cast<std::ptrdiff_t>(y) * pitch;
      std::uint8_t* dst = glyph.coverage.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        switch (bitmap.pixel_mode) {
          case FT_PIXEL_MODE_GRAY: {
            // Example: num_grays 4 gives 3 levels, so a value of 2 becomes 170; with 256 grays
            // values pass unchanged.
            const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
            dst[x] = static_cast<std::uint8_t>(src[x] * 255 / levels);
            break;
          }
          // One bit per pixel, most significant bit first.
          case FT_PIXEL_MODE_MONO: dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
          // Colour is dropped; only alpha becomes coverage. Other pixel modes leave zeros.
          case FT_PIXEL_MODE_BGRA: dst[x] = src[4 * x + 3]; break;
          default: break;
        }
      }
    }
  }

  InstanceKey key_;
  std::string family_;
  FT_Face face_ = nullptr;
  FontMetrics metrics_;
  mutable std::array<std::atomic<const Glyph*>, 256> latin_;
  mutable std::unordered_map<FT_UInt, Glyph> glyphs_;  // nodes never move, so references stay valid
  // Capped at kMaxRememberedChars by LookupLocked.
  mutable std::unordered_map<char32_t, const Glyph*> others_;
  mutable bool fallbacksMade_ = false;
  mutable std::vector<FallbackFace> fallbacks_;
  mutable FcFontSet* sorted_ = nullptr;  // owns the character sets of fallbacks_
};

namespace {

// The caller holds CacheMutex. Entries are never removed, so pointers held by Font and by fallback
// lookups stay valid; family is used only when the instance is first made.
const FaceInstance* Instance(const InstanceKey& key, const std::string& family) {
  static std::map<InstanceKey, std::unique_ptr<FaceInstance>> instances;
  auto found = instances.find(key);
  if (found != instances.end()) return found->second.get();
  auto instance = std::make_unique<FaceInstance>(key, family);
  return instances.emplace(key, std::move(instance)).first->second.get();
}

}  // namespace
}  // namespace detail

std::shared_ptr<const Font> Font::Create(std::string_view faceName, int height, int weight, bool italic,
                                         bool underline) {
  // Example: weight 0 becomes FW_NORMAL, and 1500 becomes 1000.
  weight = weight <= 0 ? FW_NORMAL : std::min(weight, 1000);
  // DefaultGuiFont calls Create itself, so this runs before the lock is taken; the non-recursive
  // mutex would otherwise deadlock. The Font keeps the height as asked, including 0.
  const int pixelHeight = height != 0 ? height : DefaultGuiFont()->Height();
  const std::string face(faceName);
  std::lock_guard<std::mutex> lock(detail::CacheMutex());
  const std::optional<detail::ResolvedFace> resolved = detail::Resolve(face, weight, italic);
  detail::InstanceKey key;
  std::string family;
  if (resolved) {
    key = {resolved->where, detail::EmSize26(detail::Design(resolved->where), pixelHeight), resolved->embolden,
           resolved->oblique};
    family = resolved->family;
  } else {
    // With no face resolved, the key has an empty file: DesignInfo{} is not scalable, so a
    // positive height is used as the em, and the instance becomes a faceless cell.
    key.em26 = detail::EmSize26(detail::DesignInfo{}, pixelHeight);
  }
  const detail::FaceInstance* instance = detail::Instance(key, family);
  return std::shared_ptr<const Font>(new Font(face, height, weight, italic, underline, instance));
}

Font::Font(std::string faceName, int height, int weight, bool italic, bool underline, const detail::FaceInstance* face)
    : faceName_(std::move(faceName)),
      height_(height),
      weight_(weight),
      italic_(italic),
      underline_(underline),
      face_(face) {}

const std::string& Font::FamilyName() const { return face_->Family(); }
const FontMetrics& Font::Metrics() const { return face_->Metrics(); }
const Glyph& Font::GlyphFor(char32_t cp) const { return face_->GlyphFor(cp); }

// Compares the requests, not the faces they resolved to; names compare as SameFamily does.
bool Font::SameAs(const Font& other) const {
  return detail::SameFamily(faceName_, other.faceName_) && height_ == other.height_ && weight_ == other.weight_ &&
         italic_ == other.italic_ && underline_ == other.underline_;
}

std::shared_ptr<const Font> DefaultGuiFont() {
  static std::mutex mutex;
  static std::shared_ptr<const Font> font;
  static int fontDpi = 0;
  // An unknown DPI counts as 96.
  const int dpi = GetDpi() > 0 ? GetDpi() : 96;
  std::lock_guard<std::mutex> lock(mutex);
  // Rebuilt whenever the DPI changes, so the -11 pixel em at 96 dpi follows the display.
  if (!font || fontDpi != dpi) {
    font = Font::Create("Tahoma", MulDiv(-11, dpi, 96));
    fontDpi = dpi;
  }
  return font;
}

std::shared_ptr<const Font> CaptionFont(bool small) {
  static std::mutex mutex;
  static std::shared_ptr<const Font> fonts[2];
  // The classic caption bar holds an 8-point face: 19 pixels high with the line, 16 for the small one.
  const int height = small ? -(GetSystemMetrics(SM_CYSMCAPTION) - 5) : -(GetSystemMetrics(SM_CYCAPTION) - 8);
  std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<const Font>& font = fonts[small ? 1 : 0];
  // Both bars give an 11-pixel em from the heights in the comment above; the font is rebuilt when
  // the system caption metric changes.
  if (!font || font->Height() != height) font = Font::Create("Tahoma", std::min(height, -1), FW_BOLD);
  return font;
}

}  // namespace pf
