/*
 * Each setter acts only when the value really changes. It then asks the manager to repaint or
 * re-frame every form, unless the manager is loading; the effects setters also hold back while an
 * update block is open. The third-party class lists exist in two forms: one text per kind, and
 * case-sensitive string lists. Two functions copy them between the forms in either direction.
 */
#include "skin/manage/skin_options.h"

#include "platform/system.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/command_broadcast.h"

namespace skin {

// RepaintForms(true) keeps each form's old look during the change; SetAllowOuterEffects passes
// false instead.
void TacSkinEffects::SetDiscoloredGlyphs(bool on) {
  if (on == discoloredGlyphs_) return;
  discoloredGlyphs_ = on;
  if (!manager_.IsLoading() && !manager_.NoAutoUpdate()) manager_.RepaintForms(true);
}

void TacSkinEffects::SetAllowOuterEffects(bool on) {
  if (on == allowOuterEffects_) return;
  allowOuterEffects_ = on;
  if (!manager_.IsLoading() && !manager_.NoAutoUpdate()) manager_.RepaintForms(false);
}

void TacOptions::SetChangeSysColors(bool on) {
  if (on == changeSysColors_) return;
  changeSysColors_ = on;
  // Only the default manager, outside design time and with the seam's hook set, switches
  // redirection; any other manager just keeps the flag.
  if (&manager_ == DefaultManager && !manager_.IsDesigning() && Seams().SetSysColorRedirection) {
    Seams().SetSysColorRedirection(manager_, on);
  }
}

// Every form hears SKC_FRAME_CHANGED; unlike the effects setters, an open update block does not
// hold this back.
void TacScrollBarsSupport::SetScrollSize(int size) {
  if (size == scrollSize_) return;
  scrollSize_ = size;
  if (!manager_.IsLoading()) {
    BroadcastToForms({SKM_COMMAND, SkinCommandWParam(SKC_FRAME_CHANGED), 0, 0});
  }
}

void TacScrollBarsSupport::SetButtonsSize(int size) {
  if (size == buttonsSize_) return;
  buttonsSize_ = size;
  if (!manager_.IsLoading()) manager_.RepaintForms(false);
}

int TacScrollBarsSupport::ScrollWidth() const {
  // Any negative size means the platform's width: 12 gives 12, the default -1 gives SM_CXVSCROLL.
  return scrollSize_ >= 0 ? scrollSize_ : pf::GetSystemMetrics(pf::SM_CXVSCROLL);
}

// The index of each name is the index into lists; index 1, "ThirdButtons", is the kind
// FillDefaults gives "TButton".
const std::array<const char*, ThirdPartyList::kCount> ThirdPartyList::kNames = {
    "ThirdEdits",     "ThirdButtons",    "ThirdBitBtns",      "ThirdCheckBoxes",    "ThirdComboBoxes",
    "ThirdGrids",     "ThirdGroupBoxes", "ThirdListViews",    "ThirdPanels",        "ThirdTreeViews",
    "ThirdWWEdits",   "ThirdGridEh",     "ThirdVirtualTrees", "ThirdPageControl",   "ThirdTabControl",
    "ThirdToolBar",   "ThirdStatusBar",  "ThirdSpeedButton",  "ThirdScrollControl", "ThirdUpDown",
    "ThirdScrollBar", "ThirdStaticText", "ThirdNativePaint"};

void ThirdPartyList::FillDefaults() {
  for (int i = 0; i < kCount; ++i) {
    // Only empty entries are filled, so a user's list stays as it is.
    if (lists[i].empty()) lists[i] = i == 1 ? "TButton" : " ";
  }
}

void MirrorThirdParty(const ThirdPartyList& texts, ThirdLists& lists) {
  for (int i = 0; i < ThirdPartyList::kCount; ++i) {
    // Set case-sensitive before the text goes in, so each line is kept as written.
    lists[i].SetCaseSensitive(true);
    lists[i].SetText(texts.lists[i]);
  }
}

void WriteBackThirdParty(const ThirdLists& lists, ThirdPartyList& texts) {
  for (int i = 0; i < ThirdPartyList::kCount; ++i) {
    std::string text;
    // Items are joined with CRLF and no trailing break: "A", "B" gives "A\r\nB"; an empty list
    // gives "".
    for (const std::string& line : lists[i].Items()) text += (text.empty() ? "" : "\r\n") + line;
    texts.lists[i] = text;
  }
}

}  // namespace skin
