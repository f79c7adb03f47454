// A capture device opened by the companion camera process instead of inside the host: the object
// holds that process for one preloaded device entry, and the process's graph object the host's
// device graph reads the frames through. Whoever starts the process fills the fields; the
// object's last release ends it.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CZorvicPreloadedSourceIsolate : public ComObject<IUnknown> {
public:
    CZorvicPreloadedSourceIsolate() = default;
    // Lets go of the graph object, asks the process to end through the stop event and waits for
    // it without a time limit, so that the device is free again once the object is gone.
    ~CZorvicPreloadedSourceIsolate() override;

    CString m_id;                  // names every object shared with the process
    HANDLE m_process = nullptr;    // owned
    HANDLE m_stopEvent = nullptr;  // owned; the process ends when it is set
    ComPtr<IUnknown> m_graph;      // the process's graph object, or none
};
