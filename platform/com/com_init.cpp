#include "platform/com/com_init.h"

#include "platform/com/com_testing.h"

namespace {

struct ThreadApartment {
    ULONG initCount = 0;
    bool singleThreaded = false;
};

thread_local ThreadApartment t_apartment;

}  // namespace

HRESULT CoInitializeEx(void* reserved, DWORD coinit) {
    if (reserved != nullptr) {
        return E_INVALIDARG;
    }
    bool singleThreaded = (coinit & COINIT_APARTMENTTHREADED) != 0;
    if (t_apartment.initCount == 0) {
        t_apartment.singleThreaded = singleThreaded;
        t_apartment.initCount = 1;
        return S_OK;
    }
    if (t_apartment.singleThreaded != singleThreaded) {
        return RPC_E_CHANGED_MODE;
    }
    ++t_apartment.initCount;
    return S_FALSE;
}

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
    if (t_apartment.initCount > 0) {
        --t_apartment.initCount;
    }
}

HRESULT OleInitialize(void* reserved) {
    return CoInitialize(reserved);
}

void OleUninitialize() {
    CoUninitialize();
}

namespace com_testing {

ULONG ComInitCountOnCurrentThread() {
    return t_apartment.initCount;
}

}  // namespace com_testing
