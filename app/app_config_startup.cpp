#include "app/app_config_startup.h"

#include "platform/files/file_exists.h"

#include "app/text_file_read.h"
#include "platform/module/executable_folder.h"
#include "platform/picture/resources.h"

namespace {

// The type of raw data resources.
constexpr WORD kDataResourceType = 10;

// The text of the configuration resource; empty when there is none or it decodes to nothing.
CString ResourceText() {
    const HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(kAppConfigResourceId),
                                         MAKEINTRESOURCEW(kDataResourceType));
    if (resource == nullptr) {
        return CString();
    }
    const DWORD size = SizeofResource(nullptr, resource);
    const void* bytes = LockResource(LoadResource(nullptr, resource));
    CString text;
    if (bytes != nullptr && size != 0) {
        const int count = size > static_cast<DWORD>(kMaxTextFileBytes) ? kMaxTextFileBytes
                                                                       : static_cast<int>(size);
        DecodeTextBytes(text, static_cast<const BYTE*>(bytes), count);
    }
    return text;
}

}  // namespace

AppConfigTexts LoadAppConfigAtStartUp(CHaldorAppXML& appXml, bool* unusableFile) {
    if (unusableFile != nullptr) {
        *unusableFile = false;
    }
    const CString folder(GetExecutableFolder());
    const CString resourceText = ResourceText();
    if (!resourceText.IsEmpty()) {
        return appXml.Load(folder, resourceText, false);
    }
    const CString configPath = folder + u"/" + CString(GetExecutableFileName()) + u".config";
    AppConfigTexts texts = appXml.Load(folder, configPath, true);
    if (unusableFile != nullptr) {
        *unusableFile = texts.configuration.IsEmpty() &&
                        haldor::files::FileExists(std::u16string_view(
                            configPath.GetString(), static_cast<size_t>(configPath.GetLength())));
    }
    return texts;
}
