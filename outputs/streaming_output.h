// The picture of an output: the composition its encoder takes frames from, shared by every output
// record that asks for the same layout. Made by CreateStreamingOutput; each output record that
// holds it counts itself in the share count. Its render-engine objects are built when the first
// record takes it.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CZorvicStreamingOutput : public ComObject<IUnknown> {
public:
    // Takes the id "workspace-resize-<new GUID>-<process-wide counter>". Without a GUID the
    // id's GUID part stays empty and the generator's failure goes to `*result`.
    explicit CZorvicStreamingOutput(HRESULT* result);

    const CString& Id() const { return m_id; }

    // Output records holding this composition.
    INT m_shareCount = 0;
    // The noise picture and the composition itself in the render engine; none until built.
    ComPtr<IUnknown> m_noiseBitmap;
    ComPtr<IUnknown> m_sceneObject;

private:
    CString m_id;
};

// Puts a new composition with one reference into `*slot`, in place of what the slot held (the
// protocol of app/member_factory.h): E_OUTOFMEMORY with the slot empty, or the failure of the
// GUID for its id with the composition stored.
HRESULT CreateStreamingOutput(CZorvicStreamingOutput** slot);
