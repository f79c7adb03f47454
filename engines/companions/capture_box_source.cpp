#include "engines/companions/capture_box_source.h"

#include "engines/companions/companions_module.h"

namespace haldor::companions {

CaptureBoxSource::CaptureBoxSource(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kCaptureBoxKind) {
    Journaled(kCaptureBoxKind, "Create", {}, S_OK);
}

}  // namespace haldor::companions
