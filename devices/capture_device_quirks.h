// Device-specific handling of capture cards, each matched by a device id or a filter name and
// doing nothing on other devices: the audio crossbar route of one card, the capture setting of
// cards that take one, the search for the crossbar input that carries a picture, and the two
// checks the dialog's device timer runs (the input size and the signal code). A quirk that does
// not match or fails never stops a graph.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"

// {0218F181-0635-466A-BFBB-44B844760DA6}: the vendor property set of capture filters that
// report their input's signal code (and are reset through its property 12).
inline constexpr GUID kCaptureSignalPropertySet{
    0x0218F181, 0x0635, 0x466A, {0xBF, 0xBB, 0x44, 0xB8, 0x44, 0x76, 0x0D, 0xA6}};

// The capture card whose audio comes over S/PDIF: routes its audio decoder output to the first
// S/PDIF input. S_OK when routed, 1 when the output already has a route, E_NOINTERFACE without
// such pins, E_FAIL for other devices, E_POINTER without crossbar.
HRESULT RouteSpdifAudioCrossbar(const CString& device, IAMCrossbar* crossbar);

// Writes the camera record's capture setting (0 counts as 16, kept in the record for the run)
// into the settings block of a card whose filter takes it. 1 when the filter does not take it,
// S_OK when written, E_ACCESSDENIED for a device text with a third ':' piece, E_NOINTERFACE
// without the settings interface, HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for a block too short
// to hold the setting, or the device's failure.
HRESULT ApplyCaptureCardSetting(IBaseFilter* filter, const CString& device,
                                CVideoPlaceGlobalCam& camera);
// The capture setting the card's settings block holds now, in *value.
HRESULT ReadCaptureCardSetting(IUnknown* filter, LONG* value);

// Finds the crossbar input that carries a locked picture. 0 when one is locked (or already was),
// 1 when none is (the routes are then restored) or the device is one that must not be
// re-routed; a failure of the decoder or crossbar otherwise; E_POINTER without graph.
HRESULT DetectCrossbarSignal(IJXMediaGraph* graph);

// What the program outputs, against which a card reports its input.
struct CaptureOutputFormat {
    LONG width = 0;
    LONG height = 0;
    LONGLONG frameTime = 0;  // 100 ns units
};
// Asks the card for the size of its input. 1 when it is the current size, 0 when it changed (the
// record then holds the new size), a failure otherwise.
INT CheckCaptureInputSize(CVideoPlaceGlobalCam& camera, IKsPropertySet* properties, LONG width,
                          LONG height, const CaptureOutputFormat& output);
// Polls the signal code of the decoder's component or serial-digital input. The first poll only
// records it (1); a later different non-zero code gives 0; otherwise 1. E_FAIL when the decoder
// is routed from another kind of input, or another failure.
INT PollCaptureSignalProperty(CVideoPlaceGlobalCam& camera, IAMCrossbar* crossbar,
                              IKsPropertySet* properties);
