// The scene item object: one placed item of a scene, with its settings, the source it shows and
// its values per scene preset. Ownership of the scene, item and source tree is described in
// scenes/scene_config.h.
#pragma once

#include <list>

#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "records/item_place.h"
#include "records/item_presets.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

class CHaldorDlg;

// The item answers IUnknown only. Its settings record is its base, and the item element's
// exchange overrides the record's ExchangeXml: scene lists exchange items through that base.
class CVideoItem : public ComObject<IUnknown>, public CVideoItemPlace {
public:
    // Settings at their initial values with a new id, and a new source of the item's own. When
    // the source cannot be made, `status` (may be null) receives the failure and the item has no
    // source; `status` is left untouched otherwise. `outer` is none when a scene makes the item.
    CVideoItem(IUnknown* outer, HRESULT* status);

    // The item element: the item's settings, then (when the item has a source) the source's
    // part on the same element, then one "preset" child per item preset. Reading fills the
    // source the item holds, never another one, and replaces the presets with new ones. True
    // only when every part exchanged; a node without an element is false for the source part.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Records `newScene` as the item's scene (null for none). When that scene has an owner, the
    // owner becomes the item's and is handed on to the source; otherwise only the scene changes.
    void SetSceneConfig(CVideoPlaceConfig* newScene);
    // Takes the owner of the item's scene, as SetSceneConfig does; nothing changes without a scene
    // or when the scene has no owner.
    void SetOwnerFromScene();

    ComPtr<CVideoSource> source;                  // counted; none only when making it failed
    std::list<ComPtr<CVideoItemPreset>> presets;  // counted, in list order
    CVideoPlaceConfig* scene = nullptr;           // not counted: the scene holds the item
    CHaldorDlg* owner = nullptr;                  // not counted: the main dialog
};
