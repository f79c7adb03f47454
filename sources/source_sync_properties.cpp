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
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;

std::u16string_view Member(std::u16string_view name) {
    return name.substr(name.find(u':') + 1);
}

HRESULT AnswerFrames(CVideoSource& source, CString& value, bool get) {
    if (!get) {
        return E_INVALIDARG;
    }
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

}  // namespace

HRESULT DispatchSourceStatistics(CVideoSource& source, std::u16string_view name, CString& value,
                                 bool get) {
    return Member(name) == u"frames" ? AnswerFrames(source, value, get) : kSourcePropertyNotFound;
}

HRESULT DispatchSyncProperty(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get) {
    const std::u16string_view member = Member(name);
    const bool getOnly =
        member == u"duration" || member == u"count" || member == u"syncable" || member == u"list";
    const bool needsGroup =
        member == u"position" || member == u"state" || member == u"duration" || member == u"count";
    if (!getOnly && !needsGroup) {
        return kSourcePropertyNotFound;
    }
    if (getOnly && !get) {
        return E_INVALIDARG;
    }
    if (member == u"syncable") {
        return Answer(value, source.playable != 0 ? u"1" : u"0");
    }
    if (member == u"list") {
        return AnswerGroupList(source, value);
    }
    if (!source.syncGroup) {
        return E_UNEXPECTED;
    }
    CVideoSync& group = *source.syncGroup.Get();
    if (member == u"position") {
        if (get) {
            return Answer(value, Int64Text(group.GetGraphTime()));
        }
        return group.Seek(ParseInt64(value.GetString(), 10));
    }
    if (member == u"duration") {
        return Answer(value, Int64Text(group.GetDuration()));
    }
    if (member == u"count") {
        return Answer(value, haldor::items::props::IntText(group.GetCount()));
    }
    return AccessState(group, value, get);
}

}  // namespace haldor::sources::props
