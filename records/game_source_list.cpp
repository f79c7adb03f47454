#include "records/game_source_list.h"

bool CZorvicGameSourceXML_src_param::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
    node.ExchangeField(u"value", NODE_ATTRIBUTE, value, CString());
    return true;
}

bool CZorvicGameSourceXML_src::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"pid", NODE_ATTRIBUTE, pid, 0);
    node.ExchangeField(u"handle", NODE_ATTRIBUTE, handle, 0);
    node.ExchangeField(u"hwnd", NODE_ATTRIBUTE, hwnd, 0);
    node.ExchangeField(u"GapiType", NODE_ATTRIBUTE, GapiType, CString());
    node.ExchangeField(u"width", NODE_ATTRIBUTE, width, 0);
    node.ExchangeField(u"height", NODE_ATTRIBUTE, height, 0);
    node.ExchangeField(u"flags", NODE_ATTRIBUTE, flags, 0);
    node.ExchangeField(u"wndname", NODE_ATTRIBUTE, wndname, CString());
    node.ExchangeField(u"lastframets", NODE_ATTRIBUTE, lastframets, 0);
    node.ExchangeField(u"fpsRender", NODE_ATTRIBUTE, fpsRender, 0.0f);
    node.ExchangeField(u"fpsCapture", NODE_ATTRIBUTE, fpsCapture, 0.0f);
    node.ExchangeField(u"GPU_VendorId", NODE_ATTRIBUTE, GPU_VendorId, 0);
    node.ExchangeField(u"GPU_DeviceId", NODE_ATTRIBUTE, GPU_DeviceId, 0);
    node.ExchangeField(u"GPU_Luid", NODE_ATTRIBUTE, GPU_Luid, 0);
    if (node.loading || !mods.IsEmpty()) {
        node.ExchangeField(u"mods", NODE_ATTRIBUTE, mods, CString());
    }
    return node.ExchangeList(u"param", params);
}

bool CZorvicGameSourceXML::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeList(u"src", sources);
}

bool CHaldorSwfXML::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeList(u"param", params);
}

void CHaldorSwfXML::ApplyFlashVars(CString& movieVariables) const {
    for (const CHaldorSwfXML_param& param : params) {
        if (param.name == u"flashvars" && movieVariables.IsEmpty()) {
            movieVariables = param.value;
        }
    }
}
