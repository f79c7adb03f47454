#include "devices/preloaded_source_isolate.h"

#include <vector>

#include "devices/capture_process_names.h"
#include "platform/base/guid_text.h"
#include "platform/base/hresult.h"
#include "platform/com/running_object_table.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/module/process_start.h"

CZorvicPreloadedSourceIsolate::~CZorvicPreloadedSourceIsolate() {
    m_graph.Reset();
    if (m_stopEvent != nullptr) {
        SetEvent(m_stopEvent);
    }
    if (m_process != nullptr) {
        // A process that does not listen must not hold the releasing thread (the UI thread)
        // for good.
        if (WaitForSingleObject(m_process, kCaptureProcessEndLimitMs) != WAIT_OBJECT_0 &&
            TerminateProcess(m_process, 1)) {
            WaitForSingleObject(m_process, kCaptureProcessEndLimitMs);
        }
        CloseHandle(m_process);
    }
    if (m_stopEvent != nullptr) {
        CloseHandle(m_stopEvent);
    }
}

HRESULT CZorvicPreloadedSourceIsolate::Start(const CString& program, const CString& deviceText) {
    GUID guid{};
    HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr)) {
        return hr;
    }
    WCHAR idText[40] = {};
    StringFromGUID2(guid, idText, 40);
    const CString id(idText);
    const HANDLE stopEvent =
        CreateEventW(nullptr, TRUE, FALSE, CaptureProcessStopEventName(id).GetString());
    if (stopEvent == nullptr) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    const HANDLE startEvent =
        CreateEventW(nullptr, TRUE, FALSE, CaptureProcessStartEventName(id).GetString());
    if (startEvent == nullptr) {
        const DWORD error = GetLastError();
        CloseHandle(stopEvent);
        return HRESULT_FROM_WIN32(error);
    }
    // The device text is stored in the presentation and may hold any mark: it goes to the
    // process as an argument of its own, never inside a command line. The process finds the two
    // events at descriptors 3 (start) and 4 (stop).
    const HANDLE events[] = {startEvent, stopEvent};
    const HANDLE process = StartChildProcess({program, deviceText, id}, events);
    if (process == nullptr) {
        const DWORD error = GetLastError();
        CloseHandle(startEvent);
        CloseHandle(stopEvent);
        return HRESULT_FROM_WIN32(error);
    }
    const HANDLE ready[] = {startEvent, process};
    WaitForMultipleObjects(2, ready, FALSE, kCaptureProcessStartLimitMs);
    CloseHandle(startEvent);

    m_id = id;
    m_process = process;
    m_stopEvent = stopEvent;
    m_graph.Reset();
    FindRunningGraph(CaptureProcessGraphName(id).GetString(), m_graph.GetAddressOf());
    return S_OK;
}

HRESULT FindRunningGraph(const WCHAR* name, IUnknown** graph) {
    if (name == nullptr || graph == nullptr) {
        return E_POINTER;
    }
    *graph = nullptr;
    const HRESULT hr = GetRunningObject(u"!" + std::u16string(name), graph);
    return hr == MK_E_UNAVAILABLE ? E_UNEXPECTED : hr;
}
