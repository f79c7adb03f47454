#include "records/audio_endpoint_records.h"

namespace {

void BlankControlCharacters(CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR ch = text[i];
        if (ch >= 1 && ch <= 31) {
            text.SetAt(i, u' ');
        }
    }
}

// A role flag: written only when set, always read.
void ExchangeDefaultFlag(CXMLSerializeNode& node, const WCHAR* name, INT& flag) {
    if (node.loading || flag != 0) {
        node.ExchangeField(name, NODE_ATTRIBUTE, flag, 0);
    }
}

}  // namespace

CString FormatEndpointState(DWORD state) {
    static constexpr struct {
        DWORD bit;
        const WCHAR* name;
    } kStateNames[] = {
        {0x1, u"Active"}, {0x2, u"Disabled"}, {0x4, u"Not present"}, {0x8, u"Unplugged"}};
    CString text;
    for (const auto& named : kStateNames) {
        if ((state & named.bit) != 0) {
            text += named.name;
            text += u" | ";
        }
    }
    const DWORD otherBits = state & ~DWORD{0xF};
    if (otherBits != 0 || state == 0) {
        text.AppendFormat(u"%08X | ", otherBits);
    }
    text.TrimRight(u" |");
    return text;
}

void CEnumWASAPI_dev::CleanNames() {
    BlankControlCharacters(name);
    BlankControlCharacters(adapter);
    BlankControlCharacters(adapterdev);
}

bool CEnumWASAPI_dev::ExchangeXml(CXMLSerializeNode& node) {
    if (!node.loading) {
        CleanNames();
    }
    node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
    node.ExchangeField(u"adapter", NODE_ATTRIBUTE, adapter, CString());
    node.ExchangeField(u"adapterdev", NODE_ATTRIBUTE, adapterdev, CString());
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, CString());
    node.ExchangeField(u"DataFlow", NODE_ATTRIBUTE, DataFlow, CString());
    node.ExchangeField(u"State", NODE_ATTRIBUTE, State, CString());
    node.ExchangeField(u"DSoundGuid", NODE_ATTRIBUTE, DSoundGuid, CString());
    node.ExchangeField(u"WaveId", NODE_ATTRIBUTE, WaveId, CString());
    ExchangeDefaultFlag(node, u"DefaultConsole", DefaultConsole);
    ExchangeDefaultFlag(node, u"DefaultMultimedia", DefaultMultimedia);
    ExchangeDefaultFlag(node, u"DefaultCommunication", DefaultCommunication);
    if (node.loading || !InstanceId.IsEmpty()) {
        node.ExchangeField(u"InstanceId", NODE_ATTRIBUTE, InstanceId, CString());
    }
    node.ExchangeField(u"SamplesPerSec", NODE_ATTRIBUTE, SamplesPerSec, 0);
    node.ExchangeField(u"ChannelMask", NODE_ATTRIBUTE, ChannelMask, 0);
    node.ExchangeField(u"BitsPerSample", NODE_ATTRIBUTE, BitsPerSample, 0);
    node.ExchangeField(u"SubFormat", NODE_ATTRIBUTE, SubFormat, GUID_NULL);
    return true;
}

bool CEnumWASAPI::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeList(u"dev", devices);
}
