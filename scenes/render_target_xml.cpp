#include "scenes/render_target_xml.h"

bool CJXRenderEngineObj2XML_render::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"left", NODE_ATTRIBUTE, left, 0);
    node.ExchangeField(u"top", NODE_ATTRIBUTE, top, 0);
    node.ExchangeField(u"right", NODE_ATTRIBUTE, right, 0);
    node.ExchangeField(u"bottom", NODE_ATTRIBUTE, bottom, 0);
    node.ExchangeField(u"hwnd", NODE_ATTRIBUTE, hwnd, INT64{0});
    node.ExchangeField(u"mode", NODE_ATTRIBUTE, mode, 0);
    node.ExchangeField(u"fit", NODE_ATTRIBUTE, fit, 0);
    return true;
}

bool ReadRenderTarget(const CString& text, CJXRenderEngineObj2XML_render& target) {
    target = CJXRenderEngineObj2XML_render();
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(text, false) || root.CountChildren(u"render") != 1) {
        return false;
    }
    CXMLSerializeNode element = root.GetChild(u"render", NODE_ELEMENT, false);
    return element.ExchangeObject(target);
}

CString FormatRenderTarget(CJXRenderEngineObj2XML_render& target) {
    CXMLSerializeNode root(false, 0);
    if (FAILED(root.NewDocument())) {
        return CString();
    }
    CXMLSerializeNode element = root.GetChild(u"render", NODE_ELEMENT, false);
    element.ExchangeObject(target);
    return element.GetXml();
}
