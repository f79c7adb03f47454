#include "sources/video_sync.h"

#include <algorithm>

#include "platform/base/guid_text.h"
#include "platform/text/bstr.h"
#include "sources/video_source.h"

namespace video_sync {

// A member's graph, or none for an unloaded member, which every group operation skips.
IJXMediaGraph* GraphOf(CVideoSource* member) {
    return member != nullptr ? member->graphObject.Get() : nullptr;
}

bool GraphRuns(IJXMediaGraph& graph) {
    BSTR state = nullptr;
    const bool running = SUCCEEDED(graph.GetText(u"state\\state", &state)) && state != nullptr &&
                         std::u16string_view(state) == u"running";
    SysFreeString(state);
    return running;
}

// The graph's position after it refreshed its statistics; 0 when it cannot tell.
INT64 RefreshedGraphTime(IJXMediaGraph& graph) {
    LONGLONG time = 0;
    graph.SetInt(u"stats\\update", 1);
    return SUCCEEDED(graph.GetInt64(u"stats\\graphtime", &time)) ? time : 0;
}

}  // namespace video_sync

CVideoSync::CVideoSync() {
    if (FAILED(UuidCreate(&m_id))) {
        m_id = GUID_NULL;
    }
}

HRESULT CVideoSync::Add(CVideoSource* source) {
    const bool hadMembers = !m_members.empty();
    INT64 time = 0;
    bool wasRunning = false;
    if (hadMembers) {
        time = GetGraphTime();
        wasRunning = IsRunning();
        m_restartPending = 1;
    }
    m_members.push_back(source);
    if (!hadMembers) {
        wasRunning = IsRunning();
        if (!wasRunning) {
            m_restartPending = 1;
        }
    }
    PauseAll();
    if (hadMembers) {
        const bool runs = IsRunning();
        PauseAll();
        PutGraphTime(time);
        if (runs) {
            RunAll();
        }
    }
    if (wasRunning) {
        RunAll();
    }
    return S_OK;
}

HRESULT CVideoSync::Remove(CVideoSource* source) {
    std::erase(m_members, source);
    return S_OK;
}

void CVideoSync::GetFirstSourceName(CString& name) const {
    name = m_members.empty() || m_members.front() == nullptr ? CString() : m_members.front()->name;
}

bool CVideoSync::IsRunning() const {
    return std::any_of(m_members.begin(), m_members.end(), [](CVideoSource* member) {
        IJXMediaGraph* graph = video_sync::GraphOf(member);
        return graph != nullptr && video_sync::GraphRuns(*graph);
    });
}

HRESULT CVideoSync::PauseAll() {
    for (CVideoSource* member : m_members) {
        if (IJXMediaGraph* graph = video_sync::GraphOf(member)) {
            graph->SetText(u"state\\state", u"paused");
        }
    }
    return S_OK;
}

INT64 CVideoSync::GetGraphTime() {
    INT64 latest = 0;
    for (CVideoSource* member : m_members) {
        if (IJXMediaGraph* graph = video_sync::GraphOf(member)) {
            latest = std::max(latest, video_sync::RefreshedGraphTime(*graph));
        }
    }
    return latest;
}

HRESULT CVideoSync::PutGraphTime(INT64 time) {
    // A copy: a redraw may reach code that changes the group.
    const std::vector<CVideoSource*> members = m_members;
    for (CVideoSource* member : members) {
        if (IJXMediaGraph* graph = video_sync::GraphOf(member)) {
            member->RequestRedraw();
            graph->SetInt64(u"stats\\graphtime", time);
        }
    }
    return S_OK;
}

HRESULT CVideoSync::Seek(INT64 time) {
    const bool wasRunning = IsRunning();
    PauseAll();
    const HRESULT hr = PutGraphTime(time);
    if (wasRunning) {
        RunAll();
    }
    return hr;
}

INT CVideoSync::RunAll(std::optional<INT64> start) {
    if (m_members.empty() || IsRunning()) {
        return 1;
    }
    if (m_restartPending != 0) {
        m_restartPending = 0;
        PauseAll();
        const INT64 time = GetGraphTime();
        for (CVideoSource* member : m_members) {
            if (IJXMediaGraph* graph = video_sync::GraphOf(member)) {
                graph->SetText(u"state\\state", u"stopped");
            }
        }
        PutGraphTime(time);
    }
    const std::vector<CVideoSource*> members = m_members;
    for (CVideoSource* member : members) {
        IJXMediaGraph* graph = video_sync::GraphOf(member);
        if (graph == nullptr) {
            continue;
        }
        member->RequestRedraw();
        member->lastGraphTime = video_sync::RefreshedGraphTime(*graph);
        if (member->InPoint > member->lastGraphTime) {
            member->lastGraphTime = member->InPoint;
            graph->SetInt64(u"stats\\graphtime", member->InPoint);
        }
        if (start) {
            graph->SetInt64(u"state\\run", *start);
            continue;
        }
        graph->SetText(u"state\\state", u"running");
        LONGLONG runStart = 0;
        if (SUCCEEDED(graph->GetInt64(u"state\\run", &runStart)) && runStart > 0) {
            start = runStart;
        }
    }
    return 0;
}

HRESULT CVideoSync::PutComplete(INT value) {
    for (CVideoSource* member : m_members) {
        if (IJXMediaGraph* graph = video_sync::GraphOf(member)) {
            graph->SetInt(u"state\\complete", value);
        }
    }
    return S_OK;
}

INT64 CVideoSync::GetDuration() const {
    INT64 longest = 0;
    for (CVideoSource* member : m_members) {
        LONGLONG duration = 0;
        IJXMediaGraph* graph = video_sync::GraphOf(member);
        if (graph != nullptr && SUCCEEDED(graph->GetDuration(&duration))) {
            longest = std::max<INT64>(longest, duration);
        }
    }
    return longest;
}
