// The device and endpoint lists as XML texts for the pages: a new document whose root element
// "list" holds one "dev" element per device.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// The devices of the category a word names: "vsrc" the video capture devices (with the extra
// capture box entry when its class can be made), "asrc" the audio capture devices,
// "decklinkplayout" the DeckLink playout devices with their formats (none without the DeckLink
// companion), any other word a category class id in braces. S_OK with the text, an empty
// category giving an empty list; a word that is no class id gives the parse failure, a failed
// enumeration its failure, a list that cannot be written E_FAIL.
HRESULT WriteCaptureDeviceListXml(const CString& categoryWord, CString& xml);

// The machine's audio endpoints (CEnumWASAPI::Enumerate). The enumeration's failure, or E_FAIL
// when the list cannot be written.
HRESULT WriteAudioEndpointListXml(CString& xml);
