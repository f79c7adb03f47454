// The menu bar's lists, filled once at start-up: the data file's resolutions and frame rates and
// the transitions, with command ids counted on from kFirstListCommand without gaps; the channel
// menu's range starts where they end, empty.
#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "dialogs/menu_label.h"
#include "platform/ui/menus.h"

namespace {

constexpr UINT kFirstListCommand = main_menu_command::kFirstGeneratedCommand;
// The fixed entries each list follows: the custom entry and a separator, or "None", "Buy
// transitions" and a separator.
constexpr UINT kResolutionFixedEntries = 2;
constexpr UINT kFrameRateFixedEntries = 2;
constexpr UINT kTransitionFixedEntries = 3;

constexpr UINT kDeviceOutputCommand = main_menu_command::kDeviceOutput;
constexpr UINT kHighlightSourcesCommand = main_menu_command::kHighlightSources;
constexpr UINT kInteractSkypeCommand = main_menu_command::kInteractSkype;

void InsertCommand(HMENU menu, UINT position, UINT command, const CString& text) {
    InsertMenuW(menu, position, MF_BYPOSITION | MF_STRING, command, text.GetString());
}

void CheckCommand(HMENU menu, UINT command, BOOL checked) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

void CHaldorDlg::FillNativeMenus() {
    UINT command = kFirstListCommand;

    const HMENU resolutions = GetResolutionMenu();
    UINT index = 0;
    for (CHaldorDataRes& entry : m_dataFile.resolution) {
        entry.command_id = static_cast<INT>(command);
        InsertCommand(resolutions, kResolutionFixedEntries + index++, command++, entry.MenuText());
    }
    const HMENU frameRates = GetFrameRateMenu();
    index = 0;
    for (CHaldorDataFps& entry : m_dataFile.framerate) {
        entry.command_id = static_cast<INT>(command);
        InsertCommand(frameRates, kFrameRateFixedEntries + index++, command++, entry.MenuText());
    }
    const HMENU transitions = GetTransitionMenu();
    index = 0;
    for (auto& [id, effect] : m_transitionsList.entries) {
        effect.command_id = static_cast<INT>(command);
        InsertCommand(transitions, kTransitionFixedEntries + index++, command++,
                      MenuLabel(effect.name));
    }
    m_channelMenuCommands.first = command;
    m_channelMenuCommands.end = command;

    UpdateResolutionMenu();
    UpdateFpsMenu();
    CheckCommand(m_menuBar, kDeviceOutputCommand, m_settings.m_deviceOutput);
    CheckCommand(m_menuBar, kHighlightSourcesCommand, m_settings.m_highlightSources);
    CheckCommand(m_menuBar, kInteractSkypeCommand, m_settings.m_interactSkype);
    UpdateOutputObjects();
}
