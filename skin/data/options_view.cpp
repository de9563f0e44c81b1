/*
 * Builds the snapshot by copying the store's text into text_ and splitting it into sections and
 * key=value pairs, all held as views into that copy. Each key name gets a number at its first
 * appearance. Each section's (number, value) pairs are then sorted so Find can search them by
 * binary search. SectionIndex and KeyId turn names into those numbers, and both text readers go
 * through Find.
 */
#include "skin/data/options_view.h"

#include <algorithm>

namespace skin {

TsOptionsView::TsOptionsView(const wg::TMemIniFile& store) {
  // The store's text has one "[name]" line per section and one "key=value" line per value, each trimmed.
  text_ = store.Text();
  const std::string& text = text_;
  std::size_t at = 0;
  std::size_t valueCount = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    // A "\r\n" ending leaves a '\r' that would otherwise end up in the key or value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      sections_.push_back(Section{line.substr(1, line.size() - 2), {}});
      continue;
    }
    // Values before the first section belong to none and are ignored.
    if (sections_.empty()) continue;
    const std::size_t eq = line.find('=');
    // A line without '=' is skipped. The key ends at the first '=', so a value may itself contain
    // '='.
    if (eq == std::string_view::npos) continue;
    sections_.back().values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    ++valueCount;
  }
  byName_.reserve(sections_.size());
  keyIds_.reserve(valueCount / 4 + 16);
  byKey_.resize(sections_.size());
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    // With two sections of the same name, emplace keeps the first for lookups by name. The later
    // one stays in Sections() only.
    byName_.emplace(sections_[i].name, static_cast<int>(i));
    auto& sorted = byKey_[i];
    sorted.reserve(sections_[i].values.size());
    for (const auto& [key, value] : sections_[i].values) {
      // Numbers are shared across sections: the same key name in any section gets the number it
      // received when first met. keys_ holds each name at its number.
      const auto [it, added] = keyIds_.emplace(key, static_cast<int>(keys_.size()));
      if (added) keys_.push_back(key);
      sorted.emplace_back(it->second, value);
    }
    // A stable sort keeps equal keys in file order: the first of them counts.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // std::unique keeps the first of each run of equal numbers, which after the stable sort is the
    // first in file order.
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        sorted.end());
  }
}

int TsOptionsView::SectionIndex(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? -1 : it->second;
}

int TsOptionsView::KeyId(std::string_view key) const {
  const auto it = keyIds_.find(key);
  return it == keyIds_.end() ? -1 : it->second;
}

std::optional<std::string_view> TsOptionsView::Find(int section, int keyId) const {
  // A key number no section holds is simply not found in the search below.
  if (section < 0 || keyId < 0 || static_cast<std::size_t>(section) >= sections_.size()) return std::nullopt;
  const auto& sorted = byKey_[static_cast<std::size_t>(section)];
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), keyId,
                                   [](const auto& entry, int id) { return entry.first < id; });
  if (it == sorted.end() || it->first != keyId) return std::nullopt;
  return it->second;
}

std::optional<std::string_view> TsOptionsView::Find(std::string_view section, std::string_view key) const {
  // An unknown section or key gives -1, so Find reports nothing.
  return Find(SectionIndex(section), KeyId(key));
}

std::string TsOptionsView::ReadString(std::string_view section, std::string_view key,
                                      const std::string& fallback) const {
  const auto value = Find(section, key);
  return value ? std::string(*value) : fallback;
}

int TsOptionsView::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const auto value = Find(section, key);
  if (!value) return fallback;
  // A value the integer grammar does not accept gives the fallback, just as a missing one does.
  return wg::ParseIniInteger(*value).value_or(fallback);
}

}  // namespace skin
