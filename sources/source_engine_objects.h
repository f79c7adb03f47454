// What a running source holds of the engines: the render object its description made and what
// came with it. CVideoSource::CreateEngineObject fills it; unloading the source releases it
// with Release, which leaves nothing of the engines alive.
#pragma once

#include "engines/browser/browser_component.h"
#include "engines/render/render_engine.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/game_source_list.h"
#include "records/item_packed_texts.h"

struct SourceEngineObjects {
    // Releases the engine objects and the object text; the other fields stay for the unload to
    // reset with the rest of the source.
    void Release();

    // Made before the description, which carries it; kind 14 sets its own.
    CString objectId;

    // What the last description was made for.
    int kind = 0;
    CString text;
    bool hasGameTarget = false;
    CZorvicGameSourceXML_src gameTarget;

    ComPtr<IRenderObject> renderObject;
    // The description of the kinds whose render object starts partly initialised.
    CString objectText;
    // The custom audio object attached to the render object as "audio:custom" (the system audio
    // source under the audio engine).
    ComPtr<IUnknown> audioObject;
    // Kind 9.
    ComPtr<ICefBrowser> browser;

    // Picture sources: the size as loaded; kinds 5, 7 and 14 set it too.
    SIZE nativeSize{0, 0};
    // Kind 5.
    int captureMode = 0;
    // Kinds 5 and 7.
    DWORD capturedProcessId = 0;
    HWND capturedWindow = nullptr;
    // Kind 2: an audio input device.
    bool audioOnly = false;
    // Kind 12: its items' bounds in unit coordinates.
    RectF region{0, 0, 1, 1};
};
