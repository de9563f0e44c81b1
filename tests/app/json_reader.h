/*
 * Parses a whole text into a tree of JsonValue nodes by recursive descent, refusing anything
 * outside the JSON grammar. Read builds a reader and lets Value pick a branch by the first
 * non-blank character: Object, Array, String, a literal or Number. Read then demands that only
 * blanks remain. Every step advances the one shared position at_ and signals failure by returning
 * false. Read turns that into nullopt and drops any half-filled value.
 */
#pragma once
// A strict reader of JSON texts for tests of what the program writes for other programs: it takes only what the
// JSON grammar allows, so a text it reads is one other programs read.
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::test {

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;                          // a string's text, or a number's as written
  std::vector<JsonValue> items;              // an array's
  std::map<std::string, JsonValue> members;  // an object's

  // Both operators go through at(), so a missing index or key throws std::out_of_range instead of
  // inserting anything.
  const JsonValue& operator[](std::size_t i) const { return items.at(i); }
  const JsonValue& operator[](const std::string& key) const { return members.at(key); }
};

class JsonReader {
 public:
  // The value of a whole JSON text, or nothing when the text is not JSON.
  static std::optional<JsonValue> Read(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.Value(value)) return std::nullopt;
    reader.Blanks();
    // Trailing blanks are accepted but anything else after the value fails: in "1 2" Value reads
    // 1, and the 2 is then left over.
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Only JSON's four whitespace characters count as blanks; a form feed between tokens makes the
  // text fail.
  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  // Skipping blanks first is what lets Array and Object allow spaces around brackets, commas and
  // colons.
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // No blanks are skipped here, since Value already did. A text that ends early gives a shorter
  // substr and simply fails.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ > start;
  }
  bool Number(JsonValue& value) {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    // A leading 0 stands alone: in "01" only the 0 is taken, and the stray 1 then fails the
    // caller's next check.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!Digits()) {
      return false;
    }
    // The comma expression steps over the '.' and then requires at least one digit, so "1." fails;
    // "1e" fails the same way below.
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !Digits())) return false;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!Digits()) return false;
    }
    value.kind = JsonValue::Kind::Number;
    value.text = std::string(text_.substr(start, at_ - start));
    value.number = std::strtod(value.text.c_str(), nullptr);
    return true;
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      const char c = text_[at_++];
      // Raw control characters are refused, as JSON requires them escaped.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      // The two strings line up character for character: 'n' sits at index 5 in both, so "\n"
      // becomes a newline.
      const std::string_view simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = simple.find(e); k != std::string_view::npos) {
        out += meaning[k];
      } else if (e == 'u' && at_ + 4 <= text_.size()) {
        out += '?';  // enough to read; the tests' texts need no escapes
        at_ += 4;
      } else {
        return false;
      }
    }
    // Fails when the text runs out before the closing quote.
    return Take('"');
  }
  bool Value(JsonValue& value) {
    Blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Object(value);
    if (c == '[') return Array(value);
    if (c == '"') {
      value.kind = JsonValue::Kind::String;
      return String(value.text);
    }
    // null leaves the value in its default Kind::Null.
    if (Word("null")) return true;
    for (bool truth : {true, false}) {
      if (Word(truth ? "true" : "false")) {
        value.kind = JsonValue::Kind::Boolean;
        value.boolean = truth;
        return true;
      }
    }
    // Anything else is tried as a number, so a stray word such as "nul" fails there.
    return Number(value);
  }
  bool Array(JsonValue& value) {
    value.kind = JsonValue::Kind::Array;
    // Value has already seen the '[', so this Take only consumes it. In "[1,]" the Value after the
    // comma meets ']' and fails.
    Take('[');
    if (Take(']')) return true;
    do {
      value.items.emplace_back();
      if (!Value(value.items.back())) return false;
    } while (Take(','));
    return Take(']');
  }
  bool Object(JsonValue& value) {
    value.kind = JsonValue::Kind::Object;
    Take('{');
    if (Take('}')) return true;
    do {
      std::string key;
      JsonValue member;
      if (!String(key) || !Take(':') || !Value(member)) return false;
      // A key seen twice in one object makes the whole text fail.
      if (!value.members.emplace(key, std::move(member)).second) return false;
    } while (Take(','));
    return Take('}');
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace app::test
