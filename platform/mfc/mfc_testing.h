// Test hooks of MFC-lite: a scripted dialog runner and read-back of what dialogs and controls
// show. Owner-draw calls and colour requests of the controls are recorded by
// platform/controls/controls_testing.h, whose readers are available here too.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/controls/controls_testing.h"

class CDialog;

namespace haldor::mfc::testing {

using haldor::controls::testing::TakeColourRequests;
using haldor::controls::testing::TakeOwnerDrawCalls;

// A step of a scripted user: steps run in order on the calling thread, one each time a modal
// loop of that thread has nothing left to do, with the dialog whose loop it is. A step that
// ends no loop is followed by the next one as soon as its messages are handled.
using ModalStep = std::function<void(CDialog& dialog)>;
void ScriptModalStep(ModalStep step);
// Steps not yet run; ClearModalSteps drops them.
std::size_t PendingModalSteps();
void ClearModalSteps();

// What a user does to a dialog's controls, through the controls' own messages so the dialog
// hears the notifications a user's action would cause. False when the dialog has no control
// with that id.
// Clicks a button (BM_CLICK): auto check boxes and radio buttons change and BN_CLICKED goes to
// the dialog.
bool PressButton(HWND dialog, int id);
// Replaces a control's text as typing would (WM_SETTEXT, then EN_CHANGE for an edit).
bool TypeText(HWND dialog, int id, const std::u16string& text);
// Sets a check box or radio button without a click (BM_SETCHECK).
bool SetCheck(HWND dialog, int id, LRESULT check);

// What the controls show.
std::u16string ControlText(HWND dialog, int id);
LRESULT CheckState(HWND dialog, int id);

// The colour a brush paints, read by filling one pixel with it; CLR_INVALID for a brush that
// paints nothing (the null brush, a stale handle). Colour requests record brushes; this turns
// them into colours.
COLORREF BrushColour(HBRUSH brush);

// Drops files on `target` as the shell would: the drop goes to `target` or its nearest
// ancestor that accepts files, as a posted WM_DROPFILES. False when none accepts files.
bool DropFiles(HWND target, std::vector<std::u16string> paths, POINT clientPoint = {});

}  // namespace haldor::mfc::testing
