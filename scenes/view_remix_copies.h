// The remix copies of a view: its composition at a size and picture format a consumer asks for,
// without the preview's own objects. Equal requests share one copy; each request gets a
// CViewRemixRemover, and the copy goes when the last remover for it is released.
//
// The copies and their object lock are shared by the preview window and every remover, and
// each remover also holds the main dialog's render lock: a consumer may let its remover go on
// any thread, also after the window (or the whole dialog) is gone, and the release then still
// finds both locks alive. It takes the render lock first and the object lock inside it, the one
// order in which the two are ever nested. The window empties the map when it goes; a later
// release only drops the remover's own references.
#pragma once

#include <map>
#include <memory>

#include "engines/render/render_engine.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

// One remix copy.
struct RemixEntry {
    // "workspace-remix-id:%u-w:%u-h:%u-ft:%I64d-c:%u-wm:%u": view, size, frame time, picture
    // format and watermark flag; the copy's engine object id.
    CString id;
    UINT width = 0;
    UINT height = 0;
    INT64 frameTime = 0;  // the requester's; it only tells requests apart
    UINT compression = 0;
    INT watermark = 0;  // refreshed when the watermark changes
    ComPtr<IRenderObject> object;
    CString header;    // the header last sent
    INT useCount = 0;  // live removers
};

struct ViewRemixCopies {
    CCritSec objectLock;  // guards the map; always taken inside the render lock
    std::map<CString, RemixEntry> map;
};

class CViewRemixRemover : public ComObject<IUnknown> {
public:
    CViewRemixRemover() = default;
    // Lowers the use count of its copy and removes the copy at 0, under both locks.
    ~CViewRemixRemover() override;

    // Besides IUnknown, the interface of the engine object, answered by that object.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    // Set once, by the window that hands the remover out.
    void Hold(const CString& id, std::shared_ptr<CCritSec> renderLock,
              std::shared_ptr<ViewRemixCopies> copies, IRenderObject* object);

private:
    CString m_id;
    std::shared_ptr<CCritSec> m_renderLock;
    std::shared_ptr<ViewRemixCopies> m_copies;
    ComPtr<IRenderObject> m_object;
};
