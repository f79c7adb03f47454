#include <algorithm>
#include <array>
#include <string_view>

#include "htmlui/page_call_functions.h"

namespace {

struct NamedPageFunction {
    std::u16string_view name;
    PageFunction function;
};

// In the order the dialog announces them; the lookup compares names exactly.
constexpr std::array kPageFunctions{
    NamedPageFunction{u"js_to_c", WritePageDebugText},
    NamedPageFunction{u"GetGlobalProperty", GetGlobalProperty},
    NamedPageFunction{u"GetProtectedProperty", GetProtectedProperty},
    NamedPageFunction{u"EncryptString", EncryptString},
    NamedPageFunction{u"DecryptString", DecryptString},
    NamedPageFunction{u"AppGetProperty", AppGetProperty},
    NamedPageFunction{u"AppGetPropertyAsync", AppGetPropertyAsync},
    NamedPageFunction{u"AppSetProperty", AppSetProperty},
    NamedPageFunction{u"AppSetPropertyAsync", AppSetPropertyAsync},
    NamedPageFunction{u"AppCallFunc", AppCallFunction},
    NamedPageFunction{u"AppCallFuncAsync", AppCallFunctionAsync},
    NamedPageFunction{u"CallHost", CallHost},
    NamedPageFunction{u"CallHostFunc", CallHostFunction},
    NamedPageFunction{u"_resultHostCallback", ResultHostCallback},
    NamedPageFunction{u"_errorHostCallback", ErrorHostCallback},
    NamedPageFunction{u"SetBrowserProperty", SetBrowserProperty},
    NamedPageFunction{u"CallDll", CallDll},
    NamedPageFunction{u"CallDllEx", CallDllEx},
    NamedPageFunction{u"CheckDllGrant", CheckDllGrant},
    NamedPageFunction{u"LoadDll", LoadDll},
    NamedPageFunction{u"GetDllVersion", GetDllVersion},
    NamedPageFunction{u"AppGetConfig", AppGetConfig},
    NamedPageFunction{u"AppGetPath", AppGetPath},
    NamedPageFunction{u"AppGetPathName", AppGetPathName},
    NamedPageFunction{u"AppRestartAsAdmin", AppRestartAsAdmin},
    NamedPageFunction{u"AppSubscribeEvents", AppSubscribeEvents},
    NamedPageFunction{u"AppUnsubscribeEvents", AppUnsubscribeEvents},
};

}  // namespace

PageFunction FindPageFunction(const CString& name) {
    const std::u16string_view wanted(name.GetString(), name.GetLength());
    const auto found =
        std::find_if(kPageFunctions.begin(), kPageFunctions.end(),
                     [wanted](const NamedPageFunction& entry) { return entry.name == wanted; });
    return found != kPageFunctions.end() ? found->function : nullptr;
}
