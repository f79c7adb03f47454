// The media-information component: what a media file holds, read from its header through the
// media-graph engine's probe (WAV, PNG and GIF files, and simulated media descriptors). The
// answer is an XML text:
//   <fileinfo duration="100000000"><video width="640" height="480" frametime="333333"/>
//   <audio channels="2" samplespersec="44100" bits="16"/></fileinfo>
// with one element per stream, video streams first, and the duration in 100-ns units.
#pragma once

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/text/bstr.h"

namespace haldor::companions {

class MediaInformation final : public ComObject<IZorvicMediaInformation> {
public:
    explicit MediaInformation(IUnknown* outer = nullptr);

    HRESULT GetFileInfo(const WCHAR* path, BSTR* info) override;

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
