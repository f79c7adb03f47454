// "recstat", read at level 10 or more: the status of every output with a writer graph, in the
// outputs' order, as "<stat>" holding one "<channel name=...>" per output with the writer's
// counters in a "stat" element, the writer's own status document and the channel's extra
// configuration. Built through the XML layer, so no output's name or writer text can change
// the document's shape: a text that is no XML document goes in as text.
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsOutputStatusKey(PropertyKey key);
std::span<const KeyRow> OutputStatusKeyRows();
HRESULT DispatchOutputStatusKey(CHaldorDlg& dialog, PropertyCall& call);
