// The frame provider's class and its published settings, for the layout reader.
#include <string>

#include "skin/controls/registration.h"
#include "skin/frame/min_animation.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/process_hooks.h"
#include "skin/manage/skin_manager.h"
#include "widget/layout_reader.h"
#include "widget/registration.h"

namespace skin {
namespace {

using P = const wg::PropertyValue&;
using S = TsSkinProvider;

// Narrows the reader's integer to int with a plain cast; the property name is passed on to
// wg::AsInteger, as every setter below passes its own name to the conversion it calls.
int IntegerOf(P v, std::string_view property) { return static_cast<int>(wg::AsInteger(v, property)); }

// Title buttons are the items of the provider's TitleButtons collection, which is read with
// wg::ReadCollection; this class is registered here, before the provider's own properties.
void RegisterTitleButtonClass() {
  using B = TsTitleButton;
  auto& info = wg::RegisterClass("TsTitleButton", "TCollectionItem");
  // A class that already has its Name property was set up by an earlier call, so a repeated call
  // leaves it as it was.
  if (info.FindProperty("Name")) return;
  info.Prop<B>("Name", [](B& b, P v) { b.Name = wg::AsString(v, "Name"); })
      .Prop<B>("Hint", [](B& b, P v) { b.Hint = wg::AsString(v, "Hint"); })
      .Prop<B>("Enabled", [](B& b, P v) { b.Enabled = wg::AsBoolean(v, "Enabled"); })
      .Prop<B>("Visible", [](B& b, P v) { b.Visible = wg::AsBoolean(v, "Visible"); })
      .Prop<B>("UseSkinData", [](B& b, P v) { b.UseSkinData = wg::AsBoolean(v, "UseSkinData"); });
}

}  // namespace

// The classes and services the provider uses are registered before the provider itself: skin
// controls, skin data and title buttons first, then the hooks, the frame maker and the three
// animation and border features.
void RegisterSkinFrameClasses() {
  RegisterSkinControlClasses();
  RegisterSkinDataClasses();
  RegisterTitleButtonClass();
  // The skin manager's window hook gives forms without a frame one of these.
  RegisterProcessHooks();
  // Forms that the hooks give a frame get their provider through AttachFrameProvider, which
  // returns the form's existing provider when the form answers SKC_GET_PROVIDER, and makes a new
  // one only otherwise.
  SetFrameProviderMaker([](wg::TCustomForm& form) { AttachFrameProvider(form); });
  RegisterFormAnimations();
  RegisterExtendedBorders();
  RegisterMinimizeAnimation();
  auto& info = wg::RegisterClass("TsSkinProvider", "TComponent",
                                 [](wg::TComponent* owner) { return wg::Make<TsSkinProvider>(owner); });
  // Only the property list is guarded: the registration calls above run again each time this
  // function is called.
  if (info.FindProperty("SkinData.SkinSection")) return;  // registered already
  info.Prop<S>("SkinData.SkinSection",
               [](S& s, P v) { s.SkinData().SetSkinSection(wg::AsString(v, "SkinData.SkinSection")); })
      .Prop<S>("SkinData.SkinManager",
               [](S& s, P v) {
                 // The value names another component rather than holding it; the callback receives
                 // the component found under that name.
                 wg::ResolveReference(s, wg::AsIdentifier(v, "SkinData.SkinManager"), [&s](wg::TComponent* t) {
                   // dynamic_cast yields null when the named component is not a TsSkinManager, so
                   // a wrong name sets no manager rather than a wrong type.
                   s.SkinData().SetSkinManager(dynamic_cast<TsSkinManager*>(t));
                 });
               })
      .Prop<S>("SkinData.CustomColor",
               [](S& s, P v) { s.SkinData().SetCustomColor(wg::AsBoolean(v, "SkinData.CustomColor")); })
      .Prop<S>("SkinData.CustomFont",
               [](S& s, P v) { s.SkinData().SetCustomFont(wg::AsBoolean(v, "SkinData.CustomFont")); })
      .Prop<S>("AddedTitle.ShowMainCaption",
               [](S& s, P v) { s.AddedTitle().ShowMainCaption = wg::AsBoolean(v, "AddedTitle.ShowMainCaption"); })
      .Prop<S>("AddedTitle.Text", [](S& s, P v) { s.AddedTitle().Text = wg::AsString(v, "AddedTitle.Text"); })
      .Prop<S>("AddedTitle.Font.Charset",
               [](S& s, P v) { s.AddedTitle().Font.SetCharset(IntegerOf(v, "AddedTitle.Font.Charset")); })
      .Prop<S>("AddedTitle.Font.Color",
               [](S& s, P v) { s.AddedTitle().Font.SetColor(wg::AsColor(v, "AddedTitle.Font.Color")); })
      .Prop<S>("AddedTitle.Font.Height",
               [](S& s, P v) { s.AddedTitle().Font.SetHeight(IntegerOf(v, "AddedTitle.Font.Height")); })
      .Prop<S>("AddedTitle.Font.Name",
               [](S& s, P v) { s.AddedTitle().Font.SetName(wg::AsString(v, "AddedTitle.Font.Name")); })
      .Prop<S>("AddedTitle.Font.Style",
               [](S& s, P v) { s.AddedTitle().Font.SetStyle(wg::AsFontStyle(v, "AddedTitle.Font.Style")); })
      .Prop<S>(
          "FormHeader.AdditionalHeight",
          [](S& s, P v) { s.FormHeader().AdditionalHeight = std::max(0, IntegerOf(v, "FormHeader.AdditionalHeight")); })
      .Prop<S>("TitleButtons", [](S& s, P v) { wg::ReadCollection(s.TitleButtons(), v, "TitleButtons"); })
      .Prop<S>("TitleIcon.Width", [](S& s, P v) { s.TitleIcon().Width = std::max(0, IntegerOf(v, "TitleIcon.Width")); })
      .Prop<S>("TitleIcon.Height",
               [](S& s, P v) { s.TitleIcon().Height = std::max(0, IntegerOf(v, "TitleIcon.Height")); })
      .Prop<S>("TitleIcon.Visible", [](S& s, P v) { s.TitleIcon().Visible = wg::AsBoolean(v, "TitleIcon.Visible"); })
      .Prop<S>("CaptionAlignment", [](S& s, P v) { s.SetCaptionAlignment(wg::AsAlignment(v, "CaptionAlignment")); })
      .Prop<S>("ShowAppIcon", [](S& s, P v) { s.SetShowAppIcon(wg::AsBoolean(v, "ShowAppIcon")); })
      .Prop<S>("UseGlobalColor", [](S& s, P v) { s.SetUseGlobalColor(wg::AsBoolean(v, "UseGlobalColor")); })
      .Prop<S>("DrawNonClientArea", [](S& s, P v) { s.SetDrawNonClientArea(wg::AsBoolean(v, "DrawNonClientArea")); })
      .Prop<S>("DrawClientArea", [](S& s, P v) { s.SetDrawClientArea(wg::AsBoolean(v, "DrawClientArea")); })
      .Prop<S>("TitleSkin", [](S& s, P v) { s.SetTitleSkin(wg::AsString(v, "TitleSkin")); })
      .Prop<S>("AllowAnimation", [](S& s, P v) { s.AllowAnimation = wg::AsBoolean(v, "AllowAnimation"); })
      .Prop<S>("AllowExtBorders", [](S& s, P v) { s.AllowExtBorders = wg::AsBoolean(v, "AllowExtBorders"); })
      .Prop<S>("AllowBlendOnMoving", [](S& s, P v) { s.AllowBlendOnMoving = wg::AsBoolean(v, "AllowBlendOnMoving"); })
      .Prop<S>("AllowSkin3rdParty", [](S& s, P v) { s.AllowSkin3rdParty = wg::AsBoolean(v, "AllowSkin3rdParty"); });
  // Adds one property per third-party list, each named "ThirdParty." followed by that list's entry
  // in ThirdPartyList::kNames.
  for (int i = 0; i < ThirdPartyList::kCount; ++i) {
    const std::string name = std::string("ThirdParty.") + ThirdPartyList::kNames[i];
    // The index and the name are captured by value: the loop variable and the string end with each
    // pass, while the setter is kept for later reads.
    info.Prop<S>(name, [i, name](S& s, P v) { s.ThirdParty().lists[i] = wg::AsString(v, name); });
  }
}

}  // namespace skin
