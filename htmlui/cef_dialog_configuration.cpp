#include "htmlui/cef_dialog_configuration.h"

#include <utility>
#include <vector>

#include "app/description_numbers.h"
#include "common/xml/xml_parser.h"
#include "platform/text/bstr.h"

namespace {

// WS_VISIBLE, removed from a popup so that it starts hidden until the dialog adopts it.
constexpr LONG kPopupStyleRemoved = 0x10000000;

}  // namespace

HRESULT CompleteHostedBrowserConfiguration(CString& configuration, HWND dialogWindow,
                                           bool offscreen, const RECT& client) {
    CJXXMLParser document;
    if (configuration.IsEmpty() || FAILED(document.Load(configuration.GetString(), false))) {
        HRESULT hr = document.CreateNew(u"configuration", nullptr);
        if (FAILED(hr)) {
            return hr;
        }
    }
    std::vector<std::pair<const WCHAR*, CString>> values;
    values.emplace_back(u"accelerated_compositing", u"1");
    values.emplace_back(u"window\\parent", DecimalText(WindowNumber(dialogWindow)));
    if (offscreen) {
        values.emplace_back(u"window\\type", u"offscreen");
        values.emplace_back(u"window\\transparent", u"1");
    } else {
        if (dialogWindow != nullptr) {
            values.emplace_back(u"window\\type", u"child");
        } else {
            values.emplace_back(u"window\\type", u"popup");
            values.emplace_back(u"window\\stylerem", DecimalText(kPopupStyleRemoved));
        }
        values.emplace_back(u"window\\x", DecimalText(client.left));
        values.emplace_back(u"window\\y", DecimalText(client.top));
        values.emplace_back(u"window\\cx", DecimalText(client.right - client.left));
        values.emplace_back(u"window\\cy", DecimalText(client.bottom - client.top));
    }
    for (const auto& [path, value] : values) {
        HRESULT hr = document.SetAttribute(path, value.GetString());
        if (FAILED(hr)) {
            return hr;
        }
    }
    BSTR xml = nullptr;
    HRESULT hr = document.GetXml(&xml);
    if (SUCCEEDED(hr)) {
        configuration = CString(xml);
    }
    SysFreeString(xml);
    return hr;
}
