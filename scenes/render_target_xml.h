// The render target of a scene drawn into a window: the `render` element of a view's preview
// text and of the workspace objects.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CJXRenderEngineObj2XML_render : public CXMLSerializable {
public:
    // The seven attributes in order; a missing or unreadable one reads as 0. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    INT left = 0;  // the target rectangle, in the window's client coordinates
    INT top = 0;
    INT right = 0;
    INT bottom = 0;
    INT64 hwnd = 0;  // the target window; 0 for none
    INT mode = 0;    // how the engine presents into the target
    INT fit = 0;     // how the engine fits the scene into the target
};

// Reads the `render` root element of `text` into `target`. False when the text is no XML
// document with a `render` root.
bool ReadRenderTarget(const CString& text, CJXRenderEngineObj2XML_render& target);
// The `render` element with the record's attributes and nothing else.
CString FormatRenderTarget(CJXRenderEngineObj2XML_render& target);
