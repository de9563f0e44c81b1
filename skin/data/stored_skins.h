#pragma once
// Stored skins: whole skin packages kept inside a window's layout, as items of the skin manager's InternalSkins.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "widget/classes.h"
#include "widget/graphics.h"
#include "widget/strings.h"

namespace skin {

class TsStoredSkin : public wg::TCollectionItem {
 public:
  explicit TsStoredSkin(wg::TCollection* collection);
  std::string ClassName() const override { return "TsStoredSkin"; }
  std::string DisplayName() const override { return Name; }
  // Copies the package bytes, the master bitmap and every published value.
  void Assign(const wg::TPersistent& source) override;

  // Published, in stored order. Only Name and the package are used by the engine; the rest travel with the item
  // and the values the skin really uses come from its own options.
  std::string Name;
  wg::TBitmap& MasterBitmap() { return *masterBitmap_; }
  const wg::TBitmap& MasterBitmap() const { return *masterBitmap_; }
  wg::TColor Shadow1Color = 0;
  int Shadow1Offset = 0;
  int Shadow1Blur = -1;
  int Shadow1Transparency = 0;
  wg::TColor BorderColor = wg::clFuchsia;
  double Version = 0;
  std::string Author;
  std::string Description;

  // The whole skin package.
  wg::TMemoryStream& PackedData() { return *packedData_; }
  const wg::TMemoryStream& PackedData() const { return *packedData_; }

  // The "Data" property in its binary form: a 32-bit little-endian byte count, then the package bytes. Reading
  // replaces the package; a count that is negative or larger than the bytes left raises EReadError and leaves
  // the package as it was. Writing always writes the count, also for an empty package.
  void ReadData(wg::TMemoryStream& stream);
  void WriteData(wg::TMemoryStream& stream) const;

 private:
  std::unique_ptr<wg::TBitmap> masterBitmap_;
  std::unique_ptr<wg::TMemoryStream> packedData_;
};

// The manager's stored skins. Every change is told to `changed`, which the manager points at its
// OnSkinListChanged.
class TsStoredSkins : public wg::TCollection {
 public:
  TsStoredSkins(wg::TComponent* owner, std::function<void()> changed);
  std::string ClassName() const override { return "TsStoredSkins"; }
  TsStoredSkin* Items(int index) const;
  void SetItems(int index, const TsStoredSkin& value);
  TsStoredSkin* Add() { return static_cast<TsStoredSkin*>(wg::TCollection::Add()); }
  // The first item whose Name is exactly skinName (case matters); -1 when none.
  int IndexOf(std::string_view skinName) const;
  void Update(wg::TCollectionItem* item) override;

 private:
  std::function<void()> changed_;
};

// Registers TsStoredSkin's published properties for the layout reader.
void RegisterStoredSkinClass();

}  // namespace skin
