/*
 * Reads a skin's options into per-section records, skin-wide values, the two outer effects and a
 * palette, and holds every number within what drawing can use. TsInheritedReader builds the parent
 * links once, from the "PARENTCLASS" values. On the first read of a key it asks TacParentLinks
 * which section above each one holds that key, and caches the answer by key number; each later
 * read checks the section itself, then that cached holder. ReadSectionRecords fills the records
 * through one reader and then bounds them. ReadPalette looks up the "EDIT", "SELECTION" and
 * "MENUITEM" records, so it runs after the records are read, and AddTransparentSection takes the
 * finished palette.
 */
#include "skin/data/section_data.h"

#include <algorithm>
#include <iterator>

#include "platform/color.h"
#include "skin/render/blend.h"
#include "widget/sysutils.h"

namespace skin {

namespace {

constexpr std::string_view kParentKey = "PARENTCLASS";
constexpr std::string_view kAbsentText = "?";
// A written -1 and a missing key are the same to the readers below, so a key written as -1 is
// looked up in the parent.
constexpr int kAbsent = -1;

// Metric(300) is 255 and Metric(-4) is 0; Offset(-300) is -255 and Offset(40) stays 40.
int Metric(int value) { return std::clamp(value, 0, kMaxSkinMetric); }
int Offset(int value) { return std::clamp(value, -kMaxSkinMetric, kMaxSkinMetric); }

// The keys of one state's values: [0] the normal state, [1] the hot state.
struct StateKeys {
  const char* glowSize;
  const char* imagePercent;
  const char* transparency;
  const char* gradientPercent;
  const char* color;
  const char* glowColor;
  const char* fontColor;
  const char* left;
  const char* top;
  const char* right;
  const char* bottom;
  const char* gradient;
};
// Both rows list their keys in the same field order that StateKeyIds and OverrideState use, so one
// index picks the normal or the hot key set.
constexpr StateKeys kStateKeys[2] = {
    {"GSIZE", "IMAGEPERCENT", "TRANSPARENCY", "GRADIENTPERCENT", "COLOR", "GCOL", "FONTCOLOR", "TCLEFT", "TCTOP",
     "TCRIGHT", "TCBOTTOM", "GRADIENTDATA"},
    {"HGSIZE", "HOTIMAGEPERCENT", "HOTTRANSPARENCY", "HOTGRADIENTPERCENT", "HOTCOLOR", "HGCOL", "HOTFONTCOLOR",
     "HOTTCLEFT", "HOTTCTOP", "HOTTCRIGHT", "HOTTCBOTTOM", "HOTGRADIENTDATA"},
};

// Only ASCII a..z change case; other bytes, including the bytes of multibyte characters, are
// copied unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A value as drawing sees it: a system colour becomes its current RGB value, anything else stays as it is.
wg::TColor ToRgb(wg::TColor value) {
  const auto v = static_cast<pf::Color>(value);
  if (!pf::IsSysColorValue(v)) return value;
  // The resolved value keeps only its low 24 bits, so the top byte of the platform colour is
  // dropped.
  return static_cast<wg::TColor>(pf::ResolveColor(v) & 0x00FFFFFF);
}

// Turns a system colour index into that colour's current RGB value through ToRgb.
wg::TColor SysRgb(int index) { return ToRgb(static_cast<wg::TColor>(pf::SysColorValue(index))); }

// At least three characters (code points), counted no further than that.
bool AtLeastThreeCharacters(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    // A byte whose top two bits are 10 continues a UTF-8 character, so only lead bytes are
    // counted: "aé" is the bytes 'a', 0xC3, 0xA9 and counts 2, so it gives false.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++count == 3) return true;
  }
  return false;
}

// Fewer than three characters is no gradient; anything longer goes to the gradient parser.
void SetGradient(TsGenState& state, std::string_view text) {
  // The percent is zeroed along with the array, so a gradient percent read just before does not
  // survive a missing gradient.
  if (!AtLeastThreeCharacters(text)) {
    state.GradientPercent = 0;
    state.GradientArray.clear();
  } else {
    state.GradientArray = ParseGradientData(text);
  }
}

// The key numbers of one state's keys in the options at hand.
struct StateKeyIds {
  // Each key is looked up once per load, so the loop over sections works with numbers only; a
  // negative key number makes every read of it give its fallback.
  int glowSize, imagePercent, transparency, gradientPercent, color, glowColor, fontColor, left, top, right, bottom,
      gradient;
  StateKeyIds(const TsOptionsView& o, const StateKeys& k)
      : glowSize(o.KeyId(k.glowSize)),
        imagePercent(o.KeyId(k.imagePercent)),
        transparency(o.KeyId(k.transparency)),
        gradientPercent(o.KeyId(k.gradientPercent)),
        color(o.KeyId(k.color)),
        glowColor(o.KeyId(k.glowColor)),
        fontColor(o.KeyId(k.fontColor)),
        left(o.KeyId(k.left)),
        top(o.KeyId(k.top)),
        right(o.KeyId(k.right)),
        bottom(o.KeyId(k.bottom)),
        gradient(o.KeyId(k.gradient)) {}
};

// Every value starts from the default state, and an inherited integer arrives through ToRgb, as
// IntegerById does for any key.
TsGenState ReadState(const TsInheritedReader& read, int section, const StateKeyIds& keys) {
  const TsGenState& d = DefaultGenState();
  TsGenState s = d;
  s.GlowSize = read.IntegerById(section, keys.glowSize, d.GlowSize);
  s.ImagePercent = read.IntegerById(section, keys.imagePercent, d.ImagePercent);
  s.Transparency = read.IntegerById(section, keys.transparency, d.Transparency);
  s.GradientPercent = read.IntegerById(section, keys.gradientPercent, d.GradientPercent);
  s.Color = read.IntegerById(section, keys.color, d.Color);
  s.GlowColor = read.IntegerById(section, keys.glowColor, d.GlowColor);
  s.FontColor.Color = read.IntegerById(section, keys.fontColor, d.FontColor.Color);
  s.FontColor.Left = read.IntegerById(section, keys.left, d.FontColor.Left);
  s.FontColor.Top = read.IntegerById(section, keys.top, d.FontColor.Top);
  s.FontColor.Right = read.IntegerById(section, keys.right, d.FontColor.Right);
  s.FontColor.Bottom = read.IntegerById(section, keys.bottom, d.FontColor.Bottom);
  // The fallback " " is a single character, so a gradient missing from the whole chain clears the
  // array and sets GradientPercent to 0.
  SetGradient(s, read.TextViewById(section, keys.gradient, " "));
  return s;
}

// --- The application's extra sections ---

struct CommonSection {
  // The text between the brackets of a "[NAME]" header line.
  std::string name;
  // The lines under the header, with comment lines (those starting with ';') already left out.
  std::vector<std::string> lines;

  // The rest of the first line that starts with the key and "=".
  const std::string* Find(std::string_view key, std::string& value) const {
    for (const std::string& line : lines) {
      if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=') {
        value = line.substr(key.size() + 1);
        return &value;
      }
    }
    return nullptr;
  }
  // An integer value, "0x" hexadecimal too; -1 when absent or not a number.
  int Integer(std::string_view key) const {
    std::string value;
    if (!Find(key, value)) return kAbsent;
    // "0x1F" is handed on as "$1F". A value that fails to convert becomes -1, the same as an
    // absent key.
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value = "$" + value.substr(2);
    return wg::StrToIntDef(value, kAbsent);
  }
  // Leaves the field unchanged for an absent key, for text that is not a number, and for a written
  // -1.
  void Override(int& field, std::string_view key) const {
    const int v = Integer(key);
    if (v != kAbsent) field = v;
  }
  // The comparison ignores case, so "true" and "1" set true and any other present value sets
  // false; an absent key leaves the field as it was.
  void OverrideBool(bool& field, std::string_view key) const {
    std::string value;
    if (!Find(key, value)) return;
    const std::string upper = Upper(value);
    field = upper == "1" || upper == "TRUE";
  }
};

// Lines before the first header are dropped. Empty lines are kept, and "[]" makes a section with
// an empty name.
std::vector<CommonSection> SplitCommonSections(const std::vector<std::string>& lines) {
  std::vector<CommonSection> sections;
  for (const std::string& line : lines) {
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections.push_back({line.substr(1, line.size() - 2), {}});
    } else if (!sections.empty() && !(line.size() > 0 && line.front() == ';')) {
      sections.back().lines.push_back(line);
    }
  }
  return sections;
}

// Only keys present in the section replace values; everything else keeps what the record already
// had.
void OverrideState(const CommonSection& cs, TsGenState& s, const StateKeys& keys) {
  cs.Override(s.GlowSize, keys.glowSize);
  cs.Override(s.ImagePercent, keys.imagePercent);
  cs.Override(s.Transparency, keys.transparency);
  cs.Override(s.GradientPercent, keys.gradientPercent);
  cs.Override(s.Color, keys.color);
  cs.Override(s.GlowColor, keys.glowColor);
  cs.Override(s.FontColor.Color, keys.fontColor);
  cs.Override(s.FontColor.Left, keys.left);
  cs.Override(s.FontColor.Top, keys.top);
  cs.Override(s.FontColor.Right, keys.right);
  cs.Override(s.FontColor.Bottom, keys.bottom);
  // The gradient is the section's own or none: it does not come from the parent.
  std::string text;
  if (!cs.Find(keys.gradient, text)) text.clear();
  // An absent gradient gives empty text, which SetGradient treats as none, zeroing even a percent
  // the section just set.
  SetGradient(s, text);
}

}  // namespace

void BoundSectionRecord(TsGeneralData& r) {
  // The state count has a lower end of 1, unlike the other sizes, so at least one look is always
  // drawn.
  r.States = std::clamp(r.States, 1, kMaxSkinMetric);
  r.GlowCount = Metric(r.GlowCount);
  r.GlowMargin = Metric(r.GlowMargin);
  r.GlowSize = Metric(r.GlowSize);
  r.HotGlowSize = Metric(r.HotGlowSize);
  r.OuterOffset = {Metric(r.OuterOffset.left), Metric(r.OuterOffset.top), Metric(r.OuterOffset.right),
                   Metric(r.OuterOffset.bottom)};
  r.OuterOpacity = Metric(r.OuterOpacity);
  // Both looks are bounded, the hot one too, even when it is only a copy of the normal one.
  for (TsGenState& state : r.Props) {
    state.GlowSize = Metric(state.GlowSize);
    state.ImagePercent = std::clamp(state.ImagePercent, 0, 100);
    state.Transparency = std::clamp(state.Transparency, 0, 100);
    state.GradientPercent = std::clamp(state.GradientPercent, 0, 100);
  }
}

const TsGenState& DefaultGenState() {
  // A function-local static, built once from the members' default initializers on the first call.
  static const TsGenState kDefault;
  return kDefault;
}

namespace {

std::vector<int> ParentsOf(const TsOptionsView& options) {
  const auto& sections = options.Sections();
  const int parentKey = options.KeyId(kParentKey);
  std::vector<int> parents(sections.size(), -1);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const auto parent = options.Find(static_cast<int>(i), parentKey);
    // An empty value and "?" both mean no parent.
    if (!parent || parent->empty() || *parent == kAbsentText) continue;
    const int p = options.SectionIndex(*parent);
    // A section naming itself stays without a parent, rather than forming a ring of one.
    if (p != static_cast<int>(i)) parents[i] = p;
  }
  return parents;
}

}  // namespace

// The reader keeps a reference to the options, so they must outlive it; the links are built here
// once, for all sections.
TsInheritedReader::TsInheritedReader(const TsOptionsView& options) : options_(options), links_(ParentsOf(options)) {}

bool TsInheritedReader::HoldsInteger(int section, int keyId) const {
  const auto text = options_.Find(section, keyId);
  // Text that is not an integer, or that reads as -1, does not hold the key, so lookup goes on to
  // the parent.
  return text && wg::ParseIniInteger(*text).value_or(kAbsent) != kAbsent;
}

bool TsInheritedReader::HoldsText(int section, int keyId) const {
  const auto text = options_.Find(section, keyId);
  // Any present text other than "?" holds the key, an empty one included.
  return text && *text != kAbsentText;
}

// The integer and text caches are kept apart because one text can hold a key as text yet not as an
// integer. The returned reference stays valid because an unordered_map's elements do not move when
// later keys are added.
const std::vector<int>& TsInheritedReader::HoldersAbove(std::unordered_map<int, std::vector<int>>& cache, int keyId,
                                                        bool (TsInheritedReader::*holds)(int, int) const) const {
  const auto found = cache.find(keyId);
  if (found != cache.end()) return found->second;
  // NearestHolder asks `holds` once per section, so the first read of a key costs one pass over
  // all sections, and reads after it cost one lookup.
  const std::vector<int> nearest = links_.NearestHolder([&](int s) { return (this->*holds)(s, keyId); });
  return cache.emplace(keyId, links_.NearestHolderAbove(nearest)).first->second;
}

int TsInheritedReader::Integer(int section, std::string_view key, int fallback, int limit) const {
  return IntegerById(section, options_.KeyId(key), fallback, limit);
}

// The section's own value is returned as written. Otherwise the nearest holder above gives its
// value, through ToRgb. Otherwise the fallback is used. Example: GLOW is absent here, the parent
// holds 300 and the limit is 255, so the result is 255.
int TsInheritedReader::IntegerById(int section, int keyId, int fallback, int limit) const {
  auto valueIn = [&](int s) {
    const auto text = options_.Find(s, keyId);
    return text ? wg::ParseIniInteger(*text).value_or(kAbsent) : kAbsent;
  };
  // An out-of-range section or a negative key number gives the fallback without building any
  // cache.
  const bool known = section >= 0 && section < links_.Count() && keyId >= 0;
  int v = known ? valueIn(section) : kAbsent;
  if (v == kAbsent) {
    v = fallback;
    if (known) {
      const int holder = HoldersAbove(integerHolders_, keyId, &TsInheritedReader::HoldsInteger)[section];
      if (holder >= 0) v = ToRgb(valueIn(holder));
    }
  }
  // `limit` caps from above only, the fallback included; lower ends are left to
  // BoundSectionRecord.
  return std::min(v, limit);
}

std::optional<std::string_view> TsInheritedReader::InheritedText(int section, int keyId) const {
  if (section < 0 || section >= links_.Count() || keyId < 0) return std::nullopt;
  // The section's own text is checked first, so the cache is built only when some section needs to
  // inherit.
  if (HoldsText(section, keyId)) return options_.Find(section, keyId);
  const int holder = HoldersAbove(textHolders_, keyId, &TsInheritedReader::HoldsText)[section];
  if (holder < 0) return std::nullopt;
  return options_.Find(holder, keyId);
}

std::string TsInheritedReader::Text(int section, std::string_view key, const std::string& fallback) const {
  return TextById(section, options_.KeyId(key), fallback);
}

std::string TsInheritedReader::TextById(int section, int keyId, const std::string& fallback) const {
  const auto text = InheritedText(section, keyId);
  return text ? std::string(*text) : fallback;
}

// The view points at what options_.Find returns or at the caller's fallback, so it must not
// outlive either.
std::string_view TsInheritedReader::TextViewById(int section, int keyId, std::string_view fallback) const {
  return InheritedText(section, keyId).value_or(fallback);
}

bool TsInheritedReader::Boolean(int section, std::string_view key, bool fallback) const {
  return BooleanById(section, options_.KeyId(key), fallback);
}

bool TsInheritedReader::BooleanById(int section, int keyId, bool fallback) const {
  const auto text = InheritedText(section, keyId);
  if (!text) return fallback;
  // Compared exactly: "true" or "0" gives false, while an absent key gives the fallback.
  return *text == "TRUE" || *text == "1";
}

// These resolve the section name on every call; loops over sections use the ById forms instead.
int TsInheritedReader::Integer(std::string_view section, std::string_view key, int fallback, int limit) const {
  return Integer(options_.SectionIndex(section), key, fallback, limit);
}

bool TsInheritedReader::Boolean(std::string_view section, std::string_view key, bool fallback) const {
  return Boolean(options_.SectionIndex(section), key, fallback);
}

std::string TsInheritedReader::Text(std::string_view section, std::string_view key, const std::string& fallback) const {
  return Text(options_.SectionIndex(section), key, fallback);
}

double ReadSkinVersion(const TsOptionsView& options) {
  long double version = 0;
  // A value that does not convert gives 0 rather than a partial number.
  if (!wg::TextToFloat(options.ReadString(kGlobalInfo, "VERSION", ""), &version, ".")) return 0;
  return static_cast<double>(version);
}

TsSkinData ReadSkinData(const TsOptionsView& options, int frameWidth) {
  // Skin-wide values are read plainly from "GLOBALINFO", with no inheritance.
  auto read = [&](std::string_view key, int fallback) { return options.ReadInteger(kGlobalInfo, key, fallback); };
  TsSkinData d;
  d.Version = ReadSkinVersion(options);
  d.UseAeroBluring = read("AEROBLUR", 0) != 0;
  d.Author = options.ReadString(kGlobalInfo, "AUTHOR", "");
  d.Description = options.ReadString(kGlobalInfo, "DESCRIPTION", "");
  d.Shadow1Offset = read("SHADOW1OFFSET", 0);
  d.Shadow1Blur = read("SHADOW1BLUR", -1);
  d.Shadow1Transparency = read("SHADOW1TRANSPARENCY", 0);
  d.ExBorderWidth = read("BORDERWIDTH", 4);
  d.ExTitleHeight = read("TITLEHEIGHT", 30);
  // The title height is fixed first because MAXHEIGHT falls back to it.
  if (d.ExTitleHeight == 0) d.ExTitleHeight = 30;
  d.ExMaxHeight = read("MAXHEIGHT", 0);
  if (d.ExMaxHeight == 0) d.ExMaxHeight = d.ExTitleHeight;
  d.ExContentOffs = read("FORMOFFSET", frameWidth);
  d.ExCenterOffs = read("CENTEROFFSET", 0);
  d.ExDrawMode = read("BORDERMODE", 0);
  d.ExShadowOffs = read("ALIGNOFFSET", 0);
  // The right, top and bottom align offsets default to the general one.
  d.ExShadowOffsR = read("ALIGNOFFSETR", d.ExShadowOffs);
  d.ExShadowOffsT = read("ALIGNOFFSETT", d.ExShadowOffs);
  d.ExShadowOffsB = read("ALIGNOFFSETB", d.ExShadowOffs);
  d.BISpacing = read("BISPACE", 0);
  d.BIVAlign = read("BIVALIGN", 0);
  d.BIRightMargin = read("BIRIGHT", 0);
  d.BILeftMargin = read("BILEFT", 0);
  d.BITopMargin = read("BITOP", 0);
  d.BIKeepHUE = read("BIKEEPHUE", 0);
  d.BICloseGlow = read("BICONCLOSEGLOW", 0);
  d.BICloseGlowMargin = read("BICONCLOSEGLOWMARGIN", 0);
  d.BIMaxGlow = read("BICONMAXGLOW", 0);
  d.BIMaxGlowMargin = read("BICONMAXGLOWMARGIN", 0);
  d.BIMinGlow = read("BICONMINGLOW", 0);
  d.BIMinGlowMargin = read("BICONMINGLOWMARGIN", 0);
  d.ComboBoxMargin = read("COMBOMARGIN", 2);
  d.BrightMin = read("BRIGHTMIN", -50);
  d.BrightMax = read("BRIGHTMAX", 50);
  d.Shadow1Color = read("SHADOW1COLOR", 0);
  d.TabsCovering = options.ReadInteger("TABTOP", "TABSCOVERING", 0);
  d.RibbonCovering = options.ReadInteger("RIBBONTAB", "TABSCOVERING", 0);

  // Sizes of the frame are 0..255, offsets -255..255; a title of no height has the default one.
  if (d.ExTitleHeight <= 0) d.ExTitleHeight = 30;
  if (d.ExMaxHeight <= 0) d.ExMaxHeight = d.ExTitleHeight;
  // Both height fixes run before clamping: TITLEHEIGHT=-5 with no MAXHEIGHT gives 30 and 30, while
  // TITLEHEIGHT=400 gives 400 and 400, then 255 and 255.
  for (int* size :
       {&d.ExBorderWidth, &d.ExTitleHeight, &d.ExMaxHeight, &d.ExContentOffs, &d.BISpacing, &d.BICloseGlow,
        &d.BICloseGlowMargin, &d.BIMaxGlow, &d.BIMaxGlowMargin, &d.BIMinGlow, &d.BIMinGlowMargin, &d.ComboBoxMargin}) {
    *size = Metric(*size);
  }
  for (int* offset : {&d.ExCenterOffs, &d.ExShadowOffs, &d.ExShadowOffsR, &d.ExShadowOffsT, &d.ExShadowOffsB,
                      &d.BIRightMargin, &d.BILeftMargin, &d.BITopMargin, &d.Shadow1Offset, &d.TabsCovering,
                      &d.RibbonCovering, &d.BrightMin, &d.BrightMax}) {
    *offset = Offset(*offset);
  }
  // The blur keeps -1 as its lowest value, the same as its default.
  d.Shadow1Blur = std::clamp(d.Shadow1Blur, -1, kMaxSkinMetric);
  d.Shadow1Transparency = std::clamp(d.Shadow1Transparency, 0, 100);
  return d;
}

TacOuterEffects ReadOuterEffects(const TsOptionsView& options) {
  struct Defaults {
    const char* prefix;
    wg::TColor colorL, colorT, colorR, colorB;
    int offsetL, offsetT, offsetR, offsetB, opacity;
  };
  // Row [0] gives the "LO_" defaults and row [1] the "SH_" ones, matching the order of
  // TacOuterEffects.
  static constexpr Defaults kDefaults[2] = {{"LO_", 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 2, 2, 2, 4, 200},
                                            {"SH_", 0, 0, 0, 0, 3, 2, 3, 5, 60}};
  TacOuterEffects oe;
  for (int i = 0; i < 2; ++i) {
    const Defaults& d = kDefaults[i];
    auto read = [&](const char* name, int fallback) {
      // The prefix makes keys such as "LO_COLORL" and "SH_OPACITY".
      return options.ReadInteger(kGlobalInfo, std::string(d.prefix) + name, fallback);
    };
    TacOutEffData& e = oe[i];
    e.ColorL = read("COLORL", d.colorL);
    e.ColorT = read("COLORT", d.colorT);
    e.ColorR = read("COLORR", d.colorR);
    e.ColorB = read("COLORB", d.colorB);
    e.OffsetL = read("OFFSETL", d.offsetL);
    e.OffsetT = read("OFFSETT", d.offsetT);
    e.OffsetR = read("OFFSETR", d.offsetR);
    e.OffsetB = read("OFFSETB", d.offsetB);
    e.WidthL = read("WIDTHL", -1);
    e.WidthT = read("WIDTHT", -1);
    e.WidthR = read("WIDTHR", -1);
    e.WidthB = read("WIDTHB", -1);
    e.Opacity = read("OPACITY", d.opacity);
    e.Source = read("SOURCE", 2);
    e.Mask = -1;
    for (int* offset : {&e.OffsetL, &e.OffsetT, &e.OffsetR, &e.OffsetB, &e.Opacity}) *offset = Metric(*offset);
    // A width keeps -1 as the lowest value, so "none" survives bounding.
    for (int* width : {&e.WidthL, &e.WidthT, &e.WidthR, &e.WidthB}) *width = std::clamp(*width, -1, kMaxSkinMetric);
  }
  return oe;
}

std::vector<TsGeneralData> ReadSectionRecords(const TsOptionsView& options) {
  const TsInheritedReader read(options);
  const StateKeyIds normal(options, kStateKeys[0]), hot(options, kStateKeys[1]);
  auto id = [&](std::string_view key) { return options.KeyId(key); };
  const int reserved = id("RESERVEDBOOLEAN"), ownFont = id("GIVEOWNFONT"), glow = id("GLOW"),
            glowMargin = id("GLOWMARGIN"), states = id("STATES"), offsL = id("OUTOFFSL"), offsT = id("OUTOFFST"),
            offsR = id("OUTOFFSR"), offsB = id("OUTOFFSB"), opacity = id("OUTOPACITY"), mode = id("OUTERMODE"),
            parent = id(kParentKey);
  const auto& sections = options.Sections();
  std::vector<TsGeneralData> gd;
  // Leaves room for one record beyond the skin's sections.
  gd.reserve(sections.size() + 1);
  for (int s = 0; s < static_cast<int>(sections.size()); ++s) {
    TsGeneralData r;
    r.ClassName = std::string(sections[static_cast<std::size_t>(s)].name);
    // Taken from the section itself only, as written, not inherited.
    r.ParentClass = std::string(options.Find(s, parent).value_or(""));
    r.ReservedBoolean = read.BooleanById(s, reserved, false);
    r.GiveOwnFont = read.BooleanById(s, ownFont, false);
    r.GlowCount = read.IntegerById(s, glow, 0, 255);
    r.GlowMargin = read.IntegerById(s, glowMargin, 0, 255);
    // A missing count is 3; values below 1 are raised by BoundSectionRecord at the end.
    r.States = read.IntegerById(s, states, 3, 255);
    r.OuterOffset = {read.IntegerById(s, offsL, 0, 255), read.IntegerById(s, offsT, 0, 255),
                     read.IntegerById(s, offsR, 0, 255), read.IntegerById(s, offsB, 0, 255)};
    r.OuterOpacity = read.IntegerById(s, opacity, 200, 255);
    r.OuterMode = read.IntegerById(s, mode, 2);
    r.ImgTL = r.ImgTR = r.ImgBL = r.ImgBR = -1;
    r.Props[0] = ReadState(read, s, normal);
    // The hot look starts from the defaults too, not from the normal look.
    r.Props[1] = r.States > 1 ? ReadState(read, s, hot) : r.Props[0];
    // The count was compared before bounding, so a count of 0 or less copies the normal look and
    // then becomes 1.
    BoundSectionRecord(r);
    gd.push_back(std::move(r));
  }
  return gd;
}

int FindSection(const std::vector<TsGeneralData>& gd, std::string_view name) {
  // Matching is exact and case-sensitive, and the first match wins.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < gd.size(); ++i) {
    if (gd[i].ClassName == name) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> NormalizeCommonSections(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  result.reserve(lines.size());
  for (const std::string& line : lines) {
    // Comment lines are kept verbatim. Other lines lose only space characters: "COLOR = 0x10"
    // becomes "COLOR=0x10", which CommonSection::Find can then match.
    if (!line.empty() && line.front() == ';') {
      result.push_back(line);
    } else {
      std::string packed;
      std::copy_if(line.begin(), line.end(), std::back_inserter(packed), [](char c) { return c != ' '; });
      result.push_back(std::move(packed));
    }
  }
  return result;
}

void AddCommonSections(std::vector<TsGeneralData>& gd, const std::vector<std::string>& lines) {
  for (const CommonSection& cs : SplitCommonSections(lines)) {
    // gd grows in this loop, so a name that repeats later in the lines is skipped too.
    if (FindSection(gd, cs.name) >= 0) continue;
    std::string parentValue;
    // Without a PARENTCLASS the parent is "-1", which is also stored as the record's ParentClass.
    const std::string parent = cs.Find(kParentKey, parentValue) ? Upper(parentValue) : "-1";
    TsGeneralData r;
    // Names are compared in upper case here, so "edit" finds "EDIT", unlike FindSection.
    const auto base = std::find_if(gd.begin(), gd.end(),
                                   [&](const TsGeneralData& g) { return Upper(g.ClassName) == parent; });
    if (base != gd.end()) {
      r = *base;
    } else {
      // With no base the record starts from its member defaults, with three states.
      r.States = 3;
      r.Props = {DefaultGenState(), DefaultGenState()};
    }
    r.ClassName = cs.name;
    r.ParentClass = parent;
    // The count is overridden first because it decides below whether the hot look is read or
    // copied.
    cs.Override(r.States, "STATES");
    OverrideState(cs, r.Props[0], kStateKeys[0]);
    // With more than one state, the hot keys go on top of the base's hot look.
    if (r.States > 1) {
      OverrideState(cs, r.Props[1], kStateKeys[1]);
    } else {
      r.Props[1] = r.Props[0];
    }
    cs.OverrideBool(r.ReservedBoolean, "RESERVEDBOOLEAN");
    cs.OverrideBool(r.GiveOwnFont, "GIVEOWNFONT");
    cs.Override(r.GlowCount, "GLOW");
    cs.Override(r.GlowMargin, "GLOWMARGIN");
    BoundSectionRecord(r);
    gd.push_back(std::move(r));
  }
}

TacPalette ReadPalette(const TsOptionsView& options, const std::vector<TsGeneralData>& gd) {
  auto global = [&](std::string_view key, wg::TColor fallback) {
    return options.ReadInteger(kGlobalInfo, key, fallback);
  };
  TacPalette p{};
  p[pcMainColor] = global("COLOR", SysRgb(pf::COLOR_BTNFACE));
  p[pcLabelText] = global("FONTCOLOR", 0);
  p[pcWebText] = global("TCBOTTOM", 0xFF0000);
  p[pcWebTextHot] = global("TCTOP", 0x0000FF);
  const int edit = FindSection(gd, "EDIT");
  // Without an "EDIT" section the system window colours are used.
  p[pcEditText] = edit >= 0 ? ToRgb(gd[edit].Props[0].FontColor.Color) : SysRgb(pf::COLOR_WINDOWTEXT);
  p[pcEditBG] = edit >= 0 ? ToRgb(gd[edit].Props[0].Color) : SysRgb(pf::COLOR_WINDOW);
  p[pcBorder] = global("BORDERCOLOR", 0);

  const int selection = FindSection(gd, "SELECTION");
  if (selection >= 0) {
    const TsGeneralData& s = gd[selection];
    // A selection section with fewer than two states uses its normal look for the focused one.
    const TsGenState& focused = s.Props[s.States < 2 ? 0 : 1];
    p[pcSelectionBG] = s.Props[0].Color;
    p[pcSelectionText] = s.Props[0].FontColor.Color;
    p[pcSelectionBG_Focused] = focused.Color;
    p[pcSelectionText_Focused] = focused.FontColor.Color;
  } else {
    p[pcSelectionBG] = p[pcSelectionText] = p[pcSelectionBG_Focused] = p[pcSelectionText_Focused] = -1;
  }
  auto unusable = [](wg::TColor c) { return c == -1 || c == static_cast<wg::TColor>(pf::CLR_KEY); };
  // When the selection text is -1 or the key colour, "MENUITEM"'s hot look supplies both the text
  // and the backgrounds, replacing any from "SELECTION".
  if (unusable(p[pcSelectionText])) {
    const int menuItem = FindSection(gd, "MENUITEM");
    if (menuItem >= 0) {
      const TsGenState& hot = gd[menuItem].Props[1];
      p[pcSelectionText] = hot.FontColor.Color;
      p[pcSelectionBG] = p[pcSelectionBG_Focused] = hot.Color;
      // If the menu item's hot font colour is unusable too, the fixed highlight-text colour is
      // used.
      p[pcSelectionText] = unusable(p[pcSelectionText]) ? wg::clHighlightText : ToRgb(p[pcSelectionText]);
      p[pcSelectionText_Focused] = p[pcSelectionText];
    } else {
      p[pcSelectionText] = p[pcSelectionText_Focused] = SysRgb(pf::COLOR_HIGHLIGHTTEXT);
      p[pcSelectionBG] = p[pcSelectionBG_Focused] = SysRgb(pf::COLOR_HIGHLIGHT);
    }
  }

  p[pcEditText_Ok] = global("EDITTEXT_OK", 0x008000);
  p[pcEditText_Warning] = global("EDITTEXT_WARN", 0x008484);
  p[pcEditText_Alert] = global("EDITTEXT_ALERT", 0x0000FF);
  p[pcEditText_Caution] = global("EDITTEXT_ALERT", 0x8597D9);
  p[pcEditText_Bypassed] = global("EDITTEXT_ALERT", 0x4AB28F);
  p[pcEditBG_Ok] = global("EDITBG_OK", 0x6CC2A5);
  p[pcEditBG_Warning] = global("EDITBG_WARN", 0x40FFFF);
  p[pcEditBG_Alert] = global("EDITBG_ALERT", 0x95A7E9);
  p[pcEditBG_Caution] = global("EDITBG_ALERT", 0x8597D9);
  p[pcEditBG_Bypassed] = global("EDITBG_ALERT", 0x4AB28F);
  p[pcEditText_Highlight1] = global("EDITTEXT_H1", 0);
  p[pcEditText_Highlight2] = global("EDITTEXT_H2", 0);
  p[pcEditText_Highlight3] = global("EDITTEXT_H3", 0);
  // The inverted colours default to the edit text and background colours swapped.
  p[pcEditText_Inverted] = global("EDITTEXT_INV", p[pcEditBG]);
  p[pcEditBG_Inverted] = global("EDITBG_INV", p[pcEditText]);
  p[pcEditBG_OddRow] = global("EDITBG_ODD", p[pcEditBG]);
  // The even-row default mixes the edit text and background colours through WeighColors with 0.05.
  const auto even = WeighColors(static_cast<pf::Color>(p[pcEditText]), static_cast<pf::Color>(p[pcEditBG]), 0.05);
  p[pcEditBG_EvenRow] = global("EDITBG_EVEN", static_cast<wg::TColor>(even));
  return p;
}

void AddTransparentSection(std::vector<TsGeneralData>& gd, const TacPalette& palette) {
  // A skin's own "TRANSPARENT" section is kept unchanged.
  if (FindSection(gd, kTransparentSection) >= 0) return;
  TsGeneralData r;
  r.ClassName = kTransparentSection;
  r.States = 1;
  TsGenState state;
  state.GlowColor = 0;
  state.Transparency = 100;
  state.Color = 0xFFFFFF;
  // Label text colour with no shadow or outline on any side.
  state.FontColor = {palette[pcLabelText], -1, -1, -1, -1};
  // A single state, copied to both looks, so the hot look is the same as the normal one.
  r.Props = {state, state};
  gd.push_back(std::move(r));
}

}  // namespace skin
