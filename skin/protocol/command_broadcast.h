#pragma once
// Sending SKM_COMMAND to one window or control, and the three broadcasts: down a control tree, to a window's
// direct children, and to every form of the application.
#include "platform/messages.h"
#include "skin/protocol/skin_command.h"
#include "widget/controls.h"
#include "widget/messages.h"

namespace skin {

// One synchronous send of SKM_COMMAND with the sub-command in the high word; answers the receiver's result, 0 for
// a window that does not know the message or no window at all.
pf::LResult SendSkinCommand(pf::Hwnd window, SkinCommand command, pf::LParam lParam = 0);

// A windowed control gets a platform send, but nothing (0) while it is being destroyed or before it has a window:
// asking never makes one. A non-windowed control gets the message straight through its message path, unless it
// is being destroyed.
pf::LResult SendSkinCommandToControl(wg::TControl* control, SkinCommand command, pf::LParam lParam = 0);

// True exactly when the window answers 1. A window is skinned when it answers SKC_IS_SKINNED so.
bool AskSkinCommand(pf::Hwnd window, SkinCommand command);
bool IsSkinnedWindow(pf::Hwnd window);

// Walks the children of control in index order, re-reading their count at every step:
//  - a child being destroyed ends the whole walk, nested levels included;
//  - a windowed child without a window gets the message directly (no window is made);
//  - a windowed child whose window is skinned gets a platform send and passes the message on itself;
//  - any other windowed child does not get the message, but the walk goes on into its children;
//  - a non-windowed child gets the message directly.
// A receiver may free controls meanwhile, the walked control included: the walk then ends where it has lost its
// way, and never touches a freed control.
void BroadcastToControls(wg::TWinControl* control, const wg::TMessage& message);

// Sends the message to every window whose parent is window, front of the z-order first. A child that goes or
// moves to another parent meanwhile is left out.
void BroadcastToChildWindows(pf::Hwnd window, const wg::TMessage& message);

// The application-wide broadcast, in three steps:
//  1. the application's forms, last to first, except MDI children, forms being destroyed or still loading, and
//     forms that are skinned or listed in SkinnedFormList (those come in step 2): each gets the message, then its
//     controls are walked (BroadcastToControls), then an MDI parent's client window gets it;
//  2. the forms of SkinnedFormList in list order that are not being destroyed, the same way;
//  3. the visible windows of the hooked-dialog list.
// Each form is reached once. A form without a window gets the message directly, like a control without one.
void BroadcastToForms(const wg::TMessage& message);

}  // namespace skin
