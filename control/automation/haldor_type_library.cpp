#include "control/automation/haldor_type_library.h"

#include <array>

#include "app/server_registration.h"
#include "control/automation/haldor_events_proxy.h"
#include "control/automation/haldor_interfaces.h"

// The tables' short names stay in a namespace of their own.
namespace haldor::type_library_tables {

using P = TypeLibraryParam;
using M = TypeLibraryMember;
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;
constexpr VARTYPE kTextArray = VT_ARRAY | VT_BSTR;

// ---- IHaldor ----
constexpr std::array kPropertyGet{P{u"prop", VT_BSTR}, P{u"pVal", VT_BSTR, true}};
// "apppropertiesevent" takes a waitable passed by the caller in place of the text.
constexpr std::array kPropertyPut{P{u"prop", VT_BSTR}, P{u"value", VT_BSTR, false, VT_UNKNOWN}};
constexpr std::array kCallFunc{P{u"func", VT_BSTR}, P{u"args", VT_BSTR}};
constexpr std::array kObjectOut{P{u"pVal", VT_UNKNOWN, true}};
constexpr std::array kChannelObjectOut{P{u"Channel", VT_BSTR}, P{u"pVal", VT_UNKNOWN, true}};
constexpr std::array kIdObjectOut{P{u"Id", VT_BSTR}, P{u"pVal", VT_UNKNOWN, true}};
constexpr std::array kIdObjectIn{P{u"Id", VT_BSTR}, P{u"value", VT_UNKNOWN}};
constexpr std::array kCallScriptDll{P{u"ScriptId", VT_BSTR},  P{u"ScriptEx", VT_BOOL},
                                    P{u"pCtx", VT_UNKNOWN},   P{u"func", VT_BSTR},
                                    P{u"Params", kTextArray}, P{u"Ret", VT_BSTR, true}};
constexpr std::array kObjectIn{P{u"value", VT_UNKNOWN}};

constexpr std::array kHaldorMembers{
    M{u"Property", kDispidProperty, kGet, kPropertyGet},
    M{u"Property", kDispidProperty, kPut, kPropertyPut},
    M{u"CallFunc", kDispidCallFunc, kMethod, kCallFunc},
    M{u"VideoItem", kDispidVideoItem, kGet, kObjectOut},
    M{u"VideoMixer", kDispidVideoMixer, kGet, kObjectOut},
    M{u"CreateWatermarkFilter", kDispidCreateWatermarkFilter, kMethod, kObjectOut},
    M{u"StreamDrops", kDispidStreamDrops, kGet, kChannelObjectOut},
    M{u"VideoMixerEngine", kDispidVideoMixerEngine, kGet, kObjectOut},
    M{u"Interface", kDispidInterface, kGet, kIdObjectOut},
    M{u"Interface", kDispidInterface, kPut, kIdObjectIn},
    M{u"CallScriptDll", kDispidCallScriptDll, kMethod, kCallScriptDll},
    M{u"HostContext", kDispidHostContext, kGet, kObjectOut},
    M{u"HostContext", kDispidHostContext, kPut, kObjectIn},
};

// ---- _IHaldorEvents ----
constexpr std::array<P, 0> kNone{};
constexpr std::array kDialogId{P{u"DialogId", VT_BSTR}};
constexpr std::array kNewFile{P{u"fileInfo", VT_BSTR}, P{u"flags", VT_I4}, P{u"Duration", VT_UI8},
                              P{u"Id", VT_BSTR}};
constexpr std::array kId{P{u"Id", VT_BSTR}};
constexpr std::array kBandwidth{P{u"Id", VT_BSTR}, P{u"Channel", VT_BSTR}, P{u"usage", VT_BSTR}};
constexpr std::array kRtmpCommand{P{u"Id", VT_BSTR}, P{u"Channel", VT_BSTR}, P{u"Cmd", VT_BSTR}};
constexpr std::array kFlashConfig{P{u"item", VT_BSTR}, P{u"connection", VT_BSTR}};
constexpr std::array kSoundInputAbort{P{u"result", VT_UI4}, P{u"desc", VT_BSTR}};
constexpr std::array kItemAdded{P{u"EventType", VT_BSTR}, P{u"Id", VT_BSTR}};
constexpr std::array kEvent{P{u"EventId", VT_BSTR}, P{u"Param1", VT_BSTR}, P{u"Param2", VT_BSTR}};

constexpr std::array kEventMembers{
    M{u"OnClose", kDispidOnClose, kMethod, kNone},
    M{u"OnShowSettings", kDispidOnShowSettings, kMethod, kDialogId},
    M{u"OnNewFile", kDispidOnNewFile, kMethod, kNewFile},
    M{u"OnLiveStreamSelected", kDispidOnLiveStreamSelected, kMethod, kId},
    M{u"OnBandwidthUsage", kDispidOnBandwidthUsage, kMethod, kBandwidth},
    M{u"OnRTMPCmdRecv", kDispidOnRTMPCmdRecv, kMethod, kRtmpCommand},
    M{u"OnFlashConfig", kDispidOnFlashConfig, kMethod, kFlashConfig},
    M{u"OnShowSourceSettings", kDispidOnShowSourceSettings, kMethod, kNone},
    M{u"OnSoundInputAbort", kDispidOnSoundInputAbort, kMethod, kSoundInputAbort},
    M{u"OnItemAdded", kDispidOnItemAdded, kMethod, kItemAdded},
    M{u"OnItemRemoved", kDispidOnItemRemoved, kMethod, kId},
    M{u"OnEvent", kDispidOnEvent, kMethod, kEvent},
};

// ---- IHaldorVideoItem ----
constexpr std::array kItemPropertyPut{P{u"prop", VT_BSTR}, P{u"value", VT_BSTR}};
constexpr std::array kVideoItemMembers{
    M{u"Property", kDispidItemProperty, kGet, kPropertyGet},
    M{u"Property", kDispidItemProperty, kPut, kItemPropertyPut},
    M{u"Interface", kDispidItemInterface, kGet, kIdObjectOut},
    M{u"Interface", kDispidItemInterface, kPut, kIdObjectIn},
};

// ---- The interfaces clients implement ----
// IsValid's pointer-sized value names a waitable; across processes it travels as a descriptor.
constexpr std::array kCallback{P{u"bstrFunc", VT_BSTR}, P{u"Params", kTextArray}};
constexpr std::array kIsValid{P{u"pEvBreak", VT_UI8, true}};
constexpr std::array kScriptDllContextMembers{
    M{u"Callback", kSlotScriptDllCallback, kMethod, kCallback},
    M{u"IsValid", kSlotScriptDllIsValid, kMethod, kIsValid},
};
constexpr std::array kHostCall{P{u"bstrFunc", VT_BSTR}, P{u"Params", kTextArray},
                               P{u"pCallback", VT_UNKNOWN}};
constexpr std::array kHostContextMembers{
    M{u"Call", kSlotHostCall, kMethod, kHostCall},
};

// ---- IHaldorEngineObject ----
constexpr std::array kEngineGetValue{P{u"path", VT_BSTR}, P{u"value", VT_BSTR, true}};
constexpr std::array kEngineSetValue{P{u"path", VT_BSTR}, P{u"value", VT_BSTR}};
constexpr std::array kEngineFindPart{P{u"name", VT_BSTR}, P{u"part", VT_UNKNOWN, true}};
constexpr std::array kEngineGrabPicture{P{u"picture", VT_UNKNOWN, true}};
constexpr std::array kEngineObjectMembers{
    M{u"GetValue", kDispidEngineGetValue, kMethod, kEngineGetValue},
    M{u"SetValue", kDispidEngineSetValue, kMethod, kEngineSetValue},
    M{u"FindPart", kDispidEngineFindPart, kMethod, kEngineFindPart},
    M{u"GrabPicture", kDispidEngineGrabPicture, kMethod, kEngineGrabPicture},
};

using Kind = TypeLibraryInterfaceKind;
constexpr std::array kInterfaces{
    TypeLibraryInterface{u"IHaldor", uuidof<IHaldor>(), Kind::kDual, u"IHaldor Interface",
                         kHaldorMembers},
    TypeLibraryInterface{u"_IHaldorEvents", DIID__IHaldorEvents, Kind::kDispatch,
                         u"_IHaldorEvents Interface", kEventMembers},
    TypeLibraryInterface{u"IHaldorVideoItem", uuidof<IHaldorVideoItem>(), Kind::kDual,
                         u"IHaldorVideoItem Interface", kVideoItemMembers},
    TypeLibraryInterface{u"IHaldorScriptDllContext", uuidof<IHaldorScriptDllContext>(),
                         Kind::kCustom, u"", kScriptDllContextMembers},
    TypeLibraryInterface{u"IHaldorHostContext", uuidof<IHaldorHostContext>(), Kind::kCustom, u"",
                         kHostContextMembers},
    TypeLibraryInterface{u"IHaldorEngineObject", IID_IHaldorEngineObject, Kind::kDispatch,
                         u"IHaldorEngineObject Interface", kEngineObjectMembers},
};

constexpr std::array kClasses{
    TypeLibraryClass{u"Haldor", haldor::app::kHaldorClassId, u"Haldor Class", uuidof<IHaldor>(),
                     DIID__IHaldorEvents},
};

constexpr TypeLibrary kLibrary{
    u"HaldorLib", haldor::app::kHaldorTypeLibraryId, 1, 0, 1033, kInterfaces, kClasses};

}  // namespace haldor::type_library_tables

const TypeLibrary& HaldorTypeLibrary() {
    return haldor::type_library_tables::kLibrary;
}
const TypeLibraryInterface& HaldorInterfaceType() {
    return haldor::type_library_tables::kInterfaces[0];
}
const TypeLibraryInterface& HaldorEventsType() {
    return haldor::type_library_tables::kInterfaces[1];
}
const TypeLibraryInterface& HaldorVideoItemType() {
    return haldor::type_library_tables::kInterfaces[2];
}
const TypeLibraryInterface& HaldorScriptDllContextType() {
    return haldor::type_library_tables::kInterfaces[3];
}
const TypeLibraryInterface& HaldorHostContextType() {
    return haldor::type_library_tables::kInterfaces[4];
}
const TypeLibraryInterface& HaldorEngineObjectType() {
    return haldor::type_library_tables::kInterfaces[5];
}
