// The commands of the main dialog's native menu bar. The switches go through the property keys
// of the same name, so a menu click and a page's write do the same; the lists the
// initialisation generated are in app/main_dialog_generated_commands.cpp.
#include <algorithm>
#include <string>
#include <vector>

#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "dialogs/about_dlg.h"
#include "dialogs/props_dlg.h"
#include "dialogs/screen_sel_dlg.h"
#include "dialogs/video_fps_dlg.h"
#include "dialogs/video_size_dlg.h"
#include "engines/render/render_engine.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/shell_execute.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/program_view_items.h"
#include "scenes/video_dlg.h"
#include "sources/source_properties.h"

namespace {

namespace cmd = main_menu_command;

constexpr const WCHAR* kUserAdd = u"user_add";
// The game-capture texts of the two companion programs' windows.
constexpr const WCHAR* kSkypeSource =
    u"<src pid=\"0\" handle=\"0\" GapiType=\"\" width=\"0\" height=\"0\" imagename=\"skype.exe\" "
    u"replace=\"skype_logo.png\" />";
constexpr const WCHAR* kMiracastSource =
    u"<src pid=\"0\" handle=\"0\" GapiType=\"\" width=\"0\" height=\"0\" "
    u"imagename=\"ZorvicMiracastService.exe\" replace=\"miracast.png\" />";
// The transition vendor's pages.
constexpr const WCHAR* kBuyTransitionsPage = u"https://transitions.haldor.example/buy";
constexpr const WCHAR* kUpdatePage = u"https://transitions.haldor.example/update";

constexpr const WCHAR* kPresentationExtension = u"HPres";
// Description and pattern, each ended by a null, as the file dialogs take filters.
constexpr WCHAR kPresentationFilter[] = u"Haldor presentations\0*.HPres\0";
constexpr WCHAR kBitmapFilter[] = u"bitmap files\0*.*\0";

// The path the user chose, or empty when the dialog was cancelled. `filter` holds description
// and pattern pairs, each ended by a null.
template <std::size_t N>
CString AskForFile(HWND owner, bool save, const WCHAR* extension, const WCHAR (&filter)[N]) {
    haldor::ui::FileDialogRequest request;
    request.kind = save ? haldor::ui::FileDialogKind::kSave : haldor::ui::FileDialogKind::kOpen;
    request.owner = owner;
    request.defaultExtension = extension;
    request.filter.assign(filter, N - 1);
    request.flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    std::vector<std::u16string> chosen;
    if (!haldor::ui::RunFileDialog(request, &chosen) || chosen.empty()) {
        return CString();
    }
    return CString(chosen.front().c_str());
}

CPropsDlg* ProgramScenePanel(CHaldorDlg& dialog) {
    return dialog.m_views.empty() ? nullptr : dialog.m_views[0]->m_scenePanel.get();
}

// A switch's key written with the flipped value; the check mark shows what the key left.
void ToggleSwitch(CHaldorDlg& dialog, UINT command, const WCHAR* key, const BOOL& setting) {
    dialog.SetProperty(key, setting ? u"0" : u"1", 255);
    dialog.CheckMenuCommand(command, setting);
}

void AddGameCaptureItem(CHaldorDlg& dialog, const WCHAR* name, const WCHAR* sourceText,
                        bool surfaceSharing) {
    CVideoItem* item = AddItemToProgramView(dialog, SOURCE_KIND_GAME, name, sourceText, kUserAdd);
    if (item == nullptr || !item->source) {
        return;
    }
    item->source->GameCapHideInactive = 1;
    if (surfaceSharing) {
        SetSourceProperty(*item->source, u"prop:GameCapSurfSharing", u"1", 255);
    }
}

}  // namespace

void CHaldorDlg::CheckMenuCommand(UINT command, BOOL checked) {
    if (m_menuBar != nullptr) {
        CheckMenuItem(m_menuBar, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void CHaldorDlg::ApplyOutputSize(LONG width, LONG height) {
    // No larger than the render engine composes: the program picture and every output drawn
    // from it would be refused.
    m_settings.m_outputWidth = static_cast<DWORD>(
        std::clamp<LONG>(width, static_cast<LONG>(CSettings::kMinWidth), kLargestComposedSide));
    m_settings.m_outputHeight = static_cast<DWORD>(
        std::clamp<LONG>(height, static_cast<LONG>(CSettings::kMinHeight), kLargestComposedSide));
    UpdateResolutionMenu();
    UpdateOutputObjects();
    LayoutAllViews();
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (view && view->m_active != 0 && view->m_videoDlg) {
            view->m_videoDlg->UpdateViewport();
        }
    }
    SaveSettings();
}

INT_PTR CHaldorDlg::RunModal(CDialog& dialog) {
    CEnableModelessGuard modelessDisabled(*this);
    return dialog.DoModal();
}

void CHaldorDlg::OnMenuCommand(UINT command) {
    CPropsDlg* panel = ProgramScenePanel(*this);
    switch (command) {
        case cmd::kNewPresentation:
            NewPresentation();
            return;
        case cmd::kLoadPresentation:
            if (const CString path =
                    AskForFile(m_hWnd, false, kPresentationExtension, kPresentationFilter);
                !path.IsEmpty()) {
                LoadPresentation(path.GetString());
            }
            return;
        case cmd::kSavePresentation:
            if (const CString path =
                    AskForFile(m_hWnd, true, kPresentationExtension, kPresentationFilter);
                !path.IsEmpty()) {
                SavePresentation(path.GetString());
            }
            return;
        case cmd::kAddCamera:
            if (panel != nullptr) {
                panel->ShowAddCameraMenu(InteractiveAddRequest(kUserAdd), nullptr, 0);
            }
            return;
        case cmd::kAddMediaFile:
            if (panel != nullptr) {
                panel->AddMediaFile(InteractiveAddRequest(kUserAdd), nullptr);
            }
            return;
        case cmd::kAddBitmap:
            if (const CString path = AskForFile(m_hWnd, false, u"bmp", kBitmapFilter);
                !path.IsEmpty() && AddItemToProgramView(*this, SOURCE_KIND_PICTURE, nullptr,
                                                        path.GetString(), kUserAdd) != nullptr) {
                UpdateSceneConfig();
            }
            return;
        case cmd::kAddScreenRegion: {
            CScreenSelDlg picker(nullptr);
            if (RunModal(picker) == IDOK) {
                AddScreenRegionToProgramView(*this, picker, kUserAdd);
            }
            return;
        }
        case cmd::kAddUrl:
            if (panel != nullptr) {
                panel->AddLiveStream(InteractiveAddRequest(kUserAdd), nullptr);
            }
            return;
        case cmd::kAddGameSource:
            if (panel != nullptr) {
                panel->ShowAddGameMenu(InteractiveAddRequest(kUserAdd), nullptr, 0, 0);
            }
            return;
        case cmd::kAddSkype:
            AddGameCaptureItem(*this, u"Skype", kSkypeSource, false);
            return;
        case cmd::kAddMiracast:
            AddGameCaptureItem(*this, u"Miracast", kMiracastSource, true);
            return;
        case cmd::kRemoveSource:
            if (panel != nullptr) {
                panel->OnRemove();
            }
            return;
        case cmd::kExit:
            // As a close when an automation client holds the dialog, else as Enter.
            if (m_automationProxy != nullptr) {
                OnClose();
            } else {
                OnOK();
            }
            return;
        case cmd::kCustomResolution: {
            CVideoSizeDlg size(nullptr);
            size.m_mainDialog = this;
            size.m_width = static_cast<int>(m_settings.m_customWidth);
            size.m_height = static_cast<int>(m_settings.m_customHeight);
            if (RunModal(size) == IDOK) {
                // Raised again here: a field still being typed in keeps what was typed.
                ApplyOutputSize(std::max(size.m_width, CVideoSizeDlg::kSmallestWidth),
                                std::max(size.m_height, CVideoSizeDlg::kSmallestHeight));
            }
            return;
        }
        case cmd::kCustomFrameRate: {
            CVideoFpsDlg rate(nullptr);
            rate.m_mainDialog = this;
            rate.m_frameDuration = m_settings.m_customFrameTime;
            if (RunModal(rate) == IDOK) {
                ApplyMenuFrameTime(rate.m_frameDuration);
            }
            return;
        }
        case cmd::kHighlightSources:
            ToggleSwitch(*this, command, u"highlight", m_settings.m_highlightSources);
            return;
        case cmd::kDeviceOutput:
            ToggleSwitch(*this, command, u"enableout", m_settings.m_deviceOutput);
            return;
        case cmd::kInteractSkype:
            ToggleSwitch(*this, command, u"interactskype", m_settings.m_interactSkype);
            return;
        case cmd::kNoTransition:
            SetTransitionForAllViews(CString());
            SaveSettings();
            return;
        case cmd::kBuyTransitions:
            ShellExecuteW(m_hWnd, u"open", kBuyTransitionsPage, nullptr, nullptr, SW_SHOWNORMAL);
            return;
        case cmd::kUpdate:
            ShellExecuteW(m_hWnd, u"open", kUpdatePage, nullptr, nullptr, SW_SHOWNORMAL);
            return;
        case cmd::kContents:
            ShowHelp();
            return;
        case cmd::kAbout: {
            CAboutDlg about(nullptr);
            about.m_mainDialog = this;
            RunModal(about);
            return;
        }
        default:
            OnGeneratedMenuCommand(command);
            return;
    }
}
