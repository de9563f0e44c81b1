/*
 * Reads a component layout written as text: nested "object Name: Class ... end" blocks holding
 * "Property = value" lines. A Parser first turns the whole text into an ObjectNode tree, so syntax
 * errors throw before any component is touched. ReadLayout then applies the root's properties,
 * makes the children through the class registry and finally runs Loaded. References to components
 * that are not yet made are queued on the current ReadContext and resolved once every child
 * exists. Binary values may name byte blocks registered beforehand with RegisterEmbeddedData.
 */
#include "widget/layout_reader.h"

#include <cctype>
#include <map>
#include <memory>

#include "platform/utf8.h"
#include "widget/controls.h"
#include "widget/sysutils.h"

namespace wg {
namespace {

// The map is a function-local static, so it is built on first use, even when another file's static
// initializer registers data. std::less<> lets FindEmbeddedData look names up with a string_view
// without building a string.
std::map<std::string, std::vector<std::uint8_t>, std::less<>>& Embedded() {
  static std::map<std::string, std::vector<std::uint8_t>, std::less<>> data;
  return data;
}

// One parsed "object" block. line is where its keyword stood, so that later errors about the class
// can point back to it.
struct ObjectNode {
  std::string name;
  std::string className;
  int line = 0;
  std::vector<std::tuple<std::string, PropertyValue, int>> properties;  // name, value, line
  std::vector<ObjectNode> children;
};

// A recursive-descent reader over a view it does not own, so the text must outlive the parser.
// pos_ is the read position and line_ counts the newlines passed, starting at 1; every error
// message carries line_.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Exactly one top object is allowed; anything after its "end" other than blanks and comments
  // fails.
  ObjectNode ParseRoot() {
    ObjectNode root = ParseObject();
    SkipBlanks();
    if (pos_ < text_.size()) Fail("text after the last end");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EReadError("Error reading layout at line " + std::to_string(line_) + ": " + what);
  }

  // A "//" comment runs to the newline, which the next turn of the loop counts.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // '.' counts as a name character, so dotted property names such as Font.Style come back from
  // Ident as one name.
  bool IsIdentChar(char c) const { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

  std::string Ident() {
    SkipBlanks();
    std::size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    if (start == pos_) Fail("a name was expected");
    return std::string(text_.substr(start, pos_ - start));
  }

  void Expect(char c) {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c) Fail(std::string("'") + c + "' was expected");
    ++pos_;
  }

  // The match is case-sensitive and needs a word boundary after it, so "endX" is read as a name,
  // not as "end".
  bool PeekKeyword(std::string_view word) {
    SkipBlanks();
    if (text_.substr(pos_, word.size()) != word) return false;
    std::size_t after = pos_ + word.size();
    return after >= text_.size() || !IsIdentChar(text_[after]);
  }

  ObjectNode ParseObject() {
    SkipBlanks();
    if (!PeekKeyword("object")) Fail("'object' was expected");
    // Skips the six letters of "object".
    pos_ += 6;
    ObjectNode node;
    node.line = line_;
    node.name = Ident();
    Expect(':');
    node.className = Ident();
    for (;;) {
      SkipBlanks();
      if (pos_ >= text_.size()) Fail("'end' was expected");
      if (PeekKeyword("end")) {
        pos_ += 3;
        return node;
      }
      if (PeekKeyword("object")) {
        node.children.push_back(ParseObject());
        continue;
      }
      // The line is taken before the name is read, so a bad property is reported on the line where
      // its name stands.
      int line = line_;
      std::string property = Ident();
      Expect('=');
      node.properties.emplace_back(property, ParseValue(), line);
    }
  }

  // Pieces written next to each other ('a'#181'b') or joined by "+" make one string.
  std::string ParseString() {
    std::string out;
    SkipBlanks();
    for (;;) {
      if (pos_ < text_.size() && text_[pos_] == '\'') {
        ++pos_;
        for (;;) {
          // Strings cannot span lines. Inside quotes, a doubled quote stands for one quote:
          // 'it''s' gives it's.
          if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
          if (text_[pos_] == '\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              out.push_back('\'');
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          out.push_back(text_[pos_++]);
        }
      } else if (pos_ < text_.size() && text_[pos_] == '#') {
        ++pos_;
        std::size_t start = pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        // At most seven digits, which keeps stol in range. The code is appended as UTF-8, so
        // 'a'#181'b' gives a, the UTF-8 bytes of code point 181, then b.
        if (start == pos_ || pos_ - start > 7) Fail("a character code was expected after #");
        long code = std::stol(std::string(text_.substr(start, pos_ - start)));
        pf::AppendUtf8(out, static_cast<char32_t>(code));
      } else {
        Fail("a string was expected");
      }
      // A quote or '#' written directly after a piece continues the string without any "+".
      if (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) continue;
      std::size_t save = pos_;
      int saveLine = line_;
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == '+') {
        ++pos_;
        SkipBlanks();
        continue;
      }
      // With no "+" after the blanks, both position and line go back. Otherwise the skipped
      // newlines would be counted a second time when the caller skips the same blanks again.
      pos_ = save;
      line_ = saveLine;
      return out;
    }
  }

  PropertyValue ParseValue() {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("a value was expected");
    const char c = text_[pos_];
    if (c == '\'' || c == '#') return ParseString();
    // A leading sign is allowed. "$" starts hexadecimal digits, which go to StrToInt with their
    // "$" and any sign.
    if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
      std::size_t start = pos_;
      if (c == '-' || c == '+') ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '$') {
        ++pos_;
        while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        std::string word(text_.substr(start, pos_ - start));
        return static_cast<long long>(StrToInt(word));
      }
      bool fraction = false;
      while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
                                     text_[pos_] == 'e' || text_[pos_] == 'E')) {
        // Any '.', 'e' or 'E' makes the value a long double: "1.5" gives long double 1.5, while
        // "-12" gives long long -12. A word that neither function can read fails with its text.
        fraction |= !std::isdigit(static_cast<unsigned char>(text_[pos_]));
        ++pos_;
      }
      std::string word(text_.substr(start, pos_ - start));
      try {
        if (fraction) return std::stold(word);
        return std::stoll(word);
      } catch (const std::exception&) {
        Fail("'" + word + "' is not a number");
      }
    }
    // A set holds names between brackets, with optional commas: [fsBold, fsItalic].
    if (c == '[') {
      ++pos_;
      SetValue set;
      for (;;) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ']') {
          ++pos_;
          return set;
        }
        set.members.push_back(Ident());
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
      }
    }
    // A list holds quoted strings between parentheses, one per line of the StringList.
    if (c == '(') {
      ++pos_;
      StringList list;
      for (;;) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ')') {
          ++pos_;
          return list;
        }
        if (pos_ >= text_.size()) Fail("')' was expected");
        list.lines.push_back(ParseString());
      }
    }
    if (c == '{') {
      ++pos_;
      BinaryValue binary;
      SkipBlanks();
      // "{@Name}" copies the bytes registered under Name. The name must already be registered when
      // this text is parsed.
      if (pos_ < text_.size() && text_[pos_] == '@') {
        ++pos_;
        std::string name = Ident();
        const auto* data = FindEmbeddedData(name);
        if (!data) Fail("no embedded data named " + name);
        binary.bytes = *data;
        Expect('}');
        return binary;
      }
      std::string hex;
      for (;;) {
        SkipBlanks();
        if (pos_ >= text_.size()) Fail("'}' was expected");
        if (text_[pos_] == '}') {
          ++pos_;
          break;
        }
        // Blanks between digits are skipped, so the digits pair up across them. "{0AFF}" gives the
        // bytes 0x0A and 0xFF, while an odd digit count fails.
        if (!std::isxdigit(static_cast<unsigned char>(text_[pos_]))) Fail("hexadecimal digits were expected");
        hex.push_back(text_[pos_++]);
      }
      if (hex.size() % 2) Fail("an odd number of hexadecimal digits");
      for (std::size_t i = 0; i < hex.size(); i += 2) {
        binary.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      }
      return binary;
    }
    // A collection is "<", then "item Prop = value ... end" blocks, then ">". Each item keeps its
    // properties in written order.
    if (c == '<') {
      ++pos_;
      auto collection = std::make_shared<CollectionValue>();
      for (;;) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '>') {
          ++pos_;
          return collection;
        }
        if (!PeekKeyword("item")) Fail("'item' was expected");
        pos_ += 4;
        std::vector<std::pair<std::string, PropertyValue>> item;
        while (!PeekKeyword("end")) {
          if (pos_ >= text_.size()) Fail("'end' was expected");
          std::string property = Ident();
          Expect('=');
          item.emplace_back(property, ParseValue());
        }
        pos_ += 3;
        collection->items.push_back(std::move(item));
      }
    }
    // Anything else is a bare name such as an enumeration value, left for the property's setter to
    // interpret.
    return Identifier{Ident()};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// The layout being read, for references to components that come later in it.
struct ReadContext {
  TComponent* root = nullptr;
  std::vector<std::pair<std::string, std::function<void(TComponent*)>>> fixups;
};
// Points to the read in progress, or is null between reads. ResolveReference consults it.
ReadContext* currentContext = nullptr;

// Properties are found through the registry entry for the component's class name. An unknown
// property fails with its own line. A setter's EReadError is thrown again with that line in front,
// and other exception types pass through unchanged.
void ApplyProperties(TComponent& component, const ObjectNode& node) {
  const ClassInfo* info = FindClass(component.ClassName());
  for (const auto& [name, value, line] : node.properties) {
    const PropertyInfo* property = info ? info->FindProperty(name) : nullptr;
    if (!property) {
      throw EReadError("Error reading layout at line " + std::to_string(line) + ": " + component.ClassName() +
                       " has no property " + name);
    }
    try {
      property->set(component, value);
    } catch (const EReadError& e) {
      throw EReadError("Error reading layout at line " + std::to_string(line) + ": " + e.what());
    }
  }
}

// Every child, however deep, is owned by root. A control's parent is the nearest enclosing
// windowed component (container), and the parent is set before the properties are applied. A
// non-windowed child passes its own container on to its children. Each child is appended to read
// in creation order.
void ReadChildren(TComponent& root, const ObjectNode& node, TComponent* container, std::vector<TComponent*>* read) {
  for (const ObjectNode& childNode : node.children) {
    const ClassInfo* info = FindClass(childNode.className);
    if (!info) {
      throw EReadError("Error reading layout at line " + std::to_string(childNode.line) + ": class " +
                       childNode.className + " not found");
    }
    TComponent* child = info->Create(&root);
    if (!child) {
      throw EReadError("Error reading layout at line " + std::to_string(childNode.line) + ": class " +
                       childNode.className + " cannot be made");
    }
    child->BeginLoading();
    child->SetName(childNode.name);
    read->push_back(child);
    if (auto* control = dynamic_cast<TControl*>(child)) {
      if (auto* parent = dynamic_cast<TWinControl*>(container)) control->SetParent(parent);
    }
    ApplyProperties(*child, childNode);
    child->EndReading();
    ReadChildren(root, childNode, dynamic_cast<TWinControl*>(child) ? child : container, read);
  }
}

}  // namespace

// The bytes are copied, and registering a name again replaces the earlier bytes.
void RegisterEmbeddedData(std::string_view name, const std::uint8_t* data, std::size_t size) {
  Embedded()[std::string(name)] = std::vector<std::uint8_t>(data, data + size);
}

// The pointer refers to the map's stored vector, whose contents change if the same name is
// registered again.
const std::vector<std::uint8_t>* FindEmbeddedData(std::string_view name) {
  auto it = Embedded().find(name);
  return it == Embedded().end() ? nullptr : &it->second;
}

void ReadLayout(TComponent& root, std::string_view text) {
  // The whole text is parsed before the root is touched.
  ObjectNode top = Parser(text).ParseRoot();
  const ClassInfo* rootInfo = FindClass(root.ClassName());
  // The root's class must be the top object's class or derive from it.
  if (!rootInfo || !rootInfo->InheritsFrom(top.className)) {
    throw EReadError("Error reading layout: " + root.ClassName() + " is not a " + top.className);
  }
  ReadContext context{&root, {}};
  ReadContext* outer = currentContext;
  currentContext = &context;
  // The destructor puts the outer context back even when reading throws, so nested reads each see
  // their own root.
  struct RestoreContext {
    ReadContext* outer;
    ~RestoreContext() { currentContext = outer; }
  } restore{outer};
  std::vector<TComponent*> read;
  root.BeginLoading();
  // A root that already has a name keeps it.
  if (root.Name().empty()) root.SetName(top.name);
  ApplyProperties(root, top);
  root.EndReading();
  ReadChildren(root, top, &root, &read);
  // Queued references are resolved only now, when every child exists. A name that still is not
  // found is dropped without an error.
  for (auto& [name, assign] : context.fixups) {
    if (TComponent* target = root.FindComponent(name)) assign(target);
  }
  // Loaded runs on the children in creation order, and on the root last.
  for (TComponent* component : read) component->Loaded();
  root.Loaded();
}

void ReadEmbeddedLayout(TComponent& root, std::string_view name) {
  // Layouts are stored as embedded data under the component name plus ".layout".
  const auto* data = FindEmbeddedData(std::string(name) + ".layout");
  if (!data) throw EReadError("No stored layout for " + std::string(name));
  ReadLayout(root, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

// During a read, names are looked up in that read's root; otherwise they are looked up in the
// owner of from. A name found now is assigned at once. During a read, a name not found is queued
// until the read ends. Outside a read, a name not found is ignored.
void ResolveReference(TComponent& from, const std::string& name, std::function<void(TComponent*)> assign) {
  TComponent* root = currentContext ? currentContext->root : from.Owner();
  if (TComponent* target = root ? root->FindComponent(name) : nullptr) {
    assign(target);
  } else if (currentContext) {
    currentContext->fixups.emplace_back(name, std::move(assign));
  }
}

}  // namespace wg
