// The frame callback of a preloaded source: the grab effect of the source's graph hands it each
// grabbed frame, and it passes the frame to camera sharing under the source's sharing id. It is
// called on the graph's own threads and never waits for the sharing service.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_object.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

class CZorvicPreloadedSourceId : public ComObject<IJXVideoGrabCB> {
public:
    // `dialog` is not counted: it outlives its preloaded sources' graphs.
    CZorvicPreloadedSourceId(const CString& sharingId, CHaldorDlg* dialog)
        : m_sharingId(sharingId), m_dialog(dialog) {}

    // A frame becomes a camera sharing frame message carrying the width and height. 0, also
    // when there are no bytes or no memory for the message (nothing is sent then).
    HRESULT OnFrame(LONGLONG sampleTime, ULONG width, ULONG height, const BYTE* bytes,
                    LONG byteCount) override;

private:
    const CString m_sharingId;
    CHaldorDlg* const m_dialog;
};
