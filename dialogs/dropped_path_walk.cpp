#include "dialogs/dropped_path_walk.h"

#include <string>
#include <vector>

#include "dialogs/shell_link_target.h"

int WalkDroppedPath(const CString& path, DroppedPathWalk& walk, const DroppedPathVisit& visit,
                    int depth) {
    namespace files = haldor::files;
    const CString target = ResolveShellLink(path.GetString());
    const CString& reached = target.IsEmpty() ? path : target;
    files::FolderIdentity identity;
    const files::PathKind kind =
        files::InspectPath(std::u16string_view(reached.GetString()), &identity);
    // A link to a folder that no shortcut resolved (a link reached through a link) is not
    // followed: it may lead anywhere on the disk.
    if (kind == files::PathKind::kMissing || kind == files::PathKind::kLinkToFolder) {
        return 1;
    }
    const bool folder = kind == files::PathKind::kFolder;
    // A folder met again (through a link back up the tree, say) is not offered twice.
    if (folder && walk.visited.count(identity) != 0) {
        return 0;
    }
    const int answer = visit(reached, folder);
    if (answer != 0) {
        return answer > 0 ? 0 : answer;
    }
    if (!folder || depth >= DroppedPathWalk::kMaxDepth) {
        return 0;
    }
    walk.visited.insert(identity);
    std::vector<std::u16string> names;
    if (FAILED(files::ListFolderNames(std::u16string_view(reached.GetString()), walk.entriesLeft,
                                      &names))) {
        return 1;
    }
    walk.entriesLeft -= names.size();
    for (const std::u16string& name : names) {
        CString entry;
        entry.Format(u"%s\\%s", reached.GetString(), name.c_str());
        const int result = WalkDroppedPath(entry, walk, visit, depth + 1);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}
