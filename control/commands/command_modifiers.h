// The modifiers that may lead a command's name, each closed by '|' ("v:1|addfile"): they choose
// the target view or scene, the new item's placement and id, the item-added event text and the
// transition.
#pragma once

#include <string_view>

#include "control/commands/command_call.h"
#include "platform/base/hresult.h"

// Consumes the leading modifiers of `name` into `call`, in any order and any number (a later one
// replaces an earlier one), and leaves the rest of the name, not yet lower-cased, in
// `call.command`. Modifiers are matched in the caller's case: "V:1|" is no modifier. The first
// modifier whose value is refused ends the reading with its HRESULT. The work is linear in the
// name's length.
HRESULT ReadCommandModifiers(CommandCall& call, std::u16string_view name);
