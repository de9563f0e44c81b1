/*
 * Implements stored skins: collection items that each own a whole skin package and a master
 * bitmap, and the collection that finds items by name and reports changes. Assign copies one item
 * into another, ReadData and WriteData carry the package in a count-prefixed binary form, and
 * RegisterStoredSkinClass tells the layout reader how to set each published property from a
 * property value.
 */
#include "skin/data/stored_skins.h"

#include "widget/registration.h"
#include "widget/sysutils.h"

namespace skin {

// Each item gets its own empty bitmap and package stream at once, so the accessors can dereference
// them from the start.
TsStoredSkin::TsStoredSkin(wg::TCollection* collection)
    : wg::TCollectionItem(collection),
      masterBitmap_(std::make_unique<wg::TBitmap>()),
      packedData_(std::make_unique<wg::TMemoryStream>()) {}

void TsStoredSkin::Assign(const wg::TPersistent& source) {
  const auto* other = dynamic_cast<const TsStoredSkin*>(&source);
  // Any other kind of source goes to the base class, which decides what it accepts.
  if (!other) return wg::TCollectionItem::Assign(source);
  if (other == this) return;
  *packedData_ = wg::TMemoryStream(other->packedData_->Bytes());
  masterBitmap_->Assign(*other->masterBitmap_);
  Name = other->Name;
  Author = other->Author;
  Version = other->Version;
  BorderColor = other->BorderColor;
  Description = other->Description;
  Shadow1Blur = other->Shadow1Blur;
  Shadow1Color = other->Shadow1Color;
  Shadow1Offset = other->Shadow1Offset;
  Shadow1Transparency = other->Shadow1Transparency;
}

void TsStoredSkin::ReadData(wg::TMemoryStream& stream) {
  std::uint8_t b[4];
  if (stream.Read(b, 4) != 4) throw wg::EReadError("The stored skin's data ends before its size");
  // The four bytes form a little-endian count that is then taken as signed: FF FF FF FF gives -1,
  // which the check below rejects.
  const auto count = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
      static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  // The count is checked against what is left before anything is allocated, and the package is
  // replaced only after all its bytes are read.
  const std::int64_t left = stream.Size() - stream.Position();
  if (count < 0 || count > left) {
    throw wg::EReadError("The stored skin's data claims " + std::to_string(count) + " bytes but holds " +
                         std::to_string(left));
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  stream.ReadBuffer(bytes.data(), count);
  *packedData_ = wg::TMemoryStream(std::move(bytes));
}

void TsStoredSkin::WriteData(wg::TMemoryStream& stream) const {
  // The size is cast to 32 bits to fit the four-byte count that ReadData expects; an empty package
  // writes only that count.
  const auto count = static_cast<std::uint32_t>(packedData_->Size());
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                             static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
  stream.Write(b, 4);
  if (count) stream.Write(packedData_->Memory(), count);
}

// The collection's factory makes every new item a TsStoredSkin, which is what lets Items and Add
// cast down with static_cast.
TsStoredSkins::TsStoredSkins(wg::TComponent* owner, std::function<void()> changed)
    : wg::TCollection(owner, [](wg::TCollection* c) { return new TsStoredSkin(c); }), changed_(std::move(changed)) {}

TsStoredSkin* TsStoredSkins::Items(int index) const {
  return static_cast<TsStoredSkin*>(wg::TCollection::Items(index));
}

void TsStoredSkins::SetItems(int index, const TsStoredSkin& value) { Items(index)->Assign(value); }

int TsStoredSkins::IndexOf(std::string_view skinName) const {
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->Name == skinName) return i;
  }
  return -1;
}

// The base update runs first, then the change callback, when one was given.
void TsStoredSkins::Update(wg::TCollectionItem* item) {
  wg::TCollection::Update(item);
  if (changed_) changed_();
}

void RegisterStoredSkinClass() {
  using P = const wg::PropertyValue&;
  using S = TsStoredSkin;
  // Version takes a floating value or anything AsInteger accepts, so a layout that stores a whole
  // number still loads.
  auto number = [](P v, const char* property) -> double {
    if (const auto* f = std::get_if<long double>(&v)) return static_cast<double>(*f);
    return static_cast<double>(wg::AsInteger(v, property));
  };
  auto integer = [](P v, const char* property) { return static_cast<int>(wg::AsInteger(v, property)); };
  // The base class is registered before TsStoredSkin, which names it as its parent.
  wg::RegisterClass("TCollectionItem", "TPersistent");
  wg::RegisterClass("TsStoredSkin", "TCollectionItem")
      .Prop<S>("Name", [](S& s, P v) { s.Name = wg::AsString(v, "Name"); })
      .Prop<S>("MasterBitmap",
               [](S& s, P v) {
                 // A bitmap is stored as the bytes of a BMP file; nothing stored is an empty bitmap.
                 const auto* binary = std::get_if<wg::BinaryValue>(&v);
                 if (!binary) throw wg::EReadError("Invalid property value for MasterBitmap");
                 // An empty byte string sizes the bitmap to 0 by 0 instead of failing the load.
                 if (binary->bytes.empty()) {
                   s.MasterBitmap().SetSize(0, 0);
                 } else if (!s.MasterBitmap().LoadFromBmp(binary->bytes.data(), binary->bytes.size())) {
                   throw wg::EReadError("MasterBitmap is not a readable bitmap");
                 }
               })
      .Prop<S>("Shadow1Color", [](S& s, P v) { s.Shadow1Color = wg::AsColor(v, "Shadow1Color"); })
      .Prop<S>("Shadow1Offset", [integer](S& s, P v) { s.Shadow1Offset = integer(v, "Shadow1Offset"); })
      .Prop<S>("Shadow1Blur", [integer](S& s, P v) { s.Shadow1Blur = integer(v, "Shadow1Blur"); })
      .Prop<S>("Shadow1Transparency",
               [integer](S& s, P v) { s.Shadow1Transparency = integer(v, "Shadow1Transparency"); })
      .Prop<S>("BorderColor", [](S& s, P v) { s.BorderColor = wg::AsColor(v, "BorderColor"); })
      .Prop<S>("Version", [number](S& s, P v) { s.Version = number(v, "Version"); })
      .Prop<S>("Author", [](S& s, P v) { s.Author = wg::AsString(v, "Author"); })
      .Prop<S>("Description", [](S& s, P v) { s.Description = wg::AsString(v, "Description"); })
      .Prop<S>("Data", [](S& s, P v) {
        // A layout holds the package bytes themselves; their number is the binary form's byte count.
        const auto* binary = std::get_if<wg::BinaryValue>(&v);
        if (!binary) throw wg::EReadError("Invalid property value for Data");
        // Unlike ReadData, this form has no count prefix: the package is exactly the bytes given.
        s.PackedData() = wg::TMemoryStream(binary->bytes);
      });
}

}  // namespace skin
