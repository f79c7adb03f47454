// The application configuration: a small XML document read once at start-up (and again when an
// automation client loads another one into the same object).
//
//   <configuration>
//     <appSettings>
//       <param key="registry" value="Software\Haldor"/>
//       <param key="logo" file="%APPDATA%\logo.txt" value="fallback"/>
//       <param key="skin" regkey="HKEY_CURRENT_USER\Software\Haldor" regval="Skin"/>
//       <param key="environment_PATH" value="%PATH%;/opt/tools"/>
//       <prop key="viewscount" value="3"/>
//       <uicolors .../>
//       <browser_parameters .../>
//     </appSettings>
//   </configuration>
//
// `param` elements are the parameters, looked up by exact key; `prop` elements are start-up
// properties kept in document order. A value can come from a file or a registry value, has its
// %VARIABLES% expanded, and a key "environment_NAME" also sets the variable NAME of the process.
#pragma once

#include <list>
#include <map>

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

// What a load yields besides the parameters and properties. Each text is empty when its part of
// the document is missing or the document could not be read.
struct AppConfigTexts {
    // The whole document, handed on unchanged to the browser component and the script property
    // bag; set only when the document's exchange succeeded.
    CString configuration;
    // The XML of configuration/appSettings/uicolors, the element itself included.
    CString uiColors;
    // The XML of configuration/appSettings/browser_parameters, the element itself included.
    CString browserParameters;
};

// The lock of the object is its own base: every load and lookup holds it.
class CHaldorAppXML : public CCritSec, public CXMLSerializable {
public:
    // One `param` or `prop` element. After Resolve only key and value are left.
    class CHaldorAppXML_param : public CXMLSerializable {
    public:
        // "key" and "value" both ways; "file", "regkey" and "regval" only when loading. A
        // missing attribute reads as empty text. Always true.
        bool ExchangeXml(CXMLSerializeNode& node) override;

        // Makes the final value: the whole text of "file" (relative names below `baseFolder`),
        // else the text value "regval" under the registry key path "regkey" (which starts with a
        // root's name; a missing value gives empty text), else "value" as it is. When the file
        // cannot be read or the key cannot be opened, "value" stays. The three sources are then
        // emptied, the value's %VARIABLES% expanded, and a key "environment_NAME" sets NAME in
        // the process environment. Gives the file or registry failure, S_OK otherwise; the
        // value is usable either way.
        HRESULT Resolve(const CString& baseFolder);

        CString key;
        CString value;
        CString file;
        CString regkey;
        CString regval;
    };

    // Exchanges the document below `node` (the `configuration` element). Loading resolves every
    // new parameter in document order, then every property, and then stores the parameters, a
    // later key replacing an earlier one's value; keys of an earlier load that this document
    // lacks stay. Properties are replaced. Writing writes the parameters in key order and the
    // properties, with "key" and "value" only. True when both lists were exchanged whole.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Reads the document from `source` (its text, or the path of a file when `isFile`) with
    // relative "file" names taken below `baseFolder`. A document that cannot be read or parsed
    // changes nothing and is logged once; one without `configuration` changes nothing.
    AppConfigTexts Load(const CString& baseFolder, const CString& source, bool isFile);

    // The parameter's value and 1 when `key` (compared exactly) is one; otherwise `value` is
    // `defaultValue` (empty text for null) and the result is 0, so a missing key is told from
    // an empty value.
    int Lookup(const WCHAR* key, CString& value, const WCHAR* defaultValue);

    // The properties of the last load, in document order.
    std::list<CHaldorAppXML_param> GetProperties();

private:
    CString m_baseFolder;
    std::map<CString, CHaldorAppXML_param> m_parameters;
    std::list<CHaldorAppXML_param> m_properties;
};
