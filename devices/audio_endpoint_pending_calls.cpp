#include "devices/audio_endpoint_pending_calls.h"

#include "records/audio_endpoint_records.h"

HRESULT EnumerateAudioEndpoints(CEnumWASAPI& endpoints) {
    return endpoints.Enumerate();
}
