// Audio endpoint records: the machine's render and capture endpoints as the endpoint list writes
// them (one "dev" element per endpoint).
#pragma once

#include <vector>

#include "common/xml/serialize_node.h"

// The endpoint state as text: the names of the state bits 1, 2, 4 and 8 that are set, then the
// other bits (or 0 when no bit is set) as eight upper-case hexadecimal digits, joined by " | ".
// 1 gives "Active", 9 "Active | Unplugged", 0 "00000000".
CString FormatEndpointState(DWORD state);

// One audio endpoint.
class CEnumWASAPI_dev : public CXMLSerializable {
public:
    // Writing first cleans the names (the record keeps the cleaned names). The Default* numbers
    // are written only when not 0 and "InstanceId" only when set; everything is always read.
    // FormFactor and JackSubType are not persisted. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Replaces every character with a code from 1 to 31 by a blank in name, adapter and
    // adapterdev, so control characters never reach the XML text.
    void CleanNames();

    CString name;        // the endpoint's friendly name
    CString adapter;     // the friendly name of its device interface
    CString adapterdev;  // the device description
    CString id;          // the endpoint id
    CString DataFlow;    // "Render", "Capture", or another flow as its decimal number
    CString State;       // FormatEndpointState of the endpoint state
    CString DSoundGuid;  // DirectSound GUID text, upper case
    CString WaveId;      // decimal number of the legacy wave device of the endpoint
    CString InstanceId;  // device instance id found through the endpoint's topology
    INT DefaultConsole = 0;
    INT DefaultMultimedia = 0;
    INT DefaultCommunication = 0;
    INT FormFactor = 10;  // 10: unspecified form factor; not persisted
    CString JackSubType;  // not persisted
    DWORD SamplesPerSec = 0;
    DWORD ChannelMask = 0;
    DWORD BitsPerSample = 0;  // the container size
    GUID SubFormat = GUID_NULL;
};

// The list of endpoints, in the order they were found.
class CEnumWASAPI : public CXMLSerializable {
public:
    // Replaces the list with every render and capture endpoint in every state, in Core Audio's
    // order (audio_endpoint_enumeration.cpp). The failure of making the device enumerator or of
    // listing the endpoints is returned, the list then empty; an endpoint whose properties,
    // flow, topology or mix format cannot be read is listed with those fields empty. At most
    // kMaxEndpoints endpoints are taken. S_OK otherwise.
    HRESULT Enumerate();

    // One "dev" child of the list element per endpoint. Gives the list exchange's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // More endpoints than any machine has are not believed.
    static constexpr UINT kMaxEndpoints = 4096;

    std::vector<CEnumWASAPI_dev> devices;
};
