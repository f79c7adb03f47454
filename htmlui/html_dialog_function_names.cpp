#include "htmlui/html_dialog_function_names.h"

#include "common/globals/page_function_table.h"

namespace {

constexpr const WCHAR* kBuiltInFunctionNames =
    u"js_to_c,GetGlobalProperty,GetProtectedProperty,GetLocalProperty,GetLocalPropertyAsync,"
    u"SetLocalProperty,SetLocalPropertyAsync,AttachVideoItem,SearchVideoItem,DlgShow,"
    u"GetLocalProperty2,GetLocalPropertyAsync2,SetLocalProperty2,SetLocalPropertyAsync2,"
    u"AttachVideoItem2,SearchVideoItem2,DlgShow2,AttachView,DetachView,SetViewportRect,"
    u"SetViewportRectSub,SourcesListOrder,SourcesListOrderSave,SourcesListHighlight,"
    u"SourcesListSelect,SourcesListShowProps,SourcesListSubscribeEvents,"
    u"SourcesListUnsubscribeEvents,EncryptString,DecryptString,AppGetProperty,"
    u"AppGetPropertyAsync,AppSetProperty,AppSetPropertyAsync,AppCallFunc,AppCallFuncAsync,"
    u"GetFileContent,GetWebContent,GetViewId,SetDialogSize,SetDialogMinSize,SetDialogIcon,"
    u"SetParentIcon,SetDialogClippingRect,SetPropsDialogSize,SaveScenes,MouseDownClient,"
    u"SetFocus,SetCapture,ResetCapture,OpenFileDialog,OpenFileDialogAsync,SaveFileDialog,"
    u"SaveFileDialogAsync,OpenFolderDialog,OpenFolderDialogAsync,TrackPopupMenu,GetCursorPos,"
    u"GetWindowPos,SetCursorPos,GetScreenPixel,NewDialog,NewAutoDialog,NewWindow,"
    u"SetWindowParams,SetDefaultWindowParams,CloseDialog,Close,SetCallbackOnClose,CloseWindow,"
    u"SetDialogResult,SetOffscreenConfig,GetFrame,GetFrame2,GetAutoCrop,PinDialog,CallInner,"
    u"CallInner2,CallHost,CallHostFunc,_resultHostCallback,_errorHostCallback,MaximizeWindow,"
    u"MinimizeWindow,RestoreWindow,MoveWindow,GetWindowState,EnableResizingBorder,GetHWND,"
    u"SetWindowTitle,SetWindowTitleHWND,WindowSubscribeMsg,WindowUnsubscribeMsg,GetSwfSize,"
    u"GetVideoDuration,CallDll,CallDllEx,CheckDllGrant,LoadDll,GetDllVersion,"
    u"GetCompositionEnabled,OpenUrl,CopyToClipboard,PostMessageToParent,SelScreenArea,"
    u"GetPresProperty,SetPresProperty,SetBrowserProperty,AppGetConfig,AppGetPath,"
    u"AppGetPathName,AppRestartAsAdmin,AppSubscribeEvents,AppUnsubscribeEvents,"
    u"ItemSubscribeEvents,ItemUnsubscribeEvents,SceneActivate,SceneDeactivate,"
    u"LockVideoItemsReset,DeviceChangeSubscribe,DeviceChangeUnsubscribe,CheckEncoderAvailHW,"
    u"GetZorvicWindowType,CookieSet,CookieDelete,DownloadCancel,DownloadSetDetails,"
    u"DragDropWrapperEnable,DragDropWrapperIsEnabled";

}  // namespace

CString HtmlDialogFunctionNames() {
    // The registered table has one row; its name is the table's own constant.
    CString names(kBuiltInFunctionNames);
    names += u",";
    names += kNewDialog2PageFunction;
    return names;
}
