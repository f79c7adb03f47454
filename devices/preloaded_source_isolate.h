// A capture device opened by the companion camera process instead of inside the host: the object
// holds that process for one preloaded device entry, and the process's graph object the host's
// device graph reads the frames through. Start fills the fields; the object's last release ends
// the process.
//
// The process hands its frames to the host through the device's capture channel
// (platform/dshow/capture_channel.h), which the host's device graph reads by the channel's name.
// Objects do not cross processes here, so the process's graph is never in this process's running
// object table and the graph object stays empty; the channel alone carries the device.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CZorvicPreloadedSourceIsolate : public ComObject<IUnknown> {
public:
    CZorvicPreloadedSourceIsolate() = default;
    // Lets go of the graph object, asks the process to end through the stop event and waits for
    // it, ending it when it does not end within kCaptureProcessEndLimitMs, so that the device is
    // free again once the object is gone.
    ~CZorvicPreloadedSourceIsolate() override;

    // Starts `program` for the device `deviceText` (as the source stores it) under a new id, and
    // waits until the process says it is ready or ends, at most kCaptureProcessStartLimitMs; then
    // takes the graph the process registered, when there is one. A process that ends first
    // leaves the object without graph. The system error as an HRESULT when an event or the
    // process cannot be made (the object is then left as it was).
    HRESULT Start(const CString& program, const CString& deviceText);

    CString m_id;                  // names every object shared with the process
    HANDLE m_process = nullptr;    // owned
    HANDLE m_stopEvent = nullptr;  // owned; the process ends when it is set
    ComPtr<IUnknown> m_graph;      // the process's graph object, or none
};

// How long the host waits for the process to get ready, and for it to end once asked to.
inline constexpr DWORD kCaptureProcessStartLimitMs = 10000;
inline constexpr DWORD kCaptureProcessEndLimitMs = 5000;

// The object registered in the running object table under the item moniker `name` ("!" and the
// name as its display name). E_POINTER without name or output, E_UNEXPECTED when none matches.
HRESULT FindRunningGraph(const WCHAR* name, IUnknown** graph);
