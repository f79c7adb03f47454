// CJXXMLParser2: a stack object owning one CJXXMLParser, with CString results. Each accessor
// passes its texts on (null stays a missing text) and converts the answer back.
#pragma once

#include <initializer_list>
#include <utility>

#include "common/xml/xml_parser.h"
#include "platform/text/cstring.h"

class CJXXMLParser2 {
public:
    CJXXMLParser2() = default;
    virtual ~CJXXMLParser2();

    // parser.CreateNew: a new document with its declaration and an empty root element.
    HRESULT CreateNew(const WCHAR* rootName, const WCHAR* encoding);
    // parser.Load of the text.
    HRESULT LoadXml(const WCHAR* xml);
    // LoadXml of `elements` (any number of sibling elements, as render object texts hold them)
    // wrapped in one "configuration" root element.
    HRESULT LoadConfigurationElements(const WCHAR* elements);
    // parser.GetXml; `xml` is set only on success.
    HRESULT GetXml(CString& xml);
    // parser.GetAttribute; on S_OK or S_FALSE `value` receives the value or the default (empty
    // for a null default), on failure it is left as it was.
    HRESULT GetValue(const WCHAR* path, CString& value, const WCHAR* defaultValue);
    // GetValue's string; empty when it failed.
    CString GetValueString(const WCHAR* path, const WCHAR* defaultValue);
    // parser.SetAttribute.
    HRESULT SetValue(const WCHAR* path, const WCHAR* value);
    // SetValue with the number in plain decimal ("%d", "%I64d").
    HRESULT SetValueInt(const WCHAR* path, int value);
    HRESULT SetValueInt64(const WCHAR* path, INT64 value);
    // SetValue for each (path, value) in order; the first failure ends the list and is returned.
    HRESULT SetValues(std::initializer_list<std::pair<const WCHAR*, CString>> values);
    // parser.SetText, parser.EnsureElement, parser.CountElements, parser.AppendXml.
    HRESULT SetText(const WCHAR* path, const WCHAR* text);
    HRESULT EnsureElement(const WCHAR* path);
    UINT CountElements(const WCHAR* path);
    HRESULT AppendXml(const WCHAR* path, const WCHAR* xml);
    // parser.GetText: the text, or the default when the element is missing.
    CString GetTextString(const WCHAR* path, const WCHAR* defaultText);
    // parser.GetNodeXml; on S_OK or S_FALSE `xml` receives the XML text or the default.
    HRESULT GetNodeXmlString(const WCHAR* path, bool deep, CString& xml, const WCHAR* defaultXml);

    CJXXMLParser parser;
};
