#include "records/app_data_file.h"

#include "platform/module/executable_folder.h"

bool CHaldorDataRes::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"width", NODE_ATTRIBUTE, width, 0);
    node.ExchangeField(u"height", NODE_ATTRIBUTE, height, 0);
    node.ExchangeField(u"desc", NODE_ATTRIBUTE, desc, CString());
    return true;
}

CString CHaldorDataRes::MenuText() const {
    CString text;
    text.Format(u"%dx%d - %s", width, height, desc);
    return text;
}

bool CHaldorDataFps::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"frametime", NODE_ATTRIBUTE, frametime, 0);
    node.ExchangeField(u"desc", NODE_ATTRIBUTE, desc, CString());
    return true;
}

CString CHaldorDataFps::MenuText() const {
    // Computed in single precision, as the menus always showed it; a frame time that is not
    // positive is never divided by.
    const float rate = frametime > 0 ? 10000000.0f / static_cast<float>(frametime) : 0.0f;
    CString text;
    text.Format(u"%.2f fps", static_cast<double>(rate));
    return text;
}

bool CHaldorData::ExchangeXml(CXMLSerializeNode& node) {
    const bool resolutions = node.ExchangeList(u"resolution", resolution);
    const bool frameRates = node.ExchangeList(u"framerate", framerate);
    return resolutions && frameRates;
}

CString HaldorDataFilePath() {
    CString path;
    path.Format(u"%s\\Haldor\\HaldorData.xml", GetExecutableFolder());
    return path;
}

void LoadHaldorDataFile(CHaldorData& data, const CString& path) {
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(path, true)) {
        return;
    }
    CXMLSerializeNode configuration = root.GetChild(u"configuration", NODE_ELEMENT, true);
    if (configuration.node) {
        data.ExchangeXml(configuration);
    }
}
