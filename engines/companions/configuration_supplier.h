// The configuration supplier: after an initialisation with the host's unique id it answers the
// running-games configuration as XML. The games are simulated: the list is built from the
// simulated games connected now (running_games_xml.h), unless a test chose the text.
#pragma once

#include <mutex>
#include <string>

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/text/bstr.h"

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
