// Commands in chat messages: "Haldor ChangePreset <scene name>" switches the program view to the
// listed scene of that name.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// The text is split at every blank into words (two blanks make an empty word). The first word
// must be the product word "Haldor"; a second word in brackets ("[3]") is skipped; the next must
// be "ChangePreset", and the words after it, joined by one blank each, name the scene. The first
// listed scene of exactly that name becomes view 0's scene through its scene panel, as a click
// that asks for no transition would. S_OK when switched; S_FALSE for a text that is no command of
// this program or lacks its scene name; E_INVALIDARG for another command or a name no scene has;
// E_UNEXPECTED when the dialog has no view 0 with a scene panel.
HRESULT ParseSkypeChatCommand(CHaldorDlg& dialog, const CString& text);
