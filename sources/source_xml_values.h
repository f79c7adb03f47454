// Numbers written into engine object descriptions, in the forms the engines read.
#pragma once

#include "common/xml/xml_parser2.h"
#include "platform/base/types.h"

// "%.9e" of the value.
CString EngineFloatText(double value);
// "%.9e" of the value widened to double, at the value path.
HRESULT SetXmlFloat(CJXXMLParser2& document, const WCHAR* path, float value);
// "%u" at the value path.
HRESULT SetXmlUInt(CJXXMLParser2& document, const WCHAR* path, UINT value);
