// The source object: what one or more items show. It owns a nested scene for its whole life; a
// group source shows that scene, so groups nest to any depth. Ownership of the scene, item and
// source tree is described in scenes/scene_config.h.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "records/game_source_list.h"
#include "records/source_place.h"
#include "scenes/scene_config.h"
#include "sources/source_engine_objects.h"
#include "sources/source_event_ids.h"

class CHaldorDlg;

// The deepest a group's nested scene may stand: scene levels counted from the outermost scene
// element of a document (1). Reading and writing both stop there, so a hostile file nesting
// groups thousands deep, or a group that shows itself, cannot exhaust the stack.
constexpr int kMaxSceneNesting = 64;

// The public face is IUnknown; the settings record CVideoSourcePlace is its second base, whose
// exchange the source's part of the item element extends.
class CVideoSource : public ComObject<IUnknown>, public CVideoSourcePlace {
public:
    // Makes the nested scene. When that fails, `status` (may be null) receives the failure and
    // the source has no nested scene; it is left untouched otherwise.
    explicit CVideoSource(HRESULT* status);

    // The source's part of the item element: the settings record, then for a group its nested
    // scene as the "placement" child. After reading, with an owner, the nested scene joins the
    // presentation's nested scenes when the source is a group and leaves them otherwise. False
    // when the record or the nested scene failed, when a group's element has no "placement"
    // child, or when the nested scene would stand deeper than kMaxSceneNesting (it is then
    // neither read nor written).
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // The engine object of a running source, described for its kind and made by the render
    // engine; see source_engine_object.cpp. `target` is the game a kind-7 source captures.
    HRESULT CreateEngineObject(int kind, const CString& text,
                               const CZorvicGameSourceXML_src* target);
    // The volume in percent the source plays at: its playlist entry's volume scaled by its own.
    int GetEffectiveVolume() const;

    ComPtr<CVideoPlaceConfig> nestedScene;
    CHaldorDlg* owner = nullptr;  // handed on by the item that shows the source; may be none

    // ---- The engine objects (source_engine_object.cpp) and the id the engine's notices name
    // the source by (source_event_ids.h). The registration stays the last member, so that the
    // source leaves the registry before anything else of it goes. ----
    SourceEngineObjects m_engine;
    SourceEventRegistration m_eventRegistration{this};
};

// Releases what `source` held and stores a new source there with one reference. S_OK;
// E_OUTOFMEMORY with `source` empty; or the failure the construction reported, with the source
// stored all the same, for the caller to release.
HRESULT CreateVideoSource(ComPtr<CVideoSource>& source);
