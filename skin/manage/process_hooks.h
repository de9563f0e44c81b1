#pragma once
// The default skin manager's reach into windows the program did not build as skinned: the window hook that gives a
// form without a frame provider one when it is first activated, and the redirection of the platform's system
// colours to the skin's palette (used only when the manager's ChangeSysColors option is set).
#include <functional>
#include <optional>

#include "platform/color.h"
#include "skin/data/section_data.h"
#include "widget/forms.h"

namespace skin {

class TsSkinManager;

// Makes a frame provider for a form at run time. The window frame registers it; without it the hook gives no form
// a frame.
using FrameProviderMaker = std::function<void(wg::TCustomForm& form)>;
void SetFrameProviderMaker(FrameProviderMaker maker);

// Puts the hooks' work into the skin manager's seams (InstallHook, UnInstallHook, ChangeSysColors). Safe to call
// more than once.
void RegisterProcessHooks();

// The window hook is in place.
bool WindowHookInstalled();
// How many forms the hook gave a frame provider so far, in this run.
int FormsGivenAFrame();

// What the skin answers for the platform's system colours, from its palette: nullopt leaves the platform's own.
std::optional<pf::Color> SkinSysColor(const TacPalette& palette, int index);
// The brush colours: the same as the colours for the window, window text, highlight and highlight text.
std::optional<pf::Color> SkinSysBrushColor(const TacPalette& palette, int index);
// A pen's colour, as the caller asked for it, turned into the skin's.
pf::Color SkinPenColor(const TacPalette& palette, pf::Color color);
// The platform's system colours follow the default manager's skin, or are the platform's own again.
void SetSysColorRedirection(bool on);
bool SysColorsRedirected();

}  // namespace skin
