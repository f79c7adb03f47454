// The `configure` texts of the dialog's live audio graphs: the input mix graph, which mixes every
// input device through one loopback-mix filter each and runs the voice processing on the first,
// and the track graph, which carries one device as a recording track of its own. Both start
// from the audio graph control text and capture with the microphone's latency and format.
#pragma once

#include "app/settings.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/ui_messages.h"

// The input mix graph's text for `mixSlotCount` loopback-mix filters: the source opens no
// capture device of its own ("empty"), so all sound enters through those filters.
HRESULT InputMixGraphText(const CSettings& settings, LONG mixSlotCount, CString& text);
// The text of a track graph and of the application track graph; its graph raises no events.
HRESULT TrackGraphText(const CSettings& settings, CString& text);
// The monitor graph's text: the mixed sound, from the graph-splitter source, played on the
// render device that the monitor output text describes. E_INVALIDARG when that text is not a
// well-formed run of XML content, so it cannot reshape the configuration around it.
HRESULT MonitorGraphText(const CSettings& settings, CString& text);
// The virtual-microphone graph's text: the mixed sound handed to the virtual camera's channel
// (a "JXForkProc" file target); its events, disabled, would go to `window`.
CString VirtualMicrophoneGraphText(const CSettings& settings, HWND window);
