// What a capture device's graph configuration learns of the device from its moniker and its
// filters: the capture card it is (cards whose transport stream the platform's decoders decode),
// the card-specific marks, and the smart-camera mode its source asks for and the system offers.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

struct CaptureCardPlan {
    // One of the recognised cards, or empty.
    CString cardName;
    // The card's stream is forced through its stream path ("source\forcestream").
    bool forceStream = false;
    // Devices that get the stream-delay effect alone, a video time shift and no decoding.
    bool streamDelayOnly = false;
    // The card's own copy path is taken ("target\video\trydirect" 0).
    bool directCopy = false;
    // Graph flags this device drops for its document.
    DWORD droppedFlags = 0;
};

// Recognises the capture card of a capture-device source (kind 2) by its moniker, or, for the
// game capture card's own filter with kGraphFlagElgatoTransportStream, by asking that filter
// whether it can deliver a transport stream. Any other source gets the empty plan.
CaptureCardPlan RecognizeCaptureCard(const CVideoSourcePlace& settings, DWORD flags);

// Whether the platform has what decodes a card's transport stream: its MPEG-2 demultiplexer and
// its video and audio decoders, each made as a filter and let go at once.
bool CardDecodersAvailable();
// Marks the recognised card as lacking the decoders: it is then treated as unrecognised, and the
// game capture card no longer forces its stream.
void ForgetCardWithoutDecoders(CaptureCardPlan& plan);

// The smart-camera mode of a capture-device source: 1 the smart-camera effect (when its class
// can be made), 2 the depth camera's green-screen filter as the source (when it takes the
// device), 3 background removal; 0 for anything else and for every other kind.
int SmartCameraMode(const CVideoSourcePlace& settings);
