#include "sources/source_dll_grant.h"

#include "control/plugins/dll_grant_token.h"
#include "records/source_place.h"

HRESULT GetDllGrantToken(const CVideoSourcePlace& settings, CString& token) {
    CString address = settings.item;
    const int star = address.Find(u'*');
    if (IsFileLikeSourceKind(settings.type) && star >= 0 && !address.str().starts_with(u"<") &&
        !address.str().starts_with(u"htmlurl:")) {
        address = address.Left(star);
    }
    token = MakeDllGrantToken(address);
    return S_OK;
}

HRESULT CheckDllGrant(const CVideoSourcePlace& settings) {
    CString token;
    const HRESULT hr = GetDllGrantToken(settings, token);
    if (FAILED(hr)) {
        return hr;
    }
    return token == settings.DllGrant ? 0 : 1;
}
