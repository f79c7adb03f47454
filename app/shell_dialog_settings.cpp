#include "app/shell_dialog_settings.h"

#include <string_view>

#include "app/module_path.h"
#include "platform/text/number_parse.h"

std::optional<SIZE> ReadShellSize(const CString& text) {
    const std::u16string_view whole(text.GetString(), static_cast<size_t>(text.GetLength()));
    const size_t comma = whole.find(u',');
    if (comma == std::u16string_view::npos ||
        whole.find(u',', comma + 1) != std::u16string_view::npos) {
        return std::nullopt;
    }
    const LONG width = ParseLong(whole.substr(0, comma), 10);
    const LONG height = ParseLong(whole.substr(comma + 1), 10);
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return SIZE{width, height};
}

CString ShellPageLocation(const CString& value, const CString& moduleFolder) {
    if (value.Find(u"://") >= 0) {
        return value;
    }
    return PathBelowFolder(moduleFolder, value);
}

ShellDialogSettings ReadShellDialogSettings(CHaldorAppXML& configuration,
                                            const CString& moduleFolder,
                                            const CString& defaultTitle) {
    ShellDialogSettings settings;
    settings.title = defaultTitle;
    CString value;
    configuration.Lookup(u"startuphtml", value, u"zorvicindex.html");
    settings.page = ShellPageLocation(value, moduleFolder);

    configuration.Lookup(u"index_initsize", value, u"");
    if (const auto size = ReadShellSize(value)) {
        settings.initialSize = *size;
    }
    configuration.Lookup(u"index_minsize", value, u"");
    settings.minimumTrackSize = ReadShellSize(value);

    configuration.Lookup(u"index_track", value, u"0");
    settings.trackPlacement = ParseLong(value.GetString(), 10) != 0;
    configuration.Lookup(u"index_flags", value, u"0");
    settings.flags |= static_cast<DWORD>(ParseLong(value.GetString(), 10));
    configuration.Lookup(u"index_timeout", value, u"0");
    settings.firstLoadTimeout = ParseULong(value.GetString(), 10);
    configuration.Lookup(u"index_bkgnd", value, u"0");
    settings.backgroundColour = ParseULong(value.GetString(), 10);
    if (configuration.Lookup(u"index_title", value, u"")) {
        settings.title = value;
    }
    return settings;
}
