#pragma once
// A read-only snapshot of a skin's options store with hashed lookups. A load asks for several thousand values,
// most of them through PARENTCLASS chains; the store itself finds each one by walking its sections and keys.
// The snapshot answers exactly as the store does: names compare with their case, the first of two equal keys
// counts, and integers are read by the store's own grammar.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "widget/strings.h"

namespace skin {

class TsOptionsView {
 public:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;  // in file order
    std::unordered_map<std::string_view, const std::string*> index;
  };

  // Implicit, so that anything taking a view also takes a store.
  TsOptionsView(const wg::TMemIniFile& store);  // NOLINT(google-explicit-constructor)
  TsOptionsView(const TsOptionsView&) = delete;
  TsOptionsView& operator=(const TsOptionsView&) = delete;

  const std::vector<Section>& Sections() const { return sections_; }
  // The position of the section among the sections; -1 when there is none.
  int SectionIndex(std::string_view name) const;
  const std::string* Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;

 private:
  std::vector<Section> sections_;
  std::unordered_map<std::string_view, int> byName_;
};

}  // namespace skin
