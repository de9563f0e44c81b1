#pragma once
// A read-only snapshot of a skin's options store with direct lookups. A load asks for several thousand values,
// most of them through PARENTCLASS chains; the store itself finds each one by walking its sections and keys.
// Here every distinct key name gets a number once, and each section keeps its values sorted by key number, so a
// read is a short search and the snapshot takes memory in proportion to the text, however many sections and
// distinct keys it has.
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
  // Names and values are views into the snapshot's own copy of the text.
  struct Section {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> values;  // in file order
  };

  // Implicit, so that anything taking a view also takes a store.
  TsOptionsView(const wg::TMemIniFile& store);  // NOLINT(google-explicit-constructor)
  TsOptionsView(const TsOptionsView&) = delete;
  TsOptionsView& operator=(const TsOptionsView&) = delete;

  const std::vector<Section>& Sections() const { return sections_; }
  // The position of the section among the sections; -1 when there is none.
  int SectionIndex(std::string_view name) const;
  // The number of a key name; -1 for a name no section uses.
  int KeyId(std::string_view key) const;
  // The first value of the key in the section, by their numbers.
  std::optional<std::string_view> Find(int section, int keyId) const;
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;

 private:
  std::string text_;
  std::vector<Section> sections_;
  std::unordered_map<std::string_view, int> byName_;
  std::unordered_map<std::string_view, int> keyIds_;
  std::vector<std::string_view> keys_;  // by key number
  // Per section, (key number, value) sorted by key number, the first of two equal keys only.
  std::vector<std::vector<std::pair<int, std::string_view>>> byKey_;
};

}  // namespace skin
