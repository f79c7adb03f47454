// What the source property road asks of a part of the program still to come: the crossbar
// routing one vendor's cards need after their property dialog closed. Each caller keeps its one
// call and only this file changes as that part lands.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;
struct IJXMediaGraph;

// The crossbar routing a capture card of one vendor needs again after its property dialog
// closed; the device code that knows the card does not exist yet, so nothing is routed (S_OK).
HRESULT ApplyAverMediaCrossbar(IJXMediaGraph* graph);
