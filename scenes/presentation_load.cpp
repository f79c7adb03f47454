// Loading a presentation in place of the current one: the scenes are replaced, the sources of
// equal items merged, the capture devices whose settings did not change kept running, and every
// view shows its scene of the new presentation.
#include <functional>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "common/util/debug_log.h"
#include "devices/camera_control_texts.h"
#include "dialogs/props_dlg.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/files/file_exists.h"
#include "records/object_id.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation_file.h"
#include "scenes/presentation_paths.h"
#include "sources/video_source.h"

namespace presentation_load {

// Item and source GUIDs come from the file: hashed over all their bytes, so that ids made to
// collide in a simpler mix cannot pile into one bucket.
struct GuidHash {
    std::size_t operator()(const GUID& guid) const noexcept {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(&guid), sizeof guid));
    }
};

// Items that came in with one GUID get new ones, and the sources of items that show one device
// or one feed, or that came in under one source GUID, become one source object. Hashed, so a
// presentation of many items loads in time proportional to its size.
void MergeEqualSources(CVideoPlacementXML& presentation) {
    std::size_t itemCount = 0;
    presentation.ForEachScene(
        [&](const CVideoPlaceConfig* scene) { itemCount += scene->items.size(); });
    // The tables live only for this walk: their entries come from one arena, freed at once.
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_set<GUID, GuidHash> itemIds(2 * itemCount, GuidHash(),
                                                    std::equal_to<GUID>(), &arena);
    // Keyed by kind, '|', lower-cased text.
    std::pmr::unordered_map<std::u16string, GUID> sharedSourceIds(&arena);
    std::pmr::unordered_map<GUID, CVideoSource*, GuidHash> sources(2 * itemCount, GuidHash(),
                                                                   std::equal_to<GUID>(), &arena);
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (!itemIds.insert(item->id).second) {
                GUID fresh;
                if (SUCCEEDED(CoCreateGuid(&fresh))) {
                    item->id = fresh;
                    itemIds.insert(fresh);
                }
            }
            // The item holds its source up to the merge, the last use of `source`.
            CVideoSource* const source = item->source.Get();
            if (source == nullptr) {
                continue;
            }
            const CString kind = GetItemSourceKind(source->type, source->item);
            if (!kind.IsEmpty()) {
                CString text = source->item;
                text.MakeLower();
                const auto [shared, added] =
                    sharedSourceIds.try_emplace(kind.str() + u'|' + text.str(), source->srcid);
                if (!added) {
                    source->srcid = shared->second;
                }
            }
            const auto [met, added] = sources.try_emplace(source->srcid, source);
            if (!added && met->second != source) {
                item->SetSource(met->second);
            }
        }
    });
}

// Whether a running device may go on with the new presentation's settings: both presentations
// lack a record for it, or both records agree in what the device was built with (everything but
// the crossbar routes and control values, which a kept device simply takes, and the run-time
// values).
bool SameDeviceSettings(const CVideoPlaceGlobalCam* before, const CVideoPlaceGlobalCam* after) {
    if (before == nullptr || after == nullptr) {
        return before == after;
    }
    return before->id == after->id && before->width == after->width &&
           before->height == after->height && before->frametime == after->frametime &&
           IsEqualGUID(before->videosubtype, after->videosubtype) &&
           before->videointerlaceflags == after->videointerlaceflags &&
           before->vpersist == after->vpersist && before->apersist == after->apersist;
}

const CVideoPlaceGlobalCam* FindRecord(const CVideoPlaceGlobal& global, const CString& id) {
    const auto found = global.cameras.find(id);
    return found == global.cameras.end() ? nullptr : &found->second;
}

// The file a file-like source text names on this machine: the text before its options ("*"),
// none for a description, an address or an empty text.
std::u16string_view LocalFileOf(const CVideoSource& source) {
    if (source.type != SOURCE_KIND_MEDIA_FILE && source.type != SOURCE_KIND_PICTURE &&
        source.type != SOURCE_KIND_3D_FILE && source.type != SOURCE_KIND_PRESENTATION) {
        return {};
    }
    const std::u16string_view text = source.item.str();
    const std::u16string_view file = text.substr(0, text.find(u'*'));
    if (file.empty() || file.front() == u'<' || file.find(u"://") != std::u16string_view::npos) {
        return {};
    }
    return file;
}

}  // namespace presentation_load

void CHaldorDlg::ReportMissingMediaFiles(const CString& presentationName) {
    // A source several items share is one file: told once.
    std::unordered_set<std::u16string_view> told;
    presentation.ForEachScene([&](const CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const CVideoSource* source = item ? item->source.Get() : nullptr;
            const std::u16string_view file =
                source != nullptr ? presentation_load::LocalFileOf(*source) : std::u16string_view();
            if (file.empty() || haldor::files::FileExists(file) || !told.insert(file).second) {
                continue;
            }
            const CString path(file);
            WriteDebugLogF(u"presentation %s: the file of \"%s\" is missing: %s\n",
                           presentationName.GetString(), source->name.GetString(),
                           path.GetString());
            m_appEventQueue.PostAppOnEvent(kMissingFileEvent, path, source->name);
        }
    });
}

HRESULT CHaldorDlg::LoadPresentation(const WCHAR* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    const CString whole(text);
    PresentationFileName name{whole, CString()};
    if (whole.IsEmpty() || whole[0] != u'<') {
        name = SplitPresentationFileName(whole);
    }
    CXMLSerializeNode root(true, 0);
    CXMLSerializeNode configuration(true, 0);
    // Read before anything changes: a file that cannot be read leaves the presentation whole.
    HRESULT hr = OpenPresentationDocument(name.path, root, configuration);
    if (FAILED(hr)) {
        return hr;
    }
    m_presentationLoaded = 0;

    const CVideoPlaceGlobal oldCameras = presentation.global;
    m_appEventQueue.PostAppOnEvent(u"OnSceneDeleteAll", u"loadpres", u"");
    ClearPlacementConfigs(presentation);
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        m_views[i]->m_currentSceneRef = SceneRef(i == 0 ? 0 : SceneRef::kNone);
    }

    hr = presentation.ExchangeXml(configuration) ? S_OK : S_FALSE;
    if (!m_views.empty()) {
        m_views[0]->m_currentSceneRef = SceneRef(presentation.cur);
    }
    RebasePresentationSources(presentation, name.baseFolder);
    presentation_load::MergeEqualSources(presentation);
    // A presentation given as its text is named by the log as such, not by all of its text.
    const bool givenAsText = name.path.IsEmpty() || name.path[0] == u'<';
    ReportMissingMediaFiles(givenAsText ? CString(u"(text)") : name.path);

    for (std::size_t i = 1; i < m_views.size(); ++i) {
        if (m_views[i]->m_enabled == 0) {
            m_views[i]->m_currentSceneRef = SceneRef();
        }
    }
    presentation.EnsureSceneCount(1);

    KeepUnchangedDevices(oldCameras);
    RouteAllDeviceCrossbars();

    UpdateSourceGraphs(0);
    ClampViewSceneIndices();
    if (!m_views.empty() && m_views[0]->m_scenePanel) {
        m_views[0]->m_scenePanel->SetCurrentScene(m_views[0]->m_currentSceneRef, 1);
    }
    for (const ComPtr<CVideoPlaceConfig>& scene : presentation.placements) {
        RefreshSceneActivation(scene.Get());
    }
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        LoadSceneInView(static_cast<UINT>(i), 0, nullptr, 1);
    }
    m_presentationLoaded = 1;
    // Loaded before the dialog has its window (a start-up property pair): the initialisation,
    // which starts from the cached presentation, starts from this one. The text is written when
    // it is first read (the initialisation, a settings save).
    if (m_hWnd == nullptr) {
        m_cachedPresentationPending = true;
    }
    return hr;
}

void CHaldorDlg::KeepUnchangedDevices(const CVideoPlaceGlobal& oldCameras) {
    CAutoLock sourcesLock(&m_sourcesLock);
    for (auto entry = m_preloadedSources.begin(); entry != m_preloadedSources.end();) {
        const bool kept = entry->second.sharingKind == kCaptureDeviceSharingKind &&
                          presentation_load::SameDeviceSettings(
                              presentation_load::FindRecord(oldCameras, entry->first),
                              presentation_load::FindRecord(presentation.global, entry->first));
        if (kept) {
            if (const CVideoPlaceGlobalCam* camera = FindCameraRecord(entry->first);
                camera != nullptr && entry->second.graph) {
                ApplyCameraControlTexts(*entry->second.graph, *camera);
            }
            ++entry;
            continue;
        }
        // Built again with the new settings by the source graph upkeep that follows.
        entry->second.StopHwEncoder();
        entry = m_preloadedSources.erase(entry);
    }
}
