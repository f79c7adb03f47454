// One call through the command dispatcher, as the command bodies see it: the command, its
// argument and the working state that the call's modifiers and suffixes filled. It lives for one
// call; nothing of it survives.
#pragma once

#include <cstddef>
#include <string_view>

#include "control/commands/item_add_options.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "scenes/scene_config.h"
#include "scenes/scene_ref.h"

class CHaldorDlg;
class CHaldorView;
class CPropsDlg;

struct CommandCall {
    // The initial working state: no target view or scene, default placement announced under
    // `name` as received.
    CommandCall(CHaldorDlg& dialog, const WCHAR* name, const WCHAR* argument, UINT level);

    CHaldorDlg& dialog;
    UINT level;
    // Lower-cased, leading modifiers removed; a suffix after the name stays ("addfile:1").
    CString command;
    // The name of the command table that `command` matched ("addfile" for "addfile:1").
    std::u16string_view name;
    // The caller's text in the caller's case; empty when absent.
    CString argument;
    // Some commands tell an absent argument from an empty one.
    bool hasArgument;

    INT targetView = -1;  // the "v:" modifier's view; -1 when none
    INT suffixView = -1;  // the view a command's suffix names; -1 when none
    SceneRef targetSceneRef;
    ComPtr<CVideoPlaceConfig> targetScene;  // counted; none when the reference names none
    CString transition;                     // the "tr:" modifier's text
    ItemAddOptions placement;

    // View `index` of the dialog; null when there is none.
    CHaldorView* View(LONG index) const;
    // The view a command works on: the suffix's view when given, else the target view, else 0.
    INT ChosenViewIndex() const;
    // That view; null when the dialog has no such view.
    CHaldorView* ChosenView() const;
    // The chosen view's scene panel; null when there is no such view.
    CPropsDlg* ChosenPanel() const;
    // Commands that may run without a named scene take the chosen view's: when the target scene
    // reference is kNone or there is no target scene, both become the chosen view's current ones
    // (nothing changes when that view does not exist).
    void ApplyDefaultTargetScene();

    // The target scene reference and scene become view `index`'s current ones; E_INVALIDARG,
    // changing nothing, when the dialog has no such view.
    HRESULT TargetSceneOfView(LONG index);
    // After a command changed the items of a scene: the presentation is saved, whatever the
    // change answered, and `changed` is the answer.
    HRESULT SaveSceneConfigAfter(HRESULT changed);

    // The argument as one item number (0 or more, decimal, nothing around it); E_INVALIDARG for
    // any other text.
    HRESULT ArgumentAsItemNumber(std::size_t& number) const;

    // The new item's id from a braced GUID text; a text that is no GUID gives the parser's
    // HRESULT and changes nothing.
    HRESULT SetItemId(std::u16string_view text);
};

// What an add command answers when it would ask the user through `prompt` ("device menu") but
// nobody answers prompts (platform/ui/prompts.h): not supported, and what to give instead.
HRESULT NobodyAnswersPrompt(std::u16string_view prompt, std::u16string_view instead);
