// What the sound device key asks of the sources' audio appliers before those are built. Each
// call forwards to the real operation once it exists. Until then each answers E_NOTIMPL and
// changes nothing.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

class CHaldorDlg;
class CVideoSource;
class CVideoSourcePlace;
struct IJXMediaGraph;

// A source in use renders its sound to the sound device now chosen.
HRESULT ApplySourceAudioRenderer(CVideoSource& source);
// The preloaded graph of an unused capture device renders its sound as `settings` and the
// dialog's settings say.
HRESULT BuildPreloadedAudioTarget(CHaldorDlg& dialog, const CVideoSourcePlace& settings,
                                  IJXMediaGraph& graph);
