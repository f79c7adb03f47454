#include "devices/preloaded_source_isolate.h"

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

CZorvicPreloadedSourceIsolate::~CZorvicPreloadedSourceIsolate() {
    m_graph.Reset();
    if (m_stopEvent != nullptr) {
        SetEvent(m_stopEvent);
    }
    if (m_process != nullptr) {
        WaitForSingleObject(m_process, INFINITE);
        CloseHandle(m_process);
    }
    if (m_stopEvent != nullptr) {
        CloseHandle(m_stopEvent);
    }
}
