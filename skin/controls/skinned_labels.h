#pragma once
// Labels that draw their text in the skin's colours: the headings, captions and result line of a form, and a web
// label that shows an address, takes its hover look and the hand pointer under the mouse and opens the address
// when pressed. They are painted by their parent and keep nothing of the skin between paints: a new skin shows
// as soon as the parent repaints. Without an active skin they draw like the widget layer's label.
#include <string>

#include "skin/manage/skin_manager.h"
#include "widget/stdctrls.h"

namespace skin {

class TsCustomLabel : public wg::TCustomLabel {
 public:
  explicit TsCustomLabel(wg::TComponent* owner);
  std::string ClassName() const override { return "TsCustomLabel"; }

  // The section whose background and text colour the label takes; empty for none.
  const std::string& SkinSection() const { return skinSection_; }
  void SetSkinSection(const std::string& section);
  // The manager whose skin the label follows; none means the default manager.
  TsSkinManager* SkinManager() const { return skinManager_; }
  void SetSkinManager(TsSkinManager* manager);
  // The manager in effect, own or default; may be null.
  TsSkinManager* Manager() const;
  // The label's manager has a skin loaded and announced.
  bool SkinActive() const;

  // What the text is drawn with.
  virtual const wg::TFont& CurrentFont() const { return Font(); }
  virtual wg::TColor CurrentFontColor();

  void Paint() override;
  void WndProc(wg::TMessage& message) override;
  void Notification(wg::TComponent* component, wg::TOperation operation) override;

 protected:
  void DoDrawText(pf::Rect& rect, unsigned flags) override;
  // The section of the label's text colours as the parent tells it, `offered` when it does not.
  int TextSection(int offered);
  // The colour of the parent's background: its skin's answer when it is skinned, else its own colour.
  pf::Color ParentColor() const;

 private:
  std::string skinSection_;
  TsSkinManager* skinManager_ = nullptr;
  int skinIndex_ = -1;  // the section resolved during one paint, -1 otherwise
};

class TsLabel : public TsCustomLabel {
 public:
  explicit TsLabel(wg::TComponent* owner);
  std::string ClassName() const override { return "TsLabel"; }
  // Off: the label keeps its font's colour even under a skin.
  bool UseSkinColor() const { return useSkinColor_; }
  void SetUseSkinColor(bool on);
  wg::TColor CurrentFontColor() override;

 private:
  bool useSkinColor_ = true;
};

// How the opened address's window is shown.
enum class TsWindowShowMode {
  soHide,
  soNormal,
  soShowMinimized,
  soMaximize,
  soShowNoActivate,
  soShow,
  soMinimize,
  soShowMinNoActive,
  soShowNA,
  soRestore,
  soDefault
};

class TsWebLabel : public TsLabel {
 public:
  explicit TsWebLabel(wg::TComponent* owner);
  std::string ClassName() const override { return "TsWebLabel"; }

  // The label's look while the mouse is over it; the font (Font) is its look otherwise.
  wg::TFont& HoverFont() { return hoverFont_; }
  const wg::TFont& HoverFont() const { return hoverFont_; }
  void SetHoverFont(const wg::TFont& font) { hoverFont_.Assign(font); }
  // The address opened when the label is pressed, passed on as written; empty for none.
  const std::string& URL() const { return url_; }
  void SetURL(const std::string& url) { url_ = url; }
  TsWindowShowMode ShowMode() const { return showMode_; }
  void SetShowMode(TsWindowShowMode mode) { showMode_ = mode; }
  bool MouseAbove() const { return mouseAbove_; }

  const wg::TFont& CurrentFont() const override;
  wg::TColor CurrentFontColor() override;
  void WndProc(wg::TMessage& message) override;

 private:
  void HoverChanged(bool above);

  wg::TFont hoverFont_;
  std::string url_;
  TsWindowShowMode showMode_ = TsWindowShowMode::soDefault;
  bool mouseAbove_ = false;
};

}  // namespace skin
