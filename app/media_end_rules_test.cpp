#include "app/media_end_rules.h"

#include <gtest/gtest.h>

#include "records/source_place.h"

namespace {

// A playlist of entries with these repeat counts; the source text selects `selected` (none for
// -1) with the play count `played`.
CVideoSourcePlace Playlist(std::initializer_list<INT> repeats, INT selected, INT played) {
    CVideoSourcePlace settings;
    INT index = 0;
    for (const INT repeat : repeats) {
        PlaylistEntry entry;
        entry.file.Format(u"clip%d.mp4", index);
        entry.repeat = repeat;
        settings.playlist.push_back(entry);
        ++index;
    }
    if (selected >= 0) {
        settings.item.Format(u"clip%d.mp4**%d", selected, played);
    } else {
        settings.item = u"other.mp4";
    }
    return settings;
}

struct EndCase {
    const char* name;
    CVideoSourcePlace settings;
    INT finishAction;
    INT endCount;
    bool callsForAction;
};

TEST(MediaEndRulesTest, TheFinishActionRunsUnlessTheSourcePlayedEnoughOrLoopsAnEntry) {
    const EndCase cases[] = {
        {"plain source, first end", Playlist({}, -1, 0), 0, 0, true},
        {"plain source, later end", Playlist({}, -1, 0), 1, 3, true},
        // A looping playlist plays each entry its repeat count (at least once) in all.
        {"loop, 2+1 rounds, 2 ends", Playlist({2, 1}, -1, 0), kFinishActionLoopPlaylist, 2, true},
        {"loop, 2+1 rounds, 3 ends", Playlist({2, 1}, -1, 0), kFinishActionLoopPlaylist, 3, false},
        {"loop, endless entries count once", Playlist({0, -4}, -1, 0), kFinishActionLoopPlaylist, 2,
         false},
        {"loop, empty playlist: once", Playlist({}, -1, 0), kFinishActionLoopPlaylist, 0, true},
        {"loop, empty playlist: enough", Playlist({}, -1, 0), kFinishActionLoopPlaylist, 1, false},
        {"other action ignores the rounds", Playlist({1}, -1, 0), 1, 5, true},
        // The selected entry plays without end once it has played: the engine loops it.
        {"endless entry played, later end", Playlist({0}, 0, 2), 0, 1, false},
        {"endless entry, first end", Playlist({0}, 0, 2), 0, 0, true},
        {"endless entry not played yet", Playlist({0}, 0, 0), 0, 1, true},
        {"counted entry played", Playlist({3}, 0, 2), 0, 1, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EndCallsForFinishAction(c.settings, c.finishAction, c.endCount),
                  c.callsForAction);
    }
}

}  // namespace
