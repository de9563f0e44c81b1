#include "skin/data/options_view.h"

namespace skin {

TsOptionsView::TsOptionsView(const wg::TMemIniFile& store) {
  // The store's text has one "[name]" line per section and one "key=value" line per value, each trimmed.
  const std::string text = store.Text();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      sections_.push_back(Section{std::string(line.substr(1, line.size() - 2)), {}, {}});
      continue;
    }
    if (sections_.empty()) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    sections_.back().values.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
  }
  // Indexes point into the finished vectors, which do not move again.
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    Section& s = sections_[i];
    byName_.emplace(s.name, static_cast<int>(i));
    s.index.reserve(s.values.size());
    for (const auto& [key, value] : s.values) s.index.emplace(key, &value);
  }
}

int TsOptionsView::SectionIndex(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? -1 : it->second;
}

const std::string* TsOptionsView::Find(std::string_view section, std::string_view key) const {
  const int i = SectionIndex(section);
  if (i < 0) return nullptr;
  const auto& index = sections_[static_cast<std::size_t>(i)].index;
  const auto it = index.find(key);
  return it == index.end() ? nullptr : it->second;
}

std::string TsOptionsView::ReadString(std::string_view section, std::string_view key,
                                      const std::string& fallback) const {
  const std::string* value = Find(section, key);
  return value ? *value : fallback;
}

int TsOptionsView::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const std::string* value = Find(section, key);
  if (!value) return fallback;
  return wg::ParseIniInteger(*value).value_or(fallback);
}

}  // namespace skin
