#pragma once
// Persistent objects, components with owners, and the published-property tables the layout reader uses.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wg {

class TPersistent;
class TComponent;

// A value as a stored layout writes it.
struct Identifier {
  std::string name;  // an enumeration value, a colour name, a reference to another component, True/False
  friend bool operator==(const Identifier&, const Identifier&) = default;
};
struct SetValue {
  std::vector<std::string> members;  // [biSystemMenu, biHelp]
  friend bool operator==(const SetValue&, const SetValue&) = default;
};
struct StringList {
  std::vector<std::string> lines;  // ('one' 'two')
  friend bool operator==(const StringList&, const StringList&) = default;
};
struct BinaryValue {
  std::vector<std::uint8_t> bytes;  // {0A1B...} or {@name} for data embedded at build time
  friend bool operator==(const BinaryValue&, const BinaryValue&) = default;
};
struct CollectionValue;
using PropertyValue = std::variant<long long, long double, std::string, Identifier, SetValue, StringList, BinaryValue,
                                   std::shared_ptr<CollectionValue>>;
// <item Name = 'x' end item ... end>: each item a list of property assignments in stored order.
struct CollectionValue {
  std::vector<std::vector<std::pair<std::string, PropertyValue>>> items;
};

// Reading values of the expected kind; a value of another kind raises EReadError naming the property.
long long AsInteger(const PropertyValue& v, std::string_view property);
bool AsBoolean(const PropertyValue& v, std::string_view property);
std::string AsString(const PropertyValue& v, std::string_view property);
std::string AsIdentifier(const PropertyValue& v, std::string_view property);

struct PropertyInfo {
  std::string name;  // "Caption", or "Font.Height" for a property of a sub-object
  std::function<void(TPersistent&, const PropertyValue&)> set;
};

// The published properties of one class; lookups go on to the class it derives from.
class ClassInfo {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  ClassInfo(std::string name, const ClassInfo* parent, Factory factory)
      : name_(std::move(name)), parent_(parent), factory_(std::move(factory)) {}
  const std::string& Name() const { return name_; }
  const ClassInfo* Parent() const { return parent_; }
  const PropertyInfo* FindProperty(std::string_view name) const;
  bool InheritsFrom(std::string_view className) const;
  TComponent* Create(TComponent* owner) const { return factory_ ? factory_(owner) : nullptr; }
  ClassInfo& Property(std::string name, std::function<void(TPersistent&, const PropertyValue&)> set);
  // A typed setter: Prop<TControl>("Left", [](TControl& c, const PropertyValue& v) {...}).
  template <class T>
  ClassInfo& Prop(std::string name, std::function<void(T&, const PropertyValue&)> set) {
    return Property(std::move(name),
                    [set = std::move(set)](TPersistent& o, const PropertyValue& v) { set(static_cast<T&>(o), v); });
  }

 private:
  std::string name_;
  const ClassInfo* parent_;
  Factory factory_;
  std::vector<PropertyInfo> properties_;
};

// The registry of classes by name. Registering a name twice answers the first registration.
ClassInfo& RegisterClass(const std::string& name, const std::string& parentName, ClassInfo::Factory factory = {});
const ClassInfo* FindClass(std::string_view name);
// Whether the object's class, or one it derives from, publishes a property of that name.
bool HasPublishedProperty(const TPersistent& object, std::string_view property);

class TPersistent {
 public:
  virtual ~TPersistent() = default;
  virtual std::string ClassName() const { return "TPersistent"; }
  // Copies another object's state; raises EConvertError when the kinds do not fit.
  virtual void Assign(const TPersistent& source);
  bool InheritsFrom(std::string_view className) const;
};

enum ComponentStateFlag : unsigned { csLoading = 1, csReading = 2, csDestroying = 4, csDesigning = 8 };
enum class TOperation { opInsert, opRemove };

// A component owns the components created with it as owner and destroys them, last first, when it goes.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name) { name_ = name; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  TComponent* FindComponent(std::string_view name) const;
  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t tag) { tag_ = tag; }

  unsigned ComponentState() const { return state_; }
  bool IsLoading() const { return state_ & csLoading; }
  bool IsReading() const { return state_ & csReading; }
  bool IsDestroying() const { return state_ & csDestroying; }
  bool IsDesigning() const { return state_ & csDesigning; }
  void SetDesigning(bool on) { on ? state_ |= csDesigning : state_ &= ~csDesigning; }
  // The layout reader marks a component as loading while its properties are read, then calls Loaded.
  void BeginLoading() { state_ |= csLoading | csReading; }
  void EndReading() { state_ &= ~csReading; }
  virtual void Loaded() { state_ &= ~(csLoading | csReading); }

  // Told when a component this one follows (an owned one, or one that asked FreeNotification) comes or goes.
  virtual void Notification(TComponent* component, TOperation operation);
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Marks this component and everything it owns as being destroyed, before the destructors run.
  virtual void BeforeDestruction();
  // Moves this component to another owner.
  void ChangeOwner(TComponent* owner);
  // A method of this component named in a layout (an event handler such as "sButton1Click"); empty when there is
  // no such method.
  virtual std::function<void(TComponent* sender)> FindMethod(std::string_view name) const { return {}; }

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;  // owned
  std::vector<TComponent*> freeNotifies_;
  std::intptr_t tag_ = 0;
  unsigned state_ = 0;
};

// Creates a component owned by owner (or by nobody: the caller then destroys it with Free).
template <class T, class... Args>
T* Make(TComponent* owner, Args&&... args) {
  return new T(owner, std::forward<Args>(args)...);
}
void Free(TComponent* component);

}  // namespace wg

namespace wg {

class TCollection;

// An item of a collection: a persistent object that knows its collection and its place in it.
class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  std::string ClassName() const override { return "TCollectionItem"; }
  TCollection* Collection() const { return collection_; }
  int Index() const;
  virtual std::string DisplayName() const { return ClassName(); }

 private:
  friend class TCollection;
  TCollection* collection_;
};

// An owned, ordered list of items of one class, stored in a layout as <item ... end>.
class TCollection : public TPersistent {
 public:
  using ItemFactory = std::function<TCollectionItem*(TCollection*)>;
  TCollection(TPersistent* owner, ItemFactory factory) : owner_(owner), factory_(std::move(factory)) {}
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  std::string ClassName() const override { return "TCollection"; }
  void Assign(const TPersistent& source) override;

  TPersistent* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  void Delete(int index);
  void Clear();
  // Told after items come, go or change.
  virtual void Update(TCollectionItem* item) {}

 private:
  friend class TCollectionItem;
  TPersistent* owner_;
  ItemFactory factory_;
  std::vector<std::unique_ptr<TCollectionItem>> items_;
  bool clearing_ = false;
};

// Reads <item ...> values into a collection: each item's assignments go through the item class's published
// properties (looked up by the item's ClassName).
void ReadCollection(TCollection& collection, const PropertyValue& value, std::string_view property);

}  // namespace wg
