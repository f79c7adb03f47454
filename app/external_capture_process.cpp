#include "app/external_capture_process.h"

#include "app/main_dialog.h"
#include "app/module_path.h"
#include "app/preloaded_sources.h"
#include "devices/capture_process_names.h"
#include "devices/preloaded_source_isolate.h"

HRESULT StartExternalCaptureProcess(const CVideoSourcePlace& settings,
                                    PreloadedSourceEntry& entry) {
    ComPtr<CZorvicPreloadedSourceIsolate> isolate;
    HRESULT hr = CreatePreloadedSourceIsolate(isolate.GetAddressOf());
    if (SUCCEEDED(hr)) {
        hr = isolate->Start(
            GetModuleRelativePath(GetModuleFileNameString(), kCameraCaptureProcessFileName),
            settings.item);
    }
    if (SUCCEEDED(hr)) {
        entry.externalProcess = std::move(isolate);
    }
    return hr;
}
