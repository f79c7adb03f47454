// The scene panel's add-source menus and entry points: every source they make enters the view's
// current scene through the view's workspace window, and the main dialog's scene configuration
// is refreshed afterwards. Menus, device lists, games and windows are built anew each time.
#include <optional>
#include <vector>

#include "app/enable_modeless_guard.h"
#include "app/haldor_app.h"
#include "app/main_dialog.h"
#include "app/module_path.h"
#include "app/process_queries.h"
#include "app/window_identity.h"
#include "common/util/text_helpers.h"
#include "devices/media_enum.h"
#include "dialogs/add_source_menu_entries.h"
#include "dialogs/menu_label.h"
#include "dialogs/props_dlg.h"
#include "dialogs/screen_sel_dlg.h"
#include "dialogs/select_url_dlg.h"
#include "dialogs/window_process_helpers.h"
#include "items/item_creation.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/menus.h"
#include "platform/ui/window_position.h"
#include "records/game_source_list.h"
#include "records/source_place.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/capture_filter_classes.h"

using namespace add_source_menu;

namespace {

constexpr UINT kAddMenuFlags = TPM_VERNEGANIMATION | TPM_RETURNCMD | TPM_BOTTOMALIGN;
constexpr UINT kAddMenuTrust = 255;
// The command "addcamera" for a view, as a user's add.
constexpr const WCHAR* kAddCameraCommand = u"v:%u|e:user_add|addcamera";
// A window source made from the Add menu captures through the window's own picture.
constexpr const WCHAR* kWindowCaptureMethodKey = u"prop:ScrCapMethod";
constexpr const WCHAR* kWindowCaptureMethod = u"4";
constexpr WCHAR kMediaFileFilter[] = u"media files\0*.*\0";

// A menu destroyed with its sub-menus when it goes, unless a parent menu took it.
class OwnedMenu {
public:
    explicit OwnedMenu(HMENU menu) : m_menu(menu) {}
    ~OwnedMenu() {
        if (m_menu != nullptr) {
            DestroyMenu(m_menu);
        }
    }
    OwnedMenu(const OwnedMenu&) = delete;
    OwnedMenu& operator=(const OwnedMenu&) = delete;

    HMENU Get() const { return m_menu; }
    int Count() const { return GetMenuItemCount(m_menu); }
    void Add(UINT command, const CString& caption) const {
        AppendMenuW(m_menu, MF_STRING, command, caption.GetString());
    }
    // Appends `child` as a sub-menu captioned `caption` when it has entries; it then belongs to
    // this menu.
    void AddSubMenu(OwnedMenu& child, const CString& caption) const {
        if (child.Count() > 0 &&
            AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(child.m_menu),
                        caption.GetString())) {
            child.m_menu = nullptr;
        }
    }

private:
    HMENU m_menu;
};

CString GameCaption(const CZorvicGameSourceXML_src& game) {
    CString path;
    const bool read = GetProcessImagePath(game.pid, path);
    return GameEntryCaption(ImageFileName(path, read), game.pid, game.handle, game.wndname);
}

CString WindowCaption(HWND window) {
    CString title;
    GetWindowTextString(window, title);
    CString imagePath;
    GetWindowProcessImageName(window, imagePath);
    return WindowEntryCaption(title, ImageFileName(imagePath, true));
}

// The running games; none when the list cannot be had.
std::vector<CZorvicGameSourceXML_src> RunningGames(CHaldorDlg& owner) {
    CZorvicGameSourceXML list;
    if (FAILED(owner.RebuildGameSourceList(list, FALSE))) {
        return {};
    }
    return std::move(list.sources);
}

// Where a menu of the entry points opens: the caller's point, else the main dialog's client
// origin on the screen.
POINT MenuPoint(const CHaldorDlg& owner, const POINT* point) {
    if (point != nullptr) {
        return *point;
    }
    POINT origin{0, 0};
    ::ClientToScreen(owner.m_hWnd, &origin);
    return origin;
}

// The folder the program runs from, where its stream player lies.
CString ProgramFolder() {
    if (const CHaldorApp* app = CHaldorApp::Running()) {
        return app->m_moduleFolder;
    }
    return SplitModulePath(GetModuleFileNameString()).folder;
}

CString FilterSourceText(REFCLSID filterClass) {
    CString id;
    GuidToString(id, filterClass);
    CString text;
    text.Format(u"clsid:%s", id.GetString());
    return text;
}

}  // namespace

void CPropsDlg::ShowAddMenu(const ItemAddRequest& request) {
    CHaldorDlg* owner = m_view != nullptr ? m_view->m_owner : nullptr;
    if (owner == nullptr) {
        return;
    }
    CJXMediaEnumVSrc video;
    CJXMediaEnumASrc audio;
    AddMenuIds ids;
    ids.videoDevices = static_cast<UINT>(video.devices.size());
    ids.audioDevices = static_cast<UINT>(audio.devices.size());
    OwnedMenu root(CreatePopupMenu());
    OwnedMenu cameras(CreateMenu());
    OwnedMenu games(CreateMenu());
    OwnedMenu windows(CreateMenu());

    bool depthCamera = false;
    for (UINT i = 0; i < ids.videoDevices; ++i) {
        const CJXMediaEnumDev& device = video.devices[i];
        if (IsListedVideoDevice(device.name, device.disp)) {
            cameras.Add(ids.VideoDevice(i), MenuLabel(device.name));
            depthCamera = depthCamera || IsDepthCamera(device.name);
        }
    }
    ids.gameCaptureHd = CanCreateFilter(kElgatoCaptureFilterClass);
    if (ids.gameCaptureHd) {
        cameras.Add(ids.GameCaptureHd(), CString(kGameCaptureHdName));
    }
    ids.greenScreen = depthCamera && CanCreateFilter(kRealSenseGreenScreenFilterClass);
    if (ids.greenScreen) {
        cameras.Add(ids.GreenScreen(), CString(kGreenScreenName));
    }
    bool audioSeparated = false;
    for (UINT j = 0; j < ids.audioDevices; ++j) {
        const CJXMediaEnumDev& device = audio.devices[j];
        if (IsOwnCaptureDevice(device.name)) {
            continue;
        }
        if (!audioSeparated && cameras.Count() > 0) {
            AppendMenuW(cameras.Get(), MF_SEPARATOR, 0, nullptr);
        }
        audioSeparated = true;
        cameras.Add(ids.AudioDevice(j), MenuLabel(device.name));
    }

    const std::vector<CZorvicGameSourceXML_src> runningGames = RunningGames(*owner);
    ids.games = static_cast<UINT>(runningGames.size());
    for (UINT k = 0; k < ids.games; ++k) {
        games.Add(ids.Game(k), GameCaption(runningGames[k]));
    }
    std::vector<HWND> capturable;
    EnumTopLevelWindows(CollectCapturableWindow, reinterpret_cast<LPARAM>(&capturable));
    ids.windows = static_cast<UINT>(capturable.size());
    for (UINT m = 0; m < ids.windows; ++m) {
        windows.Add(ids.Window(m), WindowCaption(capturable[m]));
    }

    const std::map<CString, CString>& captions = m_view->m_addSourceMenuTexts;
    const bool automation = owner->m_automationProxy != nullptr;
    root.AddSubMenu(cameras, LookupAddMenuCaption(captions, kCameraCaption));
    root.Add(kMediaFileCommand, LookupAddMenuCaption(captions, kFileCaption));
    root.Add(kScreenRegionCommand, LookupAddMenuCaption(captions, kScreenCaption));
    root.AddSubMenu(windows, LookupAddMenuCaption(captions, kWindowCaption));
    if (automation) {
        root.Add(kLiveStreamCommand, LookupAddMenuCaption(captions, kLiveCaption));
        root.Add(kTitleCommand, LookupAddMenuCaption(captions, kTitleCaption));
    }
    root.AddSubMenu(games, LookupAddMenuCaption(captions, kGameCaption));
    if (automation) {
        root.Add(kSwfPluginCommand, LookupAddMenuCaption(captions, kSwfCaption));
    }

    RECT button{};
    m_addButton.GetWindowRect(&button);
    const UINT command = static_cast<UINT>(TrackPopupMenu(root.Get(), kAddMenuFlags, button.left,
                                                          button.top, 0, owner->m_hWnd, nullptr));

    CVideoDlg& workspace = *m_view->m_videoDlg;
    const AddMenuChoice choice = DecodeAddMenuCommand(command, ids);
    switch (choice.action) {
        case AddMenuAction::kNone:
            return;
        case AddMenuAction::kMediaFile:
            AddMediaFile(request, nullptr);
            return;
        case AddMenuAction::kScreenRegion: {
            CScreenSelDlg picker(&workspace);
            if (owner->RunModal(picker) != IDOK) {
                return;
            }
            ComPtr<CVideoPlaceConfig> scene;
            m_view->GetScene(scene, false);
            if (scene != nullptr) {
                ScreenItemFromWindow(scene.Get(), request, picker.m_targetWindow,
                                     picker.m_selection, picker.m_clientArea,
                                     picker.m_desktopName.GetString(), nullptr);
            }
            owner->UpdateSceneConfig();
            return;
        }
        case AddMenuAction::kPageDialog:
            owner->m_appEventQueue.PostShowSettings(PageDialogText(choice.index));
            return;
        case AddMenuAction::kVideoDevice:
        case AddMenuAction::kAudioDevice: {
            const CJXMediaEnumDev& device = choice.action == AddMenuAction::kVideoDevice
                                                ? video.devices[choice.index]
                                                : audio.devices[choice.index];
            CString name;
            name.Format(kAddCameraCommand, static_cast<UINT>(m_view->m_number));
            CString argument;
            argument.Format(u"dev:%s", device.disp.GetString());
            owner->CallFunction(name.GetString(), argument.GetString(), kAddMenuTrust);
            return;
        }
        case AddMenuAction::kGameCaptureHd:
        case AddMenuAction::kGreenScreen: {
            const bool hd = choice.action == AddMenuAction::kGameCaptureHd;
            workspace.AddItem(
                request,
                FilterSourceText(hd ? kElgatoCaptureFilterClass : kRealSenseGreenScreenFilterClass)
                    .GetString(),
                hd ? kGameCaptureHdName : kGreenScreenName, SOURCE_KIND_CAPTURE_DEVICE, nullptr);
            owner->UpdateSceneConfig();
            return;
        }
        case AddMenuAction::kGame: {
            const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            workspace.AddItemFromProcess(request, runningGames[choice.index], shift ? 1 : 0,
                                         nullptr, nullptr);
            owner->UpdateSceneConfig();
            return;
        }
        case AddMenuAction::kWindow: {
            ComPtr<CVideoPlaceConfig> scene;
            m_view->GetScene(scene, false);
            if (scene == nullptr) {
                return;
            }
            ComPtr<CVideoItem> item;
            if (SUCCEEDED(ScreenItemFromWindow(scene.Get(), request, capturable[choice.index],
                                               RECT{}, FALSE, u"", &item))) {
                SetItemProperty(item.Get(), kWindowCaptureMethodKey, kWindowCaptureMethod,
                                kAddMenuTrust);
            }
            owner->UpdateSceneConfig();
            return;
        }
    }
}

void CPropsDlg::AddMediaFile(const ItemAddRequest& request, const WCHAR* path) {
    CHaldorDlg* owner = m_view != nullptr ? m_view->m_owner : nullptr;
    if (owner == nullptr) {
        return;
    }
    CString chosen(path);
    if (path == nullptr) {
        haldor::ui::FileDialogRequest ask;
        ask.kind = haldor::ui::FileDialogKind::kOpen;
        ask.owner = m_view->m_videoDlg->m_hWnd;
        ask.defaultExtension = u"avi";
        ask.filter.assign(kMediaFileFilter, std::size(kMediaFileFilter) - 1);
        ask.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        std::vector<std::u16string> paths;
        CEnableModelessGuard modelessDisabled(*owner);
        if (!haldor::ui::RunFileDialog(ask, &paths) || paths.empty()) {
            return;
        }
        chosen = paths.front().c_str();
    }
    m_view->m_videoDlg->AddItem(request, chosen.GetString(), nullptr, SOURCE_KIND_MEDIA_FILE,
                                nullptr);
    owner->UpdateSceneConfig();
}

void CPropsDlg::ShowAddGameMenu(const ItemAddRequest& request, const POINT* point, UINT flags,
                                INT trackActive) {
    CHaldorDlg* owner = m_view != nullptr ? m_view->m_owner : nullptr;
    if (owner == nullptr) {
        return;
    }
    const std::vector<CZorvicGameSourceXML_src> runningGames = RunningGames(*owner);
    if (runningGames.empty()) {
        return;
    }
    OwnedMenu menu(CreatePopupMenu());
    for (UINT k = 0; k < runningGames.size(); ++k) {
        menu.Add(k + 1, GameCaption(runningGames[k]));
    }
    const POINT at = MenuPoint(*owner, point);
    const auto command = static_cast<UINT>(
        TrackPopupMenu(menu.Get(), flags | TPM_RETURNCMD, at.x, at.y, 0, owner->m_hWnd, nullptr));
    if (command == 0 || command > runningGames.size()) {
        return;
    }
    m_view->m_videoDlg->AddItemFromProcess(request, runningGames[command - 1], trackActive, nullptr,
                                           nullptr);
    owner->UpdateSceneConfig();
}

void CPropsDlg::ShowAddCameraMenu(const ItemAddRequest& request, const POINT* point, UINT flags) {
    CHaldorDlg* owner = m_view != nullptr ? m_view->m_owner : nullptr;
    if (owner == nullptr) {
        return;
    }
    HRESULT listed = S_OK;
    CJXMediaEnumVSrc video(&listed);
    if (FAILED(listed)) {
        return;
    }
    OwnedMenu menu(CreatePopupMenu());
    for (UINT i = 0; i < video.devices.size(); ++i) {
        if (!IsOwnCaptureDevice(video.devices[i].name)) {
            menu.Add(i + 1, MenuLabel(video.devices[i].name));
        }
    }
    const POINT at = MenuPoint(*owner, point);
    const auto command = static_cast<UINT>(
        TrackPopupMenu(menu.Get(), flags | TPM_RETURNCMD, at.x, at.y, 0, owner->m_hWnd, nullptr));
    if (command == 0 || command > video.devices.size()) {
        return;
    }
    const CJXMediaEnumDev& device = video.devices[command - 1];
    m_view->m_videoDlg->AddItem(request, device.disp.GetString(), device.name.GetString(),
                                SOURCE_KIND_CAPTURE_DEVICE, nullptr);
    owner->UpdateSceneConfig();
    owner->UpdateSourceGraphs(0);
}

void CPropsDlg::AddLiveStream(const ItemAddRequest& request, const WCHAR* url) {
    CHaldorDlg* owner = m_view != nullptr ? m_view->m_owner : nullptr;
    if (owner == nullptr) {
        return;
    }
    CString address(url);
    if (url == nullptr) {
        CSelectUrlDlg prompt(m_view->m_videoDlg.get());
        prompt.m_history = owner->m_settings.m_urlHistory;
        if (owner->RunModal(prompt) != IDOK) {
            return;
        }
        owner->m_settings.m_urlHistory = prompt.m_history;
        address = prompt.m_url;
    }
    const std::optional<LiveStreamSource> source = LiveStreamSourceFor(address, ProgramFolder());
    if (!source) {
        return;
    }
    m_view->m_videoDlg->AddItem(request, source->text.GetString(), source->name.GetString(),
                                SOURCE_KIND_MEDIA_FILE, nullptr);
    owner->UpdateSceneConfig();
    owner->SaveSettings();
}
