// The catalogue file: a JSON description of devices, endpoints and adapters that the program
// reads from the per-user folder, and tests write. The reader is strict: a field it does not
// know, a value of the wrong type, a number out of its range or an absurd size is an error that
// names the path of the field ("devices[0].pins[1].name: unknown field").
//
// Shape (every field but the identities is optional):
//   { "devices": [ { "category": "video" | "audio" | "audiocompressor" | "audiorenderer" |
//   "{GUID}",
//                    "displayName": "...", "properties": { "FriendlyName": "...", "WaveInId": 0 },
//                    "filterClass": "{GUID}", "filterName": "...",
//                    "pins": [ { "id": "0", "name": "Capture", "direction": "output" | "input",
//                                "category": "capture" | "preview" | "{GUID}",
//                                "streamConfig": true, "connected": false, "currentFormat": 0,
//                                "mediaTypes": [ { "video": { "subtype": "YUY2" | "{GUID}",
//                                    "width": 1280, "height": 720, "frameTime": 333333,
//                                    "header": 1 | 2, "interlaceFlags": 0 } },
//                                  { "audio": { "channels": 2, "samplesPerSec": 48000,
//                                    "bitsPerSample": 16 } },
//                                  { "raw": { "majortype": "{GUID}", "subtype": "{GUID}",
//                                    "formattype": "{GUID}", "format": "hex bytes" } } ] } ],
//                    "cameraControls": [ { "property": 4, "min": -13, "max": -1, "step": 1,
//                                          "default": -6, "caps": 3, "value": -6, "flags": 1 } ],
//                    "videoProcAmp": [ ... ],
//                    "crossbars": [ { "inputs": [ { "type": 2, "related": -1 } ], "outputs": [ ...
//                    ],
//                                     "allowedRoutes": [ [0, 1] ], "routing": [ 0 ] } ],
//                    "horizontalLocked": 1, "topologyNodes": [ "{GUID}" ],
//                    "ksValues": [ { "set": "{GUID}", "id": 0, "node": 3, "instancePrefix": "hex",
//                                    "value": "hex", "settable": true } ],
//                    "vendorInterfaces": [ "{GUID}" ], "droppedFrames": [ 0, 100 ],
//                    "mixLevel": 1.0, "mixEnabled": true, "fileSource": false,
//                    "consumers": [ "..." ], "usbSpeed": 3, "usbSpeedText": "...",
//                    "associatedAudio": "...", "testPatternColour": 255 } ],
//     "endpoints": [ { "id": "...", "friendlyName": "...", "interfaceFriendlyName": "...",
//                      "deviceDescription": "...", "flow": "render" | "capture", "state": 1,
//                      "defaultFor": [ "console", "multimedia", "communications" ],
//                      "mixFormat": { "tag": 65534, "channels": 2, "samplesPerSec": 48000,
//                                     "bitsPerSample": 32, "validBits": 32, "channelMask": 3,
//                                     "subFormat": "float" | "pcm" | "{GUID}" },
//                      "directSoundGuid": "{GUID}", "formFactor": 1, "jackSubType": "{GUID}",
//                      "topologyDeviceId": "...", "topologyInstanceId": "...", "waveNumber": 0,
//                      "masterVolume": 1.0, "mute": false, "channelVolumes": [ 1.0, 1.0 ] } ],
//     "adapters": [ { "description": "...", "luid": 1234, "instancePath": "..." } ] }
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/dshow/device_catalogue_entries.h"

namespace haldor::devices {

// The largest catalogue file read (bytes).
constexpr std::size_t kMaxCatalogueFileSize = 4 * 1024 * 1024;

// S_OK with the catalogue; HRESULT_FROM_WIN32(ERROR_INVALID_DATA) with the reason in *error
// (when given) for text that is not a valid catalogue. *catalogue is changed only on success.
HRESULT ReadCatalogueJson(std::string_view text, DeviceCatalogue* catalogue, std::string* error);
// The same for a file, read as a regular file only: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when
// it does not exist, ERROR_INVALID_DATA for a file larger than kMaxCatalogueFileSize (refused
// before it is read), and the other read failures of files::ReadWholeFile (ERROR_BAD_FILE_TYPE
// for a FIFO or device, ERROR_ACCESS_DENIED, ...) with the path in *error.
HRESULT ReadCatalogueFile(const std::string& path, DeviceCatalogue* catalogue, std::string* error);

}  // namespace haldor::devices
