// The process-id object: the host tells it "pid-%u" with its own process id at start-up; it
// keeps the text.
#pragma once

#include <mutex>
#include <string>

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

// {A45F5100-4436-493D-8FB6-6802A478219C}
inline constexpr CLSID CLSID_ZorvicProcessId{
    0xA45F5100, 0x4436, 0x493D, {0x8F, 0xB6, 0x68, 0x02, 0xA4, 0x78, 0x21, 0x9C}};

struct IZorvicProcessId : IUnknown {
    // {EDB46B17-0C0A-4171-AC25-5BB4EC4C2890}
    static constexpr InterfaceId<IZorvicProcessId> iid{
        {0xEDB46B17, 0x0C0A, 0x4171, {0xAC, 0x25, 0x5B, 0xB4, 0xEC, 0x4C, 0x28, 0x90}}};

    // E_POINTER without a text.
    virtual HRESULT SetProcessText(const WCHAR* text) = 0;
};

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
