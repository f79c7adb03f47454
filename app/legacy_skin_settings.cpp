// The legacy skin's colour attributes onto the dialog's skin colours.
#include "app/legacy_skin_settings.h"

#include "common/xml/xml_parser2.h"
#include "platform/text/number_parse.h"

namespace {

struct SkinAttribute {
    const WCHAR* name;
    COLORREF CHaldorDlg::SkinColours::*colour;
};

constexpr SkinAttribute kSkinAttributes[] = {
    {u"MainDlg", &CHaldorDlg::SkinColours::mainDialog},
    {u"Bkgnd", &CHaldorDlg::SkinColours::background},
    {u"Static", &CHaldorDlg::SkinColours::staticText},
    {u"volch", &CHaldorDlg::SkinColours::volumeChannel},
    {u"volsel", &CHaldorDlg::SkinColours::volumeSelected},
    {u"volselamp", &CHaldorDlg::SkinColours::volumeSelectedAmp},
    {u"volmtrch", &CHaldorDlg::SkinColours::volumeMeterChannel},
    {u"volmtramp", &CHaldorDlg::SkinColours::volumeMeterAmp},
};

}  // namespace

HRESULT LoadLegacySkinSettings(CHaldorDlg::SkinColours& colours, const WCHAR* text) {
    if (text == nullptr || *text == 0) {
        return E_INVALIDARG;
    }
    CJXXMLParser2 document;
    const HRESULT hr = document.LoadXml(text);
    if (FAILED(hr)) {
        return hr;
    }
    for (const SkinAttribute& attribute : kSkinAttributes) {
        CString value;
        // S_FALSE: the attribute is absent and its colour stays.
        if (document.GetValue(attribute.name, value, u"") == S_OK) {
            colours.*attribute.colour = static_cast<COLORREF>(ParseLong(value.GetString(), 10));
        }
    }
    return S_OK;
}
