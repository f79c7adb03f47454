// The capture box's source (CLSID_GameCaptureHdSource): its class exists only while such a box
// is attached, and the host offers the box with the cameras then. Nothing is asked of the object
// but that it can be made; no box is ever attached here, so tests attach one through
// companions_testing.h.
#pragma once

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

namespace haldor::companions {

// The kind the source journals under, its creation included.
constexpr char kCaptureBoxKind[] = "CaptureBox";

class CaptureBoxSource final : public ComObject<IUnknown> {
public:
    explicit CaptureBoxSource(IUnknown* outer = nullptr);

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
