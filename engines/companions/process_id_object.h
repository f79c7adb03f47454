// The process-id object: the host tells it "pid-%u" with its own process id at start-up; it
// keeps the text.
#pragma once

#include <mutex>
#include <string>

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

namespace haldor::companions {

class ProcessIdObject final : public ComObject<IZorvicProcessId> {
public:
    explicit ProcessIdObject(IUnknown* outer = nullptr);

    HRESULT SetProcessText(const WCHAR* text) override;

    std::u16string Text();

private:
    std::mutex m_lock;
    std::u16string m_text;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
