// The walk over a dropped path: a shortcut stands for its target, and a folder for itself and,
// depth first, everything in it. Each folder is entered once however it is reached, no deeper
// than a fixed depth and no further than a number of entries in all, so a link that leads back
// up the tree ends and dropping a disk's root does not flood the walk.
#pragma once

#include <cstddef>
#include <functional>
#include <set>

#include "platform/files/folder_walk.h"
#include "platform/text/cstring.h"

struct DroppedPathWalk {
    // How deep below the dropped path folders are entered.
    static constexpr int kMaxDepth = 32;

    explicit DroppedPathWalk(std::size_t entryLimit) : entriesLeft(entryLimit) {}

    std::set<haldor::files::FolderIdentity> visited;
    std::size_t entriesLeft;  // folder entries that may still be listed
};

// What the walk is told of each path it reaches (the shortcut's target in place of a shortcut)
// and whether it is a folder. Its answer: 0 goes on (into a folder), above 0 passes over the path
// (and a folder's entries), below 0 ends the whole walk.
using DroppedPathVisit = std::function<int(const CString& path, bool folder)>;

// Walks `path`: 1 when it leads to nothing (or to a folder that cannot be listed), below 0 when
// a visit ended the walk (that answer), else 0.
int WalkDroppedPath(const CString& path, DroppedPathWalk& walk, const DroppedPathVisit& visit,
                    int depth = 0);
