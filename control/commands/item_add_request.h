// What the item-creating commands hand to the item code: the call's placement options in the
// item code's own terms.
#pragma once

#include "control/commands/item_add_options.h"
#include "items/item_creation.h"

struct CommandCall;

// The request that places, names and announces a new item as `options` ask.
ItemAddRequest ItemAddRequestOf(const ItemAddOptions& options);
// The same for the call's placement; below full trust the new item may show only a file of
// this machine that the user chose in a picker (CHaldorDlg::m_userFileChoices), so a page cannot
// make the program show, and then read back, a file it names itself.
ItemAddRequest ItemAddRequestOf(const CommandCall& call);
// That rule alone: empty at full trust.
std::function<bool(const CString&)> UserChosenFilesOnly(const CommandCall& call);
