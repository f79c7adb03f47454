#include "control/commands/capture_item_commands.h"

#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "app/window_identity.h"
#include "common/xml/serialize_node.h"
#include "common/xml/xml_parser2.h"
#include "control/commands/add_menu_argument.h"
#include "control/commands/item_add_request.h"
#include "devices/media_enum.h"
#include "dialogs/props_dlg.h"
#include "dialogs/screen_sel_dlg.h"
#include "platform/com/error_info.h"
#include "platform/text/number_parse.h"
#include "platform/ui/prompts.h"
#include "records/game_source_list.h"
#include "sources/capture_target_names.h"

namespace capture_item_commands {

// The name a new capture device item shows: the video device's, else the audio device's with
// that identity; a device nobody has is still added, under a plain name.
CString CaptureDeviceName(const CString& device) {
    CJXMediaEnumVSrc videoDevices;
    CString name = videoDevices.FindByMoniker(device.GetString()).name;
    if (name.IsEmpty()) {
        CJXMediaEnumASrc audioDevices;
        name = audioDevices.FindByMoniker(device.GetString()).name;
    }
    return name.IsEmpty() ? CString(u"video device") : name;
}

// The moniker of the device whose name is `name`: a camera before a microphone, the exact name
// before one that differs in letter case. Empty when no device has it.
CString CaptureDeviceNamed(const CString& name) {
    CJXMediaEnumVSrc videoDevices;
    CJXMediaEnumASrc audioDevices;
    for (const bool exact : {true, false}) {
        for (const CJXMediaEnum* list : {static_cast<CJXMediaEnum*>(&videoDevices),
                                         static_cast<CJXMediaEnum*>(&audioDevices)}) {
            for (const CJXMediaEnumDev& device : list->devices) {
                if (exact ? device.name == name : device.name.CompareNoCase(name) == 0) {
                    return device.disp;
                }
            }
        }
    }
    return CString();
}

// A device is named in "dev:" by its moniker; a name that no moniker has but a device has names
// that device, so the name a list shows works too.
CString DeviceOfText(const CString& text) {
    {
        CJXMediaEnumVSrc videoDevices;
        CJXMediaEnumASrc audioDevices;
        if (!videoDevices.FindByMoniker(text.GetString()).disp.IsEmpty() ||
            !audioDevices.FindByMoniker(text.GetString()).disp.IsEmpty()) {
            return text;
        }
    }
    const CString named = CaptureDeviceNamed(text);
    return named.IsEmpty() ? text : named;
}

HRESULT AddCaptureDevice(CommandCall& call, const ItemAddRequest& request, const CString& device) {
    const CString name = CaptureDeviceName(device);
    return call.SaveSceneConfigAfter(CreateItemFromSpec(call.targetScene.Get(), request,
                                                        device.GetString(), name.GetString(),
                                                        SOURCE_KIND_CAPTURE_DEVICE, nullptr));
}

// Why nothing is added when the command would ask: nobody sees the program's menus and pickers.
HRESULT NobodyToAsk(std::u16string_view prompt) {
    return NobodyAnswersPrompt(prompt, u"name what to add, as \"haldorctl sources\" lists it");
}

HRESULT NothingNamed(const CString& name, const std::u16string& what) {
    return haldor::com::FailBecause(
        HRESULT_FROM_WIN32(ERROR_NOT_FOUND),
        u"no " + what + u" is named \"" + name.str() + u"\": \"haldorctl sources\" lists them");
}

// The window the description's "hwnd" names, and each of "module", "window" and "class" that
// the description leaves out filled from that window; attributes given stay as given.
void CompleteScreenDescription(CJXXMLParser2& description) {
    const CString handle = description.GetValueString(u"hwnd", u"");
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(ParseInt64(handle.str(), 10)));
    CString value;
    if (description.GetValue(u"module", value, nullptr) != S_OK) {
        CString module;
        if (window != nullptr) {
            GetWindowAppUserModelId(window, module);
            if (module.IsEmpty()) {
                GetWindowProcessImageName(window, module);
            }
        }
        description.SetValue(u"module", module.GetString());
    }
    if (description.GetValue(u"window", value, nullptr) != S_OK) {
        CString title;
        GetWindowTextString(window, title);
        description.SetValue(u"window", title.GetString());
    }
    if (description.GetValue(u"class", value, nullptr) != S_OK) {
        CString className;
        GetWindowClassName(window, className);
        description.SetValue(u"class", className.GetString());
    }
}

// Whether a text is a description (XML) rather than a name: it starts with '<' after blanks.
bool IsMarkup(const CString& text) {
    const std::u16string_view view = text.str();
    const std::size_t first = view.find_first_not_of(u" \t\r\n");
    return first != std::u16string_view::npos && view[first] == u'<';
}

// The running game whose window title is `name`, added as a game item.
HRESULT AddGameNamed(CommandCall& call, const ItemAddRequest& request, const CString& name,
                     INT trackActive) {
    CZorvicGameSourceXML games;
    call.dialog.RebuildGameSourceList(games, FALSE);
    for (const bool exact : {true, false}) {
        for (const CZorvicGameSourceXML_src& game : games.sources) {
            if (exact ? game.wndname == name : game.wndname.CompareNoCase(name) == 0) {
                return call.SaveSceneConfigAfter(CreateItemFromProcess(
                    call.targetScene.Get(), request, game, trackActive, nullptr, nullptr));
            }
        }
    }
    return NothingNamed(name, u"running game");
}

}  // namespace capture_item_commands

HRESULT RunAddCameraCommand(CommandCall& call) {
    using namespace capture_item_commands;
    call.ApplyDefaultTargetScene();
    const AddMenuArgument argument = ReadAddMenuArgument(call.argument);
    const ItemAddRequest request = ItemAddRequestOf(call.placement);
    if (argument.deviceMode) {
        return AddCaptureDevice(call, request, DeviceOfText(argument.device));
    }
    if (!argument.name.IsEmpty()) {
        const CString device = CaptureDeviceNamed(argument.name);
        return device.IsEmpty() ? NothingNamed(argument.name, u"camera or microphone")
                                : AddCaptureDevice(call, request, device);
    }
    if (!haldor::ui::PromptsAreAnswered()) {
        return NobodyToAsk(u"device menu");
    }
    if (CPropsDlg* panel = call.ChosenPanel()) {
        panel->ShowAddCameraMenu(request, argument.point ? &*argument.point : nullptr,
                                 argument.flags);
    }
    return S_OK;
}

HRESULT RunAddGameSourceCommand(CommandCall& call) {
    call.ApplyDefaultTargetScene();
    call.targetView = call.ChosenViewIndex();
    CString text = call.argument;
    const INT trackActive = TakeTrackActivePrefix(text);
    const AddMenuArgument argument = ReadAddMenuArgument(text);
    const ItemAddRequest request = ItemAddRequestOf(call.placement);
    if (!argument.name.IsEmpty()) {
        return capture_item_commands::AddGameNamed(call, request, argument.name, trackActive);
    }
    if (!argument.deviceMode) {
        if (!haldor::ui::PromptsAreAnswered()) {
            return capture_item_commands::NobodyToAsk(u"games menu");
        }
        if (CPropsDlg* panel = call.ChosenPanel()) {
            panel->ShowAddGameMenu(request, argument.point ? &*argument.point : nullptr,
                                   argument.flags, trackActive);
        }
        return S_OK;
    }
    // A description that names no running game adds nothing, and the caller hears so.
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(argument.device, false)) {
        return E_INVALIDARG;
    }
    CXMLSerializeNode element = document.GetChild(u"src", NODE_ELEMENT, false);
    CZorvicGameSourceXML_src game;
    if (!element.node || !game.ExchangeXml(element)) {
        return E_INVALIDARG;
    }
    return call.SaveSceneConfigAfter(CreateItemFromProcess(
        call.targetScene.Get(), request, game, trackActive, argument.device.GetString(), nullptr));
}

HRESULT RunAddScreenCommand(CommandCall& call) {
    call.ApplyDefaultTargetScene();
    const ItemAddRequest request = ItemAddRequestOf(call.placement);
    if (call.argument.IsEmpty() && !haldor::ui::PromptsAreAnswered()) {
        return capture_item_commands::NobodyToAsk(u"screen picker");
    }
    if (call.argument.IsEmpty()) {
        CScreenSelDlg picker(call.dialog.GetViewUiTarget(call.ChosenViewIndex(), nullptr));
        bool picked = false;
        {
            CEnableModelessGuard modelessDisabled(call.dialog);
            picked = picker.DoModal() == IDOK;
        }
        if (!picked) {
            return S_OK;
        }
        return call.SaveSceneConfigAfter(ScreenItemFromWindow(
            call.targetScene.Get(), request, picker.m_targetWindow, picker.m_selection,
            picker.m_clientArea, picker.m_desktopName.GetString(), nullptr));
    }
    // A text that is no description names a screen or a window.
    if (!capture_item_commands::IsMarkup(call.argument)) {
        const std::optional<CaptureTarget> target = FindCaptureTarget(call.argument);
        if (!target) {
            return capture_item_commands::NothingNamed(call.argument, u"screen or window");
        }
        return call.SaveSceneConfigAfter(
            ScreenItemFromWindow(call.targetScene.Get(), request, target->window, target->rect, 0,
                                 target->desktop.GetString(), nullptr));
    }
    // A description that does not parse adds nothing, and the caller hears so.
    CJXXMLParser2 description;
    HRESULT hr = description.LoadXml(call.argument.GetString());
    if (FAILED(hr)) {
        return hr;
    }
    capture_item_commands::CompleteScreenDescription(description);
    CString text;
    hr = description.GetXml(text);
    if (FAILED(hr)) {
        return hr;
    }
    return call.SaveSceneConfigAfter(
        ScreenItemDefault(call.targetScene.Get(), request, text.GetString(), nullptr));
}
