// "scrcap:" + option: the screen-capture options of the settings record, full trust only. Each
// write is saved with the settings; the method mask and the frame time and filter reach the
// running screen sources and the render engine. Another option gives E_NOTIMPL.
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsScreenCaptureKey(PropertyKey key);
std::span<const KeyRow> ScreenCaptureKeyRows();
HRESULT DispatchScreenCaptureKeys(CHaldorDlg& dialog, PropertyCall& call);
