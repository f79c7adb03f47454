// The per-game capture options a game source hands its render object: defaults from the host's
// extra game-source configuration ("Options"), overridden by the exception entries
// ("ExceptionList") whose folder, image or loaded library fits the game.
#pragma once

#include "common/settings/kv_node.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct GameCaptureOptions {
    INT renderfix = 0;
    CString clwndfilter;    // which of the game's windows to capture
    INT notrackactive = 0;  // active-game tracking leaves the game alone
};

// Takes `renderfix`, `clwndfilter` and `notrackactive` from the node's children of those
// names, each only when the child exists.
void ReadGameCaptureOptions(GameCaptureOptions& options, const KvNode& node);

// Applies the configuration tree to the options of the game whose image is `path` (drive-letter
// form): its `Options` node first, then each `ExceptionList` entry that fits, in order, so that
// a later entry overrides an earlier one. Entries: `folder` (the game lies below that folder;
// a value without a drive matches those folders anywhere in the path; "%windir%" stands for the
// Windows folder), `img` (the path ends in that file name, or folders and file name), and
// `dllloaded` (a library of that name is loaded in this process). The entries' values are
// lower-cased (and a library name trimmed) in the tree itself.
void ApplyGameCaptureExceptions(const CString& path, GameCaptureOptions& options, KvNode& tree);
