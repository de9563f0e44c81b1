/*
 * Implements a string list, a memory stream and an in-memory ini file on shared helpers for
 * case-folded comparison, trimming and line splitting. TStringList keeps its items in a vector,
 * ordered by Compare while sorted_ is set, and calls Changed after most changes. TMemoryStream is
 * a byte buffer with a position cursor; writes grow the buffer, and reads stop at its end.
 * TMemIniFile parses text into ordered sections of key/value pairs, finds them by linear search
 * with Same, and writes them back with Text.
 */
#include "widget/strings.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/files.h"
#include "widget/sysutils.h"

namespace wg {
namespace {

// Each byte is folded with std::tolower. When one string is a prefix of the other, the shorter one
// sorts first: "ab" against "AB" gives 0, and "ab" against "abc" gives -1.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits a text into lines at "\r\n", "\n" or "\r"; a final line break makes no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

// ---- TStringList ----

void TStringList::Assign(const TPersistent& source) {
  const auto* list = dynamic_cast<const TStringList*>(&source);
  // A source of any other type is passed to the base class. A sorted target sorts the copy,
  // because the source may be unsorted or may compare differently.
  if (!list) return TPersistent::Assign(source);
  items_ = list->items_;
  if (sorted_) Sort();
  Changed();
}

int TStringList::Compare(std::string_view a, std::string_view b) const {
  // A case-sensitive comparison is reduced to -1, 0 or 1, matching CompareNoCase.
  return caseSensitive_ ? a.compare(b) < 0 ? -1 : a == b ? 0 : 1 : CompareNoCase(a, b);
}

const std::string& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, const std::string& s) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // Replacing an item in a sorted list could break its order, so this throws.
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  items_[static_cast<std::size_t>(index)] = s;
  Changed();
}

int TStringList::Add(const std::string& s) {
  if (!sorted_) {
    items_.push_back(s);
    Changed();
    return Count() - 1;
  }
  // lower_bound finds the first item not less than s. With items {"a","c"}, adding "b" inserts it
  // at 1.
  auto it = std::lower_bound(items_.begin(), items_.end(), s,
                             [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  if (it != items_.end() && Compare(*it, s) == 0) {
    // With dupIgnore, the index of the existing item is returned. Any other policy except dupError
    // inserts the new string before the equal one.
    if (duplicates_ == TDuplicates::dupIgnore) return static_cast<int>(it - items_.begin());
    if (duplicates_ == TDuplicates::dupError) throw EListError("String list does not allow duplicates");
  }
  it = items_.insert(it, s);
  Changed();
  return static_cast<int>(it - items_.begin());
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  // An index equal to Count appends.
  if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, s);
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStringList::IndexOf(std::string_view s) const {
  // The search is linear even on a sorted list, and it follows the case rule of Compare.
  for (int i = 0; i < Count(); ++i) {
    if (Compare(items_[static_cast<std::size_t>(i)], s) == 0) return i;
  }
  return -1;
}

void TStringList::SetCaseSensitive(bool on) {
  caseSensitive_ = on;
  // The case rule decides the order, so a sorted list is sorted again.
  if (sorted_) Sort();
}

void TStringList::SetSorted(bool on) {
  // Turning sorting off keeps the current order.
  sorted_ = on;
  if (on) Sort();
}

void TStringList::Sort() {
  // A stable sort keeps equal items, such as "A" and "a" when case is ignored, in their existing
  // order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  Changed();
}

std::string TStringList::Names(int index) const {
  const std::string& s = Strings(index);
  auto eq = s.find('=');
  // The name runs up to the first '='. "key=a=b" gives the name "key", and Values gives "a=b". A
  // string without '=' gives "".
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[static_cast<std::size_t>(i)];
    auto eq = s.find('=');
    if (eq != std::string::npos && Compare(std::string_view(s).substr(0, eq), name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& s = items_[static_cast<std::size_t>(i)];
  // IndexOfName matched only a string that contains '=', so find cannot fail here.
  return s.substr(s.find('=') + 1);
}

std::string TStringList::Text() const {
  std::string text;
  // Every item ends with "\r\n", and an empty list gives "".
  for (const std::string& s : items_) text += s + "\r\n";
  return text;
}

void TStringList::SetText(std::string_view text) {
  // The text replaces all items, and Changed is called once at the end.
  items_.clear();
  for (std::string_view line : SplitLines(text)) items_.emplace_back(line);
  if (sorted_) Sort();
  Changed();
}

// ---- TMemoryStream ----

void TMemoryStream::SetSize(std::int64_t size) {
  // A negative size becomes 0, and the position is pulled back inside the new size.
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
  position_ = std::min(position_, Size());
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? position_ : Size();
  // Only a negative result is clamped. From position 5, soCurrent with -20 gives 0. With a size of
  // 10, soEnd with -3 gives 7. A position past the end is allowed.
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // The result is the count actually copied, and 0 at or past the end.
  if (count <= 0 || position_ >= Size()) return 0;
  const std::int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

void TMemoryStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A short read throws, unlike Read.
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = position_ + count;
  // Writing at or past the end grows the buffer up to position + count.
  if (end > Size()) data_.resize(static_cast<std::size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

bool TMemoryStream::LoadFromFile(std::string_view path) {
  auto bytes = pf::ReadWholeFile(path);
  // On failure, the contents and position are left as they were.
  if (!bytes) return false;
  data_ = std::move(*bytes);
  position_ = 0;
  return true;
}

bool TMemoryStream::SaveToFile(std::string_view path) const { return pf::WriteWholeFile(path, data_); }

std::int64_t TMemoryStream::CopyFrom(TMemoryStream& source, std::int64_t count) {
  // A count of 0 rewinds the source and copies all of it. Otherwise the copy starts at the
  // source's position and is capped by what remains: with a size of 10, a position of 4 and a
  // count of 100, 6 bytes are copied.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const std::int64_t n = std::min(count, source.Size() - source.Position());
  if (n <= 0) return 0;
  Write(source.data_.data() + source.position_, n);
  source.position_ += n;
  return n;
}

// ---- TMemIniFile ----

std::optional<int> ParseIniInteger(std::string_view text) {
  text = Trimmed(text);
  // "0x1F" is rewritten as "$1F" for StrToInt. A bare "0x" is too short for this and goes to
  // StrToInt as it is.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::string hex = "$" + std::string(text.substr(2));
    try {
      return StrToInt(hex);
    } catch (const EConvertError&) {
      return std::nullopt;
    }
  }
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

bool TMemIniFile::Same(std::string_view a, std::string_view b) const {
  return caseSensitive_ ? a == b : CompareNoCase(a, b) == 0;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
  for (const Section& s : sections_) {
    if (Same(s.name, name)) return &s;
  }
  return nullptr;
}

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) {
  // The non-const lookup reuses the const one.
  return const_cast<Section*>(static_cast<const TMemIniFile*>(this)->FindSection(name));
}

void TMemIniFile::SetText(std::string_view text) {
  sections_.clear();
  // The sections read so far by name (folded to lower case when names ignore case), so that a text of many
  // sections is read in time that grows with its length.
  std::unordered_map<std::string, std::size_t> byName;
  auto key = [this](std::string name) {
    if (!caseSensitive_) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
  };
  Section* current = nullptr;
  for (std::string_view raw : SplitLines(text)) {
    std::string_view line = Trimmed(raw);
    // Empty lines and lines starting with ';' are skipped.
    if (line.empty() || line[0] == ';') continue;
    // "[ name ]" opens the section "name". A repeated header reopens the earlier section: "[A]",
    // "x=1", "[a]", "y=2" gives one section "A" with x and y when names ignore case.
    if (line.front() == '[' && line.back() == ']') {
      std::string name(Trimmed(line.substr(1, line.size() - 2)));
      const auto [at, added] = byName.emplace(key(name), sections_.size());
      if (added) sections_.push_back(Section{std::move(name), {}});
      current = &sections_[at->second];
      continue;
    }
    // Key lines before the first header, and lines without '=', are dropped. Duplicate keys are
    // all kept, and Read returns the first.
    if (!current) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    current->values.emplace_back(std::string(Trimmed(line.substr(0, eq))), std::string(Trimmed(line.substr(eq + 1))));
  }
}

std::string TMemIniFile::Text() const {
  std::string text;
  for (const Section& s : sections_) {
    text += "[" + s.name + "]\r\n";
    for (const auto& [k, v] : s.values) text += k + "=" + v + "\r\n";
    // Each section is followed by a blank line. A file with no sections gives "".
    text += "\r\n";
  }
  return text;
}

bool TMemIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Read(section, key).has_value();
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section)) {
    for (const auto& [k, v] : s->values) keys.push_back(k);
  }
  return keys;
}

std::optional<std::string> TMemIniFile::Read(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const auto& [k, v] : s->values) {
    // The first matching key wins.
    if (Same(k, key)) return v;
  }
  return std::nullopt;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, const std::string& fallback) const {
  return Read(section, key).value_or(fallback);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  auto text = Read(section, key);
  if (!text) return fallback;
  return ParseIniInteger(*text).value_or(fallback);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  auto text = Read(section, key);
  if (!text) return fallback;
  // Only an exact "TRUE" or "1" is true. A present key holding "true" or "yes" gives false, not
  // the fallback.
  return *text == "TRUE" || *text == "1";
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, const std::string& value) {
  Section* s = FindSection(section);
  if (!s) {
    // A missing section is appended at the end. Within it, the first matching key is overwritten,
    // and otherwise the key is appended.
    sections_.push_back(Section{std::string(section), {}});
    s = &sections_.back();
  }
  for (auto& [k, v] : s->values) {
    if (Same(k, key)) {
      v = value;
      return;
    }
  }
  s->values.emplace_back(std::string(key), value);
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::EraseSection(std::string_view section) {
  // Every section whose name matches is removed.
  std::erase_if(sections_, [&](const Section& s) { return Same(s.name, section); });
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = FindSection(section)) {
    // Every matching key is removed, but only within the first matching section.
    std::erase_if(s->values, [&](const auto& kv) { return Same(kv.first, key); });
  }
}

}  // namespace wg
