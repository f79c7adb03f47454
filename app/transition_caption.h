// The caption the dialog shows for the current transition: in the views' scene panels and beside
// the transitions menu.
#pragma once

#include "app/settings.h"
#include "platform/text/cstring.h"
#include "records/effect_lists.h"

// For a "stinger:" or "luma:" transition, the file name without folder, suffix after '*' and
// extension, '_' read as blanks; for an effect of `transitions`, "<name>: <time>ms"; else "None".
// The settings' transition caption, when set, wins.
CString TransitionCaption(const CSettings& settings, const CJXEffectTransitionList& transitions);
