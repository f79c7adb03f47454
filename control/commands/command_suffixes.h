// The suffixes some commands take after their name and a ':': the view they work on and, for
// the item-adding commands, the new item's id.
#pragma once

#include "control/commands/command_call.h"
#include "control/commands/command_table.h"
#include "platform/base/hresult.h"

// Reads the suffix of `call.command` by `rule` into `call`:
// - kViewAndItem: the command text split at every ':'; a second piece is a decimal view index
//   whose current scene becomes the target, a third piece a braced GUID that becomes the new
//   item's id;
// - kView, kViewOrFirst: the text after the first ':' is a decimal view index; kViewOrFirst
//   names view 0 when there is no ':'.
// A view index outside the dialog's views gives E_INVALIDARG, a GUID that does not parse the
// parser's HRESULT.
HRESULT ReadCommandSuffix(SuffixRule rule, CommandCall& call);
