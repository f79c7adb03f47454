// A source's frame statistics ("stats:") and its playback synchronisation group ("sync:"): the
// group's position, duration, run state and size, and the other groups in the source's scenes
// that it could join.
#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "common/util/text_helpers.h"
#include "common/xml/record_document.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "records/sync_group_list.h"
#include "scenes/scene_config.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;

HRESULT AnswerFrames(CVideoSource& source, CString& value) {
    if (!source.renderObject) {
        return E_UNEXPECTED;
    }
    LONGLONG frames = 0;
    const HRESULT hr = source.renderObject->GetInt64(u"stats\\frames", &frames);
    if (FAILED(hr)) {
        return hr;
    }
    return Answer(value, Int64Text(frames));
}

// The groups of playable sources in the scenes of the source's items, each placed where it was
// last met, without the source's own. The list walks a scene again for each of the source's
// items in it; only a scene's last walk decides where its groups end up, so each scene is
// walked once, in the order of its last walk, and the answer takes linear time.
template <class Key>
std::vector<Key> InOrderOfLastMeeting(const std::map<Key, std::size_t>& lastMet) {
    std::vector<std::pair<std::size_t, Key>> ordered;
    ordered.reserve(lastMet.size());
    for (const auto& [key, met] : lastMet) {
        ordered.emplace_back(met, key);
    }
    std::sort(ordered.begin(), ordered.end());
    std::vector<Key> keys;
    keys.reserve(ordered.size());
    for (const auto& entry : ordered) {
        keys.push_back(entry.second);
    }
    return keys;
}

std::vector<CVideoSync*> OtherGroupsInScenes(const CVideoSource& source) {
    std::map<const CVideoPlaceConfig*, std::size_t> lastWalk;
    std::size_t position = 0;
    for (const CVideoItem* item : source.items) {
        if (item->scene != nullptr) {
            lastWalk[item->scene] = ++position;
        }
    }
    std::map<CVideoSync*, std::size_t> lastMet;
    std::size_t meeting = 0;
    for (const CVideoPlaceConfig* scene : InOrderOfLastMeeting(lastWalk)) {
        for (const ComPtr<CVideoItem>& other : scene->items) {
            const CVideoSource* shown = other->source.Get();
            if (shown != nullptr && shown->playable != 0 && shown->syncGroup) {
                lastMet[shown->syncGroup.Get()] = ++meeting;
            }
        }
    }
    lastMet.erase(source.syncGroup.Get());
    return InOrderOfLastMeeting(lastMet);
}

HRESULT AnswerGroupList(const CVideoSource& source, CString& value) {
    CHaldorSyncXML list;
    for (CVideoSync* group : OtherGroupsInScenes(source)) {
        CHaldorSyncXML_sync entry;
        GuidToString(entry.id, group->GetId());
        group->GetFirstSourceName(entry.owner);
        list.syncs.push_back(std::move(entry));
    }
    return WriteRecordDocument(u"objects", list, value);
}

HRESULT AccessState(CVideoSync& group, CString& value, bool get) {
    if (get) {
        return Answer(value, group.IsRunning() ? u"running" : u"stopped");
    }
    if (value == u"running") {
        return group.IsRunning() ? S_FALSE : static_cast<HRESULT>(group.RunAll());
    }
    if (value == u"stopped") {
        return group.IsRunning() ? group.PauseAll() : S_FALSE;
    }
    return E_INVALIDARG;
}

// A name of the source's group, read or written through `access`; E_UNEXPECTED outside a group.
template <class Access>
HRESULT WithGroup(CVideoSource& source, Access access) {
    return source.syncGroup ? access(*source.syncGroup.Get()) : E_UNEXPECTED;
}

const std::vector<SourceKind> kSyncKinds{SOURCE_KIND_MEDIA_FILE};

}  // namespace

void AppendSourceSyncRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"stats:frames",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AnswerFrames(source, call.value);
                    },
                    {},
                    u"the pictures the source's render object has drawn; E_UNEXPECTED without "
                    u"one"});
    rows.push_back({u"sync:syncable",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value, source.playable != 0 ? u"1" : u"0");
                    },
                    {},
                    u"1 when the source plays in a synchronisation group, else 0"});
    rows.push_back({u"sync:list", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AnswerGroupList(source, call.value);
                    },
                    kSyncKinds,
                    u"the other groups in the source's scenes, as an XML \"objects\" list of "
                    u"id and owner"});
    rows.push_back({u"sync:position", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return WithGroup(source, [&call](CVideoSync& group) {
                            return call.get ? Answer(call.value, Int64Text(group.GetGraphTime()))
                                            : group.Seek(ParseInt64(call.value.GetString(), 10));
                        });
                    },
                    kSyncKinds,
                    u"the group's position in units of 100 ns; a set seeks there; E_UNEXPECTED "
                    u"outside a group"});
    rows.push_back({u"sync:state", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return WithGroup(source, [&call](CVideoSync& group) {
                            return AccessState(group, call.value, call.get);
                        });
                    },
                    kSyncKinds, u"running or stopped; a set to the state it has answers S_FALSE"});
    rows.push_back({u"sync:duration", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return WithGroup(source, [&call](CVideoSync& group) {
                            return Answer(call.value, Int64Text(group.GetDuration()));
                        });
                    },
                    kSyncKinds, u"the group's length in units of 100 ns"});
    rows.push_back({u"sync:count", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return WithGroup(source, [&call](CVideoSync& group) {
                            return Answer(call.value,
                                          haldor::items::props::IntText(group.GetCount()));
                        });
                    },
                    kSyncKinds, u"how many sources the group plays"});
}

}  // namespace haldor::sources::props
