#include "app/browser_configuration.h"

#include <string_view>

#include "app/module_path.h"
#include "common/xml/xml_parser.h"
#include "platform/text/bstr.h"

namespace {

constexpr const WCHAR* kConfigurationTemplate =
    u"<configuration cmd=\"\" browser_subprocess_path=\"\" universal_access_from_file_urls=\"1\" "
    u"file_access_from_file_urls=\"1\" cache_path=\"\" log_severity=\"default\">"
    u"</configuration>";

// Reads one decimal number the way a formatted scan does: white space, an optional sign, at
// least one digit. Advances `text` past it.
std::optional<long long> ReadScannedNumber(std::u16string_view& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    const size_t firstDigit = at;
    long long value = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // Saturate rather than overflow; a build number that large is far above 2987 anyway.
        if (value < 1'000'000'000'000LL) {
            value = value * 10 + (text[at] - u'0');
        }
        ++at;
    }
    if (at == firstDigit) {
        return std::nullopt;
    }
    text.remove_prefix(at);
    return negative ? -value : value;
}

}  // namespace

bool IsBrowserBuildBefore2988(const CString& versionText) {
    std::u16string_view text(versionText.GetString(), static_cast<size_t>(versionText.GetLength()));
    constexpr std::u16string_view kPrefix = u"Chrome/";
    if (!text.starts_with(kPrefix)) {
        return false;
    }
    text.remove_prefix(kPrefix.size());
    long long numbers[4] = {};
    for (int index = 0; index < 4; ++index) {
        if (index > 0) {
            if (text.empty() || text.front() != u'.') {
                return false;
            }
            text.remove_prefix(1);
        }
        const auto number = ReadScannedNumber(text);
        if (!number) {
            return false;
        }
        numbers[index] = *number;
    }
    return numbers[2] <= 2987;
}

CString BuildBrowserConfiguration(const BrowserConfigurationInputs& inputs,
                                  CHaldorAppXML& configuration) {
    CJXXMLParser document;
    document.Load(kConfigurationTemplate, false);

    CString value;
    configuration.Lookup(u"cefcmd", value, u"--enable-media-stream");
    if (inputs.adapterLuid != 0) {
        const auto luid = static_cast<ULONGLONG>(inputs.adapterLuid);
        CString suffix;
        suffix.Format(u" --gpu-luid=0x%08X%08X", static_cast<DWORD>(luid >> 32),
                      static_cast<DWORD>(luid & 0xFFFFFFFFu));
        value += suffix;
    }
    document.SetAttribute(u"cmd", value);

    configuration.Lookup(u"cefbp", value, u"Zorvic.bp.exe");
    document.SetAttribute(u"browser_subprocess_path", value);

    configuration.Lookup(u"cefcache_path", value, u"");
    if (!value.IsEmpty()) {
        value = PathBelowFolder(inputs.moduleFolder, value);
    }
    document.SetAttribute(u"cache_path", value);

    configuration.Lookup(u"cefd3d_mode", value, u"");
    document.SetAttribute(u"d3d_mode", value);
    document.SetAttribute(u"app_config", inputs.appConfigText);
    if (inputs.logging) {
        document.SetAttribute(u"logoutput", u"1");
    }
    const bool before2988 = inputs.versionText && IsBrowserBuildBefore2988(*inputs.versionText);
    document.SetAttribute(u"background_color", before2988 ? u"16777216" : u"4278190080");

    configuration.Lookup(u"cefua_modifier", value, u"");
    if (inputs.versionText && !value.IsEmpty()) {
        document.SetAttribute(u"user_agent", *inputs.versionText + u" " + value);
    }

    BSTR xml = nullptr;
    document.GetXml(&xml);
    CString text(xml != nullptr ? xml : u"");
    SysFreeString(xml);
    return text;
}
