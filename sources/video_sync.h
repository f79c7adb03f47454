// A playback synchronisation group: media sources that pause, seek and run together on one graph
// time. Every source belongs to exactly one group, its own private one unless it joined another
// (CVideoSource::AttachSync). The members are not counted: a source leaves its group before it
// goes. Members without a graph (unloaded sources) are skipped by every operation. UI thread
// only; the member list has no lock.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/text/cstring.h"

class CVideoSource;

class CVideoSync : public ComObject<IUnknown> {
public:
    // No members and a new id; an id that cannot be made stays all zero.
    CVideoSync();

    REFGUID GetId() const { return m_id; }

    // Joins `source`: the members (the new one included) pause and take the group's position,
    // then the group runs again when it ran (or, for a first member, when that member ran).
    // S_OK.
    HRESULT Add(CVideoSource* source);
    // Removes every occurrence of `source`; nothing else changes. S_OK.
    HRESULT Remove(CVideoSource* source);
    INT GetCount() const { return static_cast<INT>(m_members.size()); }
    // The first member's display name; empty for an empty group.
    void GetFirstSourceName(CString& name) const;

    // Whether any member's graph reads "running"; a failed read counts as stopped.
    bool IsRunning() const;
    HRESULT PauseAll();
    // The largest position of the members after refreshing their statistics; 0 for none.
    INT64 GetGraphTime();
    // Every member redraws and moves to `time`. S_OK.
    HRESULT PutGraphTime(INT64 time);
    // Pauses, moves to `time` and runs again when the group ran. PutGraphTime's result.
    HRESULT Seek(INT64 time);
    // Starts the members, the first ones' start time handed to the later ones (`start` when the
    // caller knows it). A group whose members may stand apart (restart pending) is stopped and
    // aligned on its position first; a member whose in-point lies ahead starts there. 1 when
    // the group is empty or runs already, else 0.
    INT RunAll(std::optional<INT64> start = std::nullopt);
    // "state\complete" = `value` on every member. S_OK.
    HRESULT PutComplete(INT value);
    // The longest duration the members' graphs report; 0 for none.
    INT64 GetDuration() const;

    bool IsRestartPending() const { return m_restartPending != 0; }

private:
    GUID m_id = GUID_NULL;
    std::vector<CVideoSource*> m_members;  // in join order
    // The members may stand at different positions: the next RunAll aligns them first.
    INT m_restartPending = 0;
};
