#include "sources/process_ancestry.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/process_queries.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process_snapshot.h"

namespace {

std::optional<ULONGLONG> AncestryStartTime(DWORD processId) {
    FILETIME created{};
    if (!GetProcessStartTime(processId, created)) {
        return std::nullopt;
    }
    return (ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

// The launcher names as path endings: lower case, trimmed, each after a '\'.
std::vector<CString> PrepareLauncherNames(const WCHAR* nameList) {
    std::vector<CString> names;
    const CString list(nameList);
    int start = 0;
    while (start <= list.GetLength()) {
        int bar = list.Find(u'|', start);
        if (bar < 0) {
            bar = list.GetLength();
        }
        CString name = list.Mid(start, bar - start);
        name.MakeLower();
        name.Trim();
        if (!name.IsEmpty()) {
            if (name[0] != u'\\') {
                name = CString(u"\\") + name;
            }
            names.push_back(name);
        }
        start = bar + 1;
    }
    return names;
}

bool PathEndsWithLauncherName(const CString& path, const std::vector<CString>& names) {
    for (const CString& name : names) {
        if (path.GetLength() >= name.GetLength() && path.Right(name.GetLength()) == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<ProcessTree> ProcessTree::Take() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    ProcessTree tree;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // The first entry of an id wins, as a walk from the snapshot's start would find it.
        tree.m_parents.emplace(entry.th32ProcessID, entry.th32ParentProcessID);
    }
    CloseHandle(snapshot);
    return tree;
}

std::optional<DWORD> ProcessTree::ParentOf(DWORD processId) const {
    const auto found = m_parents.find(processId);
    if (found == m_parents.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool ProcessTree::AnyInChain(DWORD processId, const std::function<bool(DWORD)>& test) const {
    std::unordered_set<DWORD> seen;
    DWORD current = processId;
    while (!test(current)) {
        const std::optional<DWORD> parent = ParentOf(current);
        if (!parent || *parent == 0 || !seen.insert(current).second) {
            return false;
        }
        current = *parent;
    }
    return true;
}

bool IsDescendantProcess(DWORD processId, DWORD ancestorId) {
    const std::optional<ProcessTree> tree = ProcessTree::Take();
    return tree && tree->AnyInChain(processId, [ancestorId](DWORD id) { return id == ancestorId; });
}

DWORD FindAncestorProcessByName(DWORD processId, const WCHAR* nameList) {
    if (processId == 0 || nameList == nullptr) {
        return 0;
    }
    const std::vector<CString> names = PrepareLauncherNames(nameList);
    const std::optional<ProcessTree> tree = ProcessTree::Take();
    if (!tree) {
        return 0;
    }
    DWORD result = 0;
    std::unordered_set<DWORD> seen;
    DWORD current = processId;
    std::optional<ULONGLONG> currentStart = AncestryStartTime(current);
    for (;;) {
        CString path;
        if (GetProcessImagePath(current, path)) {
            path.MakeLower();
            if (PathEndsWithLauncherName(path, names)) {
                result = current;  // the walk goes on: an outer listed launcher wins
            }
        }
        seen.insert(current);
        const std::optional<DWORD> found = tree->ParentOf(current);
        if (!found || *found == 0) {
            break;
        }
        const DWORD parent = *found;
        const std::optional<ULONGLONG> parentStart = AncestryStartTime(parent);
        if (currentStart && parentStart && *parentStart > *currentStart) {
            break;  // the parent id was reused by a later process
        }
        bool alive = true;
        if ((IsProcessAlive(parent, alive) && !alive) || seen.count(parent) != 0) {
            break;
        }
        current = parent;
        currentStart = parentStart;
    }
    return result;
}
