#include "sources/video_source.h"

HRESULT CVideoSource::CreateEngineObject(int, const CString&, const CZorvicGameSourceXML_src*) {
    return E_NOTIMPL;
}

int CVideoSource::GetEffectiveVolume() const { return 100; }
