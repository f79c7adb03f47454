#include "app/media_end_rules.h"

#include <algorithm>

#include "records/source_place.h"

namespace {

bool HasPlayedEnough(const CVideoSourcePlace& settings, INT endCount) {
    INT rounds = 0;
    for (const PlaylistEntry& entry : settings.playlist) {
        rounds += std::max(1, entry.repeat);
    }
    return endCount >= std::max(1, rounds);
}

// The engine loops an entry without end itself once it has played.
bool IsInEndlessEntry(const CVideoSourcePlace& settings, INT endCount) {
    INT playCount = 0;
    const INT selected = settings.FindSelectedPlaylistEntry(playCount);
    return selected >= 0 && settings.playlist[static_cast<std::size_t>(selected)].repeat == 0 &&
           playCount > 0 && endCount > 0;
}

}  // namespace

bool EndCallsForFinishAction(const CVideoSourcePlace& settings, INT finishAction, INT endCount) {
    if (finishAction == kFinishActionLoopPlaylist && HasPlayedEnough(settings, endCount)) {
        return false;
    }
    return !IsInEndlessEntry(settings, endCount);
}
