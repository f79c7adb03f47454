// The game-capture parameter object: the host sets named integers on it (surface sharing,
// encoding, the ideal size) and hands it to a game's render object as its companion. It only
// keeps the values; the render object's capture is simulated.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

namespace haldor::companions {

class GameCaptureParams final : public ComObject<IZorvicGameCaptureParams> {
public:
    explicit GameCaptureParams(IUnknown* outer = nullptr);

    HRESULT SetInt(const WCHAR* name, LONG value) override;
    HRESULT GetInt(const WCHAR* name, LONG* value) override;

private:
    std::mutex m_lock;
    std::map<std::u16string, LONG> m_values;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
