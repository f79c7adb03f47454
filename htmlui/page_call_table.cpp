#include <algorithm>
#include <array>
#include <string_view>

#include "htmlui/page_call_attached_items.h"
#include "htmlui/page_call_downloads.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_local_properties.h"
#include "htmlui/page_call_presentation.h"
#include "htmlui/page_call_scene_activation.h"
#include "htmlui/page_call_window_state.h"

namespace {

struct NamedPageFunction {
    std::u16string_view name;
    PageFunction function;
};

// A slot's form of a function on the attached items.
template <HRESULT (*Function)(PageCall&, INT), INT Slot>
HRESULT InSlot(PageCall& call) {
    return Function(call, Slot);
}

template <INT Slot, bool Search>
HRESULT AttachInSlot(PageCall& call) {
    return AttachVideoItem(call, Slot, Search);
}

template <HRESULT (*Function)(PageCall&, bool), bool Flag>
HRESULT WithFlag(PageCall& call) {
    return Function(call, Flag);
}

template <HRESULT (*Function)(PageCall&, PickerKind), PickerKind Kind>
HRESULT OfKind(PageCall& call) {
    return Function(call, Kind);
}

template <bool Activate>
HRESULT ChangeSceneActivation(PageCall& call) {
    return SceneActivate(call, Activate);
}

// In the order the dialog announces them, every announced name once; the lookup compares
// names exactly.
constexpr std::array kPageFunctions{
    NamedPageFunction{u"js_to_c", WritePageDebugText},
    NamedPageFunction{u"GetGlobalProperty", GetGlobalProperty},
    NamedPageFunction{u"GetProtectedProperty", GetProtectedProperty},
    NamedPageFunction{u"GetLocalProperty", InSlot<GetLocalProperty, 0>},
    NamedPageFunction{u"GetLocalPropertyAsync", InSlot<GetLocalPropertyAsync, 0>},
    NamedPageFunction{u"SetLocalProperty", InSlot<SetLocalProperty, 0>},
    NamedPageFunction{u"SetLocalPropertyAsync", InSlot<SetLocalPropertyAsync, 0>},
    NamedPageFunction{u"AttachVideoItem", AttachInSlot<0, false>},
    NamedPageFunction{u"SearchVideoItem", AttachInSlot<0, true>},
    NamedPageFunction{u"DlgShow", InSlot<DlgShow, 0>},
    NamedPageFunction{u"GetLocalProperty2", InSlot<GetLocalProperty, 1>},
    NamedPageFunction{u"GetLocalPropertyAsync2", InSlot<GetLocalPropertyAsync, 1>},
    NamedPageFunction{u"SetLocalProperty2", InSlot<SetLocalProperty, 1>},
    NamedPageFunction{u"SetLocalPropertyAsync2", InSlot<SetLocalPropertyAsync, 1>},
    NamedPageFunction{u"AttachVideoItem2", AttachInSlot<1, false>},
    NamedPageFunction{u"SearchVideoItem2", AttachInSlot<1, true>},
    NamedPageFunction{u"DlgShow2", InSlot<DlgShow, 1>},
    NamedPageFunction{u"AttachView", AttachView},
    NamedPageFunction{u"DetachView", DetachView},
    NamedPageFunction{u"SetViewportRect", SetViewportRectangle},
    NamedPageFunction{u"SetViewportRectSub", SetViewportCutOut},
    NamedPageFunction{u"SourcesListOrder", WithFlag<SourcesListOrder, false>},
    NamedPageFunction{u"SourcesListOrderSave", WithFlag<SourcesListOrder, true>},
    NamedPageFunction{u"SourcesListHighlight", WithFlag<SourcesListSend, false>},
    NamedPageFunction{u"SourcesListSelect", WithFlag<SourcesListSend, true>},
    NamedPageFunction{u"SourcesListShowProps", SourcesListShowProps},
    NamedPageFunction{u"SourcesListSubscribeEvents", WithFlag<SourcesListSubscription, true>},
    NamedPageFunction{u"SourcesListUnsubscribeEvents", WithFlag<SourcesListSubscription, false>},
    NamedPageFunction{u"EncryptString", EncryptString},
    NamedPageFunction{u"DecryptString", DecryptString},
    NamedPageFunction{u"AppGetProperty", AppGetProperty},
    NamedPageFunction{u"AppGetPropertyAsync", AppGetPropertyAsync},
    NamedPageFunction{u"AppSetProperty", AppSetProperty},
    NamedPageFunction{u"AppSetPropertyAsync", AppSetPropertyAsync},
    NamedPageFunction{u"AppCallFunc", AppCallFunction},
    NamedPageFunction{u"AppCallFuncAsync", AppCallFunctionAsync},
    NamedPageFunction{u"GetFileContent", GetFileContent},
    NamedPageFunction{u"GetWebContent", GetWebContent},
    NamedPageFunction{u"GetViewId", GetViewId},
    NamedPageFunction{u"SetDialogSize", SetDialogSize},
    NamedPageFunction{u"SetDialogMinSize", SetDialogMinSize},
    NamedPageFunction{u"SetDialogIcon", SetDialogIcon},
    NamedPageFunction{u"SetParentIcon", SetParentIcon},
    NamedPageFunction{u"SetDialogClippingRect", SetDialogClippingRect},
    NamedPageFunction{u"SetPropsDialogSize", SetPropsDialogSize},
    NamedPageFunction{u"SaveScenes", SaveScenes},
    NamedPageFunction{u"MouseDownClient", MouseDownClient},
    NamedPageFunction{u"SetFocus", FocusPage},
    NamedPageFunction{u"SetCapture", StartEyedropper},
    NamedPageFunction{u"ResetCapture", StopEyedropper},
    NamedPageFunction{u"OpenFileDialog", OfKind<RunPicker, PickerKind::kOpen>},
    NamedPageFunction{u"OpenFileDialogAsync", OfKind<RunPickerAsync, PickerKind::kOpen>},
    NamedPageFunction{u"SaveFileDialog", OfKind<RunPicker, PickerKind::kSave>},
    NamedPageFunction{u"SaveFileDialogAsync", OfKind<RunPickerAsync, PickerKind::kSave>},
    NamedPageFunction{u"OpenFolderDialog", OfKind<RunPicker, PickerKind::kFolder>},
    NamedPageFunction{u"OpenFolderDialogAsync", OfKind<RunPickerAsync, PickerKind::kFolder>},
    NamedPageFunction{u"TrackPopupMenu", RequestPopupMenu},
    NamedPageFunction{u"GetCursorPos", GetCursorPosition},
    NamedPageFunction{u"GetWindowPos", GetWindowPos},
    NamedPageFunction{u"SetCursorPos", SetCursorPosition},
    NamedPageFunction{u"GetScreenPixel", GetScreenPixel},
    NamedPageFunction{u"NewDialog", NewDialog},
    NamedPageFunction{u"NewAutoDialog", NewAutoDialog},
    NamedPageFunction{u"NewWindow", NewWindow},
    NamedPageFunction{u"SetWindowParams", SetWindowParams},
    NamedPageFunction{u"SetDefaultWindowParams", SetDefaultWindowParams},
    NamedPageFunction{u"CloseDialog", CloseDialog},
    NamedPageFunction{u"Close", Close},
    NamedPageFunction{u"SetCallbackOnClose", SetCallbackOnClose},
    NamedPageFunction{u"CloseWindow", ClosePageWindow},
    NamedPageFunction{u"SetDialogResult", SetDialogResult},
    NamedPageFunction{u"SetOffscreenConfig", SetOffscreenConfig},
    NamedPageFunction{u"GetFrame", InSlot<GetFrame, 0>},
    NamedPageFunction{u"GetFrame2", InSlot<GetFrame, 1>},
    NamedPageFunction{u"GetAutoCrop", GetAutoCrop},
    NamedPageFunction{u"PinDialog", PinDialog},
    NamedPageFunction{u"CallInner", InSlot<CallInner, 0>},
    NamedPageFunction{u"CallInner2", InSlot<CallInner, 1>},
    NamedPageFunction{u"CallHost", CallHost},
    NamedPageFunction{u"CallHostFunc", CallHostFunction},
    NamedPageFunction{u"_resultHostCallback", ResultHostCallback},
    NamedPageFunction{u"_errorHostCallback", ErrorHostCallback},
    NamedPageFunction{u"MaximizeWindow", MaximizeWindow},
    NamedPageFunction{u"MinimizeWindow", MinimizeWindow},
    NamedPageFunction{u"RestoreWindow", RestoreWindow},
    NamedPageFunction{u"MoveWindow", StartCaptionDrag},
    NamedPageFunction{u"GetWindowState", GetWindowState},
    NamedPageFunction{u"EnableResizingBorder", EnableResizingBorder},
    NamedPageFunction{u"GetHWND", GetHWND},
    NamedPageFunction{u"SetWindowTitle", SetWindowTitle},
    NamedPageFunction{u"SetWindowTitleHWND", SetWindowTitleHWND},
    NamedPageFunction{u"WindowSubscribeMsg", WindowSubscribeMsg},
    NamedPageFunction{u"WindowUnsubscribeMsg", WindowUnsubscribeMsg},
    NamedPageFunction{u"GetSwfSize", GetSwfSize},
    NamedPageFunction{u"GetVideoDuration", ProbeVideoDuration},
    NamedPageFunction{u"CallDll", CallDll},
    NamedPageFunction{u"CallDllEx", CallDllEx},
    NamedPageFunction{u"CheckDllGrant", CheckDllGrant},
    NamedPageFunction{u"LoadDll", LoadDll},
    NamedPageFunction{u"GetDllVersion", GetDllVersion},
    NamedPageFunction{u"GetCompositionEnabled", GetCompositionEnabled},
    NamedPageFunction{u"OpenUrl", OpenUrl},
    NamedPageFunction{u"CopyToClipboard", CopyPageTextToClipboard},
    NamedPageFunction{u"PostMessageToParent", PostMessageToParent},
    NamedPageFunction{u"SelScreenArea", SelScreenArea},
    NamedPageFunction{u"GetPresProperty", GetPresProperty},
    NamedPageFunction{u"SetPresProperty", SetPresProperty},
    NamedPageFunction{u"SetBrowserProperty", SetBrowserProperty},
    NamedPageFunction{u"AppGetConfig", AppGetConfig},
    NamedPageFunction{u"AppGetPath", AppGetPath},
    NamedPageFunction{u"AppGetPathName", AppGetPathName},
    NamedPageFunction{u"AppRestartAsAdmin", AppRestartAsAdmin},
    NamedPageFunction{u"AppSubscribeEvents", AppSubscribeEvents},
    NamedPageFunction{u"AppUnsubscribeEvents", AppUnsubscribeEvents},
    NamedPageFunction{u"ItemSubscribeEvents", ItemSubscribeEvents},
    NamedPageFunction{u"ItemUnsubscribeEvents", ItemUnsubscribeEvents},
    NamedPageFunction{u"SceneActivate", ChangeSceneActivation<true>},
    NamedPageFunction{u"SceneDeactivate", ChangeSceneActivation<false>},
    NamedPageFunction{u"LockVideoItemsReset", LockVideoItemsReset},
    NamedPageFunction{u"DeviceChangeSubscribe", DeviceChangeSubscribe},
    NamedPageFunction{u"DeviceChangeUnsubscribe", DeviceChangeUnsubscribe},
    NamedPageFunction{u"CheckEncoderAvailHW", CheckEncoderAvailHW},
    NamedPageFunction{u"GetZorvicWindowType", GetZorvicWindowType},
    NamedPageFunction{u"CookieSet", CookieSet},
    NamedPageFunction{u"CookieDelete", CookieDelete},
    NamedPageFunction{u"DownloadCancel", DownloadCancel},
    NamedPageFunction{u"DownloadSetDetails", DownloadSetDetails},
    NamedPageFunction{u"DragDropWrapperEnable", DragDropWrapperEnable},
    NamedPageFunction{u"DragDropWrapperIsEnabled", DragDropWrapperIsEnabled},
};

}  // namespace

PageFunction FindPageFunction(const CString& name) {
    const std::u16string_view wanted(name.GetString(), name.GetLength());
    const auto found =
        std::find_if(kPageFunctions.begin(), kPageFunctions.end(),
                     [wanted](const NamedPageFunction& entry) { return entry.name == wanted; });
    return found != kPageFunctions.end() ? found->function : nullptr;
}
