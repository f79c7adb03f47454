// The source object: what one or more items show. It owns a nested scene for its whole life; a
// group source shows that scene, so groups nest to any depth. Ownership of the scene, item and
// source tree is described in scenes/scene_config.h.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "records/source_place.h"
#include "scenes/scene_config.h"

class CHaldorDlg;

// The public face is IUnknown; the settings record CVideoSourcePlace is its second base, whose
// exchange the source's part of the item element extends.
class CVideoSource : public ComObject<IUnknown>, public CVideoSourcePlace {
public:
    // Makes the nested scene. When that fails, `status` (may be null) receives the failure and
    // the source has no nested scene; it is left untouched otherwise.
    explicit CVideoSource(HRESULT* status);

    ComPtr<CVideoPlaceConfig> nestedScene;
    CHaldorDlg* owner = nullptr;  // handed on by the item that shows the source; may be none
};

// Releases what `source` held and stores a new source there with one reference. S_OK;
// E_OUTOFMEMORY with `source` empty; or the failure the construction reported, with the source
// stored all the same, for the caller to release.
HRESULT CreateVideoSource(ComPtr<CVideoSource>& source);
