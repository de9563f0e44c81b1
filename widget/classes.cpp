/*
 * Keeps a registry of classes by name, each with its parent and published property setters, and
 * the ownership rules for components and collections. Property and ancestry lookups walk a
 * ClassInfo's parent chain, so a class sees everything its ancestors registered. A TComponent
 * lists what it owns and who asked to hear of its end; inserting or removing an owned component
 * notifies the owner's other components, and destruction marks the whole tree first, then deletes
 * children last first. A TCollection owns its items and calls Update after each change;
 * ReadCollection fills one from parsed layout values through the item class's registered setters.
 */
#include "widget/classes.h"

#include <algorithm>

#include "widget/sysutils.h"

namespace wg {
namespace {

// A function-local static exists before any registration made from other static initializers;
// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> registry;
  return registry;
}

// [[noreturn]] lets each As* function end on this call with no return statement.
[[noreturn]] void WrongKind(std::string_view property) {
  throw EReadError("Invalid property value for " + std::string(property));
}

}  // namespace

long long AsInteger(const PropertyValue& v, std::string_view property) {
  if (const auto* i = std::get_if<long long>(&v)) return *i;
  WrongKind(property);
}

// Only the exact identifiers True and False count; the integer 1, the string 'True' or the
// identifier true all raise EReadError.
bool AsBoolean(const PropertyValue& v, std::string_view property) {
  if (const auto* id = std::get_if<Identifier>(&v)) {
    if (id->name == "True") return true;
    if (id->name == "False") return false;
  }
  WrongKind(property);
}

std::string AsString(const PropertyValue& v, std::string_view property) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  WrongKind(property);
}

std::string AsIdentifier(const PropertyValue& v, std::string_view property) {
  if (const auto* id = std::get_if<Identifier>(&v)) return id->name;
  WrongKind(property);
}

// The class's own properties are searched before its parent's, so a derived class registering the
// same name shadows the parent's setter.
const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->parent_) {
    for (const PropertyInfo& p : c->properties_) {
      if (p.name == name) return &p;
    }
  }
  return nullptr;
}

bool ClassInfo::InheritsFrom(std::string_view className) const {
  for (const ClassInfo* c = this; c; c = c->parent_) {
    if (c->name_ == className) return true;
  }
  return false;
}

ClassInfo& ClassInfo::Property(std::string name, std::function<void(TPersistent&, const PropertyValue&)> set) {
  properties_.push_back(PropertyInfo{std::move(name), std::move(set)});
  return *this;
}

// The parent is resolved now, so parents must be registered first; an unknown parentName gives a
// null parent and the chain ends there. A repeated name returns the first ClassInfo and drops the
// new parent and factory.
ClassInfo& RegisterClass(const std::string& name, const std::string& parentName, ClassInfo::Factory factory) {
  auto& registry = Registry();
  if (auto it = registry.find(name); it != registry.end()) return *it->second;
  const ClassInfo* parent = parentName.empty() ? nullptr : FindClass(parentName);
  auto info = std::make_unique<ClassInfo>(name, parent, std::move(factory));
  ClassInfo& ref = *info;
  // The reference stays valid after later insertions because the ClassInfo lives on the heap
  // behind the unique_ptr.
  registry.emplace(name, std::move(info));
  return ref;
}

const ClassInfo* FindClass(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second.get();
}

bool HasPublishedProperty(const TPersistent& object, std::string_view property) {
  // Lookup goes by ClassName(), so a subclass that does not override it uses its base's registered
  // properties.
  const ClassInfo* info = FindClass(object.ClassName());
  return info && info->FindProperty(property);
}

void TPersistent::Assign(const TPersistent& source) {
  throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
}

bool TPersistent::InheritsFrom(std::string_view className) const {
  const ClassInfo* info = FindClass(ClassName());
  // An unregistered class matches only its own exact name.
  return info ? info->InheritsFrom(className) : ClassName() == className;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  if (!IsDestroying()) BeforeDestruction();
  // Whoever asked to hear of this component's end hears of it now.
  std::vector<TComponent*> notifies = freeNotifies_;
  freeNotifies_.clear();
  for (TComponent* c : notifies) {
    c->RemoveFreeNotification(this);
    c->Notification(this, TOperation::opRemove);
  }
  // Each child's destructor ends by calling RemoveComponent on this owner, which erases it, so the
  // list shrinks until empty.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    delete last;  // its destructor removes it from this list
  }
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
  state_ |= csDestroying;
  for (TComponent* c : components_) {
    if (!c->IsDestroying()) c->BeforeDestruction();
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // An empty name never matches, even against unnamed components. The comparison is byte-wise and
  // case-insensitive, so "Button1" finds "BUTTON1".
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (c->name_.size() == name.size() && std::equal(name.begin(), name.end(), c->name_.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return c;
    }
  }
  return nullptr;
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove) RemoveFreeNotification(component);
  // Owned components hear of each other's comings and goings.
  if (!IsDestroying()) {
    // A copy is iterated so a handler that adds or removes owned components cannot invalidate the
    // loop.
    for (TComponent* c : std::vector<TComponent*>(components_)) {
      if (c != component) c->Notification(component, operation);
    }
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // The entry is pushed before the reciprocal call, so when the other side calls back it finds
  // this already listed and stops; each side records the other once.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    component->FreeNotification(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) { std::erase(freeNotifies_, component); }

// Moving to nullptr leaves the component unowned, so the caller must then destroy it with Free.
void TComponent::ChangeOwner(TComponent* owner) {
  if (owner == owner_) return;
  if (owner_) owner_->RemoveComponent(this);
  if (owner) owner->InsertComponent(this);
}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  Notification(component, TOperation::opRemove);
  std::erase(components_, component);
  component->owner_ = nullptr;
}

// BeforeDestruction marks the whole owned tree as destroying before any destructor runs, so owners
// skip forwarding notifications while children are deleted.
void Free(TComponent* component) {
  if (!component) return;
  // Everything the component owns reports itself as being destroyed while the destructors run.
  if (!component->IsDestroying()) component->BeforeDestruction();
  delete component;
}

}  // namespace wg

namespace wg {

TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection) {}

TCollectionItem::~TCollectionItem() = default;

// Linear search over the collection; -1 for an item with no collection or not found in it.
int TCollectionItem::Index() const {
  if (!collection_) return -1;
  const auto& items = collection_->items_;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

TCollection::~TCollection() {
  clearing_ = true;
  items_.clear();
}

// Any other source falls back to TPersistent::Assign, which throws. Each copy is a new item from
// this collection's factory; Add calls Update per item and a final Update(nullptr) follows.
void TCollection::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TCollection*>(&source);
  if (!other) return TPersistent::Assign(source);
  Clear();
  for (const auto& item : other->items_) Add()->Assign(*item);
  Update(nullptr);
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)].get();
}

TCollectionItem* TCollection::Add() {
  // The unique_ptr takes ownership of whatever the factory returns; with no factory a plain
  // TCollectionItem is made.
  items_.emplace_back(factory_ ? factory_(this) : new TCollectionItem(this));
  Update(nullptr);
  return items_.back().get();
}

void TCollection::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // Later items shift down one place, so their Index drops by one.
  items_.erase(items_.begin() + index);
  Update(nullptr);
}

void TCollection::Clear() {
  // Clearing an empty collection calls no Update.
  if (items_.empty()) return;
  items_.clear();
  Update(nullptr);
}

void ReadCollection(TCollection& collection, const PropertyValue& value, std::string_view property) {
  const auto* items = std::get_if<std::shared_ptr<CollectionValue>>(&value);
  if (!items || !*items) throw EReadError("Invalid property value for " + std::string(property));
  // The kind check comes before Clear, so a wrong value leaves the collection untouched; an
  // unknown property later leaves the items added so far in place.
  collection.Clear();
  for (const auto& assignments : (*items)->items) {
    TCollectionItem* item = collection.Add();
    const ClassInfo* info = FindClass(item->ClassName());
    for (const auto& [name, v] : assignments) {
      // An item class with no registry entry rejects every assignment.
      const PropertyInfo* p = info ? info->FindProperty(name) : nullptr;
      if (!p) throw EReadError(item->ClassName() + " has no property " + name);
      p->set(*item, v);
    }
  }
}

}  // namespace wg
