// The screen source record: what a screen source captures, a rectangle of the screen or a window
// known by its handle, process image, title and class (the "screen" element of the source text).
#pragma once

#include "common/xml/serialize_node.h"

class CScreenSourceXML : public CXMLSerializable {
public:
    // "left", "top", "width", "height", "hwnd", "module", "window", "class", "wclient",
    // "desktop". Reading makes the rectangle from left, top, width and height, all zero when it
    // would be empty, and lower-cases the module. Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    RECT rect{0, 0, 0, 0};  // screen coordinates; all zero for a whole window or nothing
    INT64 hwnd = 0;         // the captured window; 0 for none
    CString module;         // image path of the window's process
    CString window;         // the window's title
    CString className;      // the window's class name, persisted as "class"
    INT wclient = 0;        // not 0: capture the window's client area
    CString desktop;
};
