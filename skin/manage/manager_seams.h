#pragma once
// What the skin manager asks of the engine's higher parts: the window frame, the form animations and the process
// hooks. Those parts register their answers here when they are built into the program; a call that nobody answers
// yet does nothing, and the manager goes on as if it had been done.
#include <functional>

namespace skin {

class TsSkinManager;

struct ManagerSeams {
  // Skin-change animation: keep the look of the forms that have extended borders before a skin loads. Nobody
  // answers it yet: forms then change their look at once.
  std::function<void(TsSkinManager&)> PrepareSkinChangeAnimation;
  // Freeze the visible skinned forms on their old look while the new skin is applied (the window animations).
  std::function<void(TsSkinManager&)> FreezeForms;
  // Let the frozen forms show their new look, fading to it when `animate` (the window animations).
  std::function<void(TsSkinManager&, bool animate)> ReleaseForms;
  // The window-creation hook that gives forms without a frame its frame, and the dialog and menu handlers (the
  // process hooks).
  std::function<void(TsSkinManager&)> InstallHooks;
  std::function<void(TsSkinManager&)> UninstallHooks;
  // The default manager's watch on the application window (animations of the main form, skin previews).
  std::function<void(TsSkinManager&)> HookApplicationWindow;
  std::function<void(TsSkinManager&)> UnhookApplicationWindow;
  // The application window's minimize and restore commands: the main form minimized or restored with its
  // animation; they answer whether they did it. Answered by the window frame.
  std::function<bool(TsSkinManager&)> MinimizeMainForm;
  std::function<bool(TsSkinManager&)> RestoreMainForm;
  // The platform's system colours taken from the skin, or given back (the process hooks).
  std::function<void(TsSkinManager&, bool on)> SetSysColorRedirection;
  // The extended border's shadow templates and sizes made again for the current skin and setting (the window
  // frame answers it).
  std::function<void(TsSkinManager&)> RebuildShadowTemplates;
};

// The one set of seams of the program.
ManagerSeams& Seams();

}  // namespace skin
