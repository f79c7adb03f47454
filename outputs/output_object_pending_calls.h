// The engine objects of a running output that the automation object hands out by channel name.
// Outputs are built by a later part of the program, which will also keep each output's hardware
// encoder object; these answer from what an output entry holds today.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/unknown.h"

class CHaldorDlg;

// Each takes the output whose channel name is exactly `channel` from the running outputs, under
// the outputs lock, and hands out one of its objects with a reference: E_POINTER without a name
// or slot, E_INVALIDARG when no output has that name, E_UNEXPECTED when the output lacks the
// object's graph or encoder.
//
// The output's statistics object: the writer graph's "Effect:JXStreamCorrInfo" part, else its
// "FileWriter" part (that failure when neither exists).
HRESULT GetOutputStatsObject(CHaldorDlg& dialog, const WCHAR* channel, IUnknown** object);
// The output's writer graph.
HRESULT GetOutputGraphObject(CHaldorDlg& dialog, const WCHAR* channel, IUnknown** object);
// The output's hardware encoder object; no output keeps one yet, so a found output answers
// E_UNEXPECTED.
HRESULT GetOutputHwEncoderObject(CHaldorDlg& dialog, const WCHAR* channel, IUnknown** object);
