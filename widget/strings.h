#pragma once
// String lists, memory streams and the in-memory INI store.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widget/classes.h"

namespace wg {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TPersistent {
 public:
  std::string ClassName() const override { return "TStringList"; }
  void Assign(const TPersistent& source) override;

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int index) const;
  void SetStrings(int index, const std::string& s);
  const std::string& operator[](int index) const { return Strings(index); }
  // Answers the index the string went to (its sorted place in a sorted list).
  int Add(const std::string& s);
  void Insert(int index, const std::string& s);
  void Delete(int index);
  void Clear();
  // With CaseSensitive off, comparisons ignore the case of ASCII letters.
  int IndexOf(std::string_view s) const;
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool on);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  void Sort();
  // Name=Value lines.
  std::string Names(int index) const;
  std::string Values(std::string_view name) const;
  int IndexOfName(std::string_view name) const;
  // The lines joined by line breaks (each line ends with "\r\n"); setting splits at "\r\n", "\n" or "\r".
  std::string Text() const;
  void SetText(std::string_view text);
  const std::vector<std::string>& Items() const { return items_; }
  std::function<void()> OnChange;

 private:
  int Compare(std::string_view a, std::string_view b) const;
  void Changed() {
    if (OnChange) OnChange();
  }
  std::vector<std::string> items_;
  bool caseSensitive_ = false;
  bool sorted_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A stream of bytes held in memory.
class TMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  std::int64_t Size() const { return static_cast<std::int64_t>(data_.size()); }
  void SetSize(std::int64_t size);
  std::int64_t Position() const { return position_; }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin);
  // Reads up to count bytes; answers how many came.
  std::int64_t Read(void* buffer, std::int64_t count);
  // Raises EReadError when fewer than count bytes remain.
  void ReadBuffer(void* buffer, std::int64_t count);
  std::int64_t Write(const void* buffer, std::int64_t count);
  void Clear();
  bool LoadFromFile(std::string_view path);
  bool SaveToFile(std::string_view path) const;
  const std::uint8_t* Memory() const { return data_.data(); }
  std::uint8_t* Memory() { return data_.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }
  // Copies count bytes (0: the whole source from its start) from another stream at its position.
  std::int64_t CopyFrom(TMemoryStream& source, std::int64_t count);

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t position_ = 0;
};

// An INI text held in memory: sections in the order written, keys in the order written. Case-sensitive when
// asked (skin options are).
class TMemIniFile {
 public:
  explicit TMemIniFile(bool caseSensitive = false) : caseSensitive_(caseSensitive) {}
  // "[Name]" opens a section (the name trimmed); "key=value" adds a key (both trimmed); lines starting with ";"
  // and lines before the first section are ignored. A section written twice continues the first.
  void SetText(std::string_view text);
  std::string Text() const;
  void Clear() { sections_.clear(); }
  bool CaseSensitive() const { return caseSensitive_; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // the keys
  // The first value of the key in the section.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;
  // Decimal, or hexadecimal with "$" or "0x"; anything else counts as absent.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // "TRUE" or "1" is true; any other present text is false.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  void WriteString(std::string_view section, std::string_view key, const std::string& value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  bool Same(std::string_view a, std::string_view b) const;
  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  bool caseSensitive_;
  std::vector<Section> sections_;
};

// Reads an integer the way an INI store does: decimal, "$" or "0x" hexadecimal, optional sign.
std::optional<int> ParseIniInteger(std::string_view text);

}  // namespace wg
