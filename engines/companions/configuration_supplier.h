// The configuration supplier: after an initialisation with the host's unique id it answers the
// running-games configuration as XML. The games are simulated: the list is built from the
// simulated games connected now (running_games_xml.h), unless a test chose the text.
#pragma once

#include <mutex>
#include <string>

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/text/bstr.h"

// {EE3CE4DC-3122-4B46-A1E9-91EF05F3B832}
inline constexpr CLSID CLSID_ZorvicConfigurationSupplier{
    0xEE3CE4DC, 0x3122, 0x4B46, {0xA1, 0xE9, 0x91, 0xEF, 0x05, 0xF3, 0xB8, 0x32}};

struct IZorvicConfigurationSupplier : IUnknown {
    // {616D78EC-6DC5-4014-B756-5E256A0C741A}
    static constexpr InterfaceId<IZorvicConfigurationSupplier> iid{
        {0x616D78EC, 0x6DC5, 0x4014, {0xB7, 0x56, 0x5E, 0x25, 0x6A, 0x0C, 0x74, 0x1A}}};

    // E_POINTER without an id; E_INVALIDARG for an empty one.
    virtual HRESULT Initialize(const WCHAR* uniqueId) = 0;
    // The running games as XML; E_UNEXPECTED before a successful Initialize.
    virtual HRESULT GetConfiguration(LONG reserved, BSTR* configuration) = 0;
};

namespace haldor::companions {

class ConfigurationSupplier final : public ComObject<IZorvicConfigurationSupplier> {
public:
    explicit ConfigurationSupplier(IUnknown* outer = nullptr);

    HRESULT Initialize(const WCHAR* uniqueId) override;
    HRESULT GetConfiguration(LONG reserved, BSTR* configuration) override;

private:
    std::mutex m_lock;
    std::u16string m_uniqueId;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
