// The media-information component: what a media file holds, read from its header through the
// media-graph engine's probe (WAV, PNG and GIF files, and simulated media descriptors). The
// answer is an XML text:
//   <fileinfo duration="100000000"><video width="640" height="480" frametime="333333"/>
//   <audio channels="2" samplespersec="44100" bits="16"/></fileinfo>
// with one element per stream, video streams first, and the duration in 100-ns units.
#pragma once

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/text/bstr.h"

// {A1BBBA9C-809E-43E4-950D-8F71C00FA961}
inline constexpr CLSID CLSID_ZorvicMediaInformation{
    0xA1BBBA9C, 0x809E, 0x43E4, {0x95, 0x0D, 0x8F, 0x71, 0xC0, 0x0F, 0xA9, 0x61}};

struct IZorvicMediaInformation : IUnknown {
    // {4F47CA64-8F5F-4FB4-8A76-62AFD747CA3B}
    static constexpr InterfaceId<IZorvicMediaInformation> iid{
        {0x4F47CA64, 0x8F5F, 0x4FB4, {0x8A, 0x76, 0x62, 0xAF, 0xD7, 0x47, 0xCA, 0x3B}}};

    // The probe's failure for a file that is missing, too large or of no known kind.
    virtual HRESULT GetFileInfo(const WCHAR* path, BSTR* info) = 0;
};

namespace haldor::companions {

class MediaInformation final : public ComObject<IZorvicMediaInformation> {
public:
    explicit MediaInformation(IUnknown* outer = nullptr);

    HRESULT GetFileInfo(const WCHAR* path, BSTR* info) override;

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
