#include "control/commands/capture_item_commands.h"

#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "app/window_identity.h"
#include "common/xml/serialize_node.h"
#include "common/xml/xml_parser2.h"
#include "control/commands/add_menu_argument.h"
#include "control/commands/item_add_request.h"
#include "devices/media_enum.h"
#include "dialogs/native_dialog_pending_calls.h"
#include "dialogs/screen_sel_dlg.h"
#include "platform/text/number_parse.h"
#include "records/game_source_list.h"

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

}  // namespace capture_item_commands

HRESULT RunAddCameraCommand(CommandCall& call) {
    call.ApplyDefaultTargetScene();
    const AddMenuArgument argument = ReadAddMenuArgument(call.argument);
    const ItemAddRequest request = ItemAddRequestOf(call.placement);
    if (argument.deviceMode) {
        const CString name = capture_item_commands::CaptureDeviceName(argument.device);
        return call.SaveSceneConfigAfter(
            CreateItemFromSpec(call.targetScene.Get(), request, argument.device.GetString(),
                               name.GetString(), SOURCE_KIND_CAPTURE_DEVICE, nullptr));
    }
    if (CPropsDlg* panel = call.ChosenPanel()) {
        ShowAddCameraMenu(*panel, request, argument.point ? &*argument.point : nullptr,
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
    if (!argument.deviceMode) {
        if (CPropsDlg* panel = call.ChosenPanel()) {
            ShowAddGameMenu(*panel, request, argument.point ? &*argument.point : nullptr,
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
