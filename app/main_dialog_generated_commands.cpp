// The menu commands the initialisation generated (app/main_dialog_startup_menus.cpp): the data
// file's resolutions and frame rates, the transitions and the channels, and "Broadcast". Every
// list is tried, as a command id may stand in more than one.
#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"

namespace {

// The channel menu's entry `index` as XML; empty when the channel texts do not read.
CString ChannelXml(const CString& channels, UINT index) {
    CJXXMLParser2 parser;
    if (FAILED(parser.LoadXml(channels.GetString()))) {
        return CString();
    }
    CString path;
    path.Format(u"channel %u", index);
    CString xml;
    parser.GetNodeXmlString(path.GetString(), true, xml, u"<channel />");
    return xml;
}

}  // namespace

void CHaldorDlg::ApplyMenuFrameTime(INT64 frameTime) {
    CString text;
    text.Format(u"%I64d", frameTime);
    SetProperty(u"frametime", text.GetString(), 255);
}

void CHaldorDlg::OnGeneratedMenuCommand(UINT command) {
    for (const CHaldorDataRes& entry : m_dataFile.resolution) {
        if (static_cast<UINT>(entry.command_id) == command) {
            ApplyOutputSize(static_cast<LONG>(entry.width), static_cast<LONG>(entry.height));
            break;
        }
    }
    for (const CHaldorDataFps& entry : m_dataFile.framerate) {
        if (static_cast<UINT>(entry.command_id) == command) {
            ApplyMenuFrameTime(entry.frametime);
        }
    }
    // Copied first: selecting a transition may rebuild the list.
    std::vector<CString> transitions;
    for (const auto& [id, effect] : m_transitionsList.entries) {
        if (static_cast<UINT>(effect.command_id) == command) {
            transitions.push_back(id);
        }
    }
    for (const CString& id : transitions) {
        SetTransitionForAllViews(id);
        SaveSettings();
    }
    if (command >= m_channelMenuCommands.first && command < m_channelMenuCommands.end) {
        const CString xml = ChannelXml(m_channelListText, command - m_channelMenuCommands.first);
        if (!xml.IsEmpty()) {
            m_appEventQueue.PostLiveStreamSelected(xml.GetString());
        }
    }
    if (command == main_menu_command::kBroadcast) {
        m_appEventQueue.PostShowSettings(u"livestreaming");
    }
}
