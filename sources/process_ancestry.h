// Which process started which: whether one process descends from another, and which launcher
// of a list started a game. The process table is outside input (ids are reused, a parent may
// have ended), so every walk keeps the ids it has seen and ends on a cycle; each costs at most
// one step per listed process.
#pragma once

#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The parent of every listed process, read from one process snapshot, for callers that ask
// about many chains at once.
class ProcessTree {
public:
    // None when no snapshot can be taken.
    static std::optional<ProcessTree> Take();
    // Tests `processId` and then each ancestor in turn, upwards, until `test` answers true
    // (true) or the chain ends: at a process not listed, a parent id of 0, or a process met
    // before (false).
    bool AnyInChain(DWORD processId, const std::function<bool(DWORD)>& test) const;
    // The parent id of a listed process; none for one that is not listed.
    std::optional<DWORD> ParentOf(DWORD processId) const;

private:
    std::unordered_map<DWORD, DWORD> m_parents;
};

// True when `processId` is `ancestorId` itself or one of its descendants. False when no process
// snapshot can be taken, when the chain reaches a process that is gone or a parent id of 0, and
// when the parent ids run in a cycle.
bool IsDescendantProcess(DWORD processId, DWORD ancestorId);

// The id of the highest process in the parent chain of `processId` (the process itself
// included) whose lower-cased image path ends in one of the names of `nameList` ('|'-separated,
// each lower-cased, trimmed and given a leading '\' so that it matches a whole last component,
// or several); 0 when none matches, for id 0, a null list or no snapshot. The walk stops at a
// parent that started after its child (a reused id), one that no longer runs, and one seen
// already.
DWORD FindAncestorProcessByName(DWORD processId, const WCHAR* nameList);
