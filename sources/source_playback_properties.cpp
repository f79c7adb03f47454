// How a media file plays: its in and out points, cue points and playlist, whether it starts by
// itself, where it goes on, and what it does at its end.
#include <vector>

#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

const std::vector<SourceKind> kPlaybackKinds{SOURCE_KIND_MEDIA_FILE};

}  // namespace

void AppendSourcePlaybackRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back(
        {u"prop:InPoint", kWholeName, kGetSet,
         StoredSetting<AccessInt64, &CVideoSource::InPoint, &CVideoSource::StorePlaylistPosition>,
         kPlaybackKinds,
         u"where the clip starts, in units of 100 ns from its beginning (0: there)"});
    rows.push_back(
        {u"prop:OutPoint", kWholeName, kGetSet,
         StoredSetting<AccessInt64, &CVideoSource::OutPoint, &CVideoSource::StorePlaylistPosition>,
         kPlaybackKinds,
         u"where the clip ends, in units of 100 ns (not after prop:InPoint: at its "
         u"end)"});
    rows.push_back({u"prop:CuePoints", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessText(source.CuePoints, call.value, call.get, [&source] {
                            source.ParseCuePoints();
                            source.StorePlaylistPosition();
                        });
                    },
                    kPlaybackKinds,
                    u"TIME[KIND],...: times in units of 100 ns, each followed by p (pause there), "
                    u"r (resume), s (skip to the next cue) or c (a mark)"});
    rows.push_back({u"prop:FilePlaylist", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessText(source.FilePlaylist, call.value, call.get, [&source] {
                            source.RebuildPlaylist();
                            source.LoadPlaylistPosition();
                            source.ApplyVolume();
                        });
                    },
                    kPlaybackKinds,
                    u"the clip's playlist as its settings page writes it: entries of ten "
                    u"fields each"});
    rows.push_back({u"prop:OpWhenFinished", kWholeName, kGetSet,
                    StoredSetting<AccessInt, &CVideoSource::OpWhenFinished>, kPlaybackKinds,
                    u"at the clip's end: 0 stops on the last picture (the default), 1 goes back "
                    u"to the first and stops, 2 plays again from the start, 3 goes back and "
                    u"hides the item, 4 goes back and shows the first picture"});
    rows.push_back({u"prop:StartOnLoad", kWholeName, kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::StartOnLoad>, kPlaybackKinds,
                    u"1 (the default) plays the clip once it is loaded, 0 waits"});
    rows.push_back({u"prop:StartOnSrcShow", kWholeName, kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::StartOnSrcShow>, kPlaybackKinds,
                    u"1 plays the clip each time an item shows it, 0 (the default) not"});
    rows.push_back({u"prop:RememberPosition", kWholeName, kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::RememberPosition>, kPlaybackKinds,
                    u"1 (the default) goes on where the clip stood when its scene is shown again, "
                    u"0 starts it from the beginning"});
    rows.push_back({u"prop:LastPosition", kWholeName, kGetSet,
                    StoredSetting<AccessInt64, &CVideoSource::LastPosition>, kPlaybackKinds,
                    u"where the clip stood when last let go, in units of 100 ns"});
    rows.push_back({u"prop:DumpOnStart",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::DumpOnStart>,
                    {SOURCE_KIND_OUTPUT_VIEWER},
                    u"1 saves the replay a shown output viewer plays before it starts, 0 not"});
}

}  // namespace haldor::sources::props
