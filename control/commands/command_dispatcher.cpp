// The command interface of the main dialog: every caller that wants the host to act, rather than
// read or write a property, ends here with a name, an argument and its trust level.
#include "app/main_dialog.h"
#include "control/commands/command_call.h"
#include "control/commands/command_families.h"
#include "control/commands/command_modifiers.h"
#include "control/commands/command_suffixes.h"
#include "control/commands/command_table.h"
#include "control/properties/deny_lists.h"
#include "outputs/channel_description.h"
#include "platform/com/error_info.h"

namespace {

HRESULT CheckArgument(ArgumentRule rule, const CommandCall& call) {
    if (call.hasArgument) {
        return S_OK;
    }
    switch (rule) {
        case ArgumentRule::kAny:
            return S_OK;
        case ArgumentRule::kRequired:
            return E_POINTER;
        case ArgumentRule::kRequiredOrInvalid:
            return E_INVALIDARG;
    }
    return S_OK;
}

// The argument as the pages and automation clients are told it: a channel text goes out with
// its stream key masked. The command is what follows the last modifier, in any case.
CString ShownArgument(const WCHAR* name, const WCHAR* argument) {
    if (argument == nullptr) {
        return CString();
    }
    CString command(name);
    command = command.Mid(command.ReverseFind(u'|') + 1);
    if (command.MakeLower() == u"startstream") {
        return MaskChannelText(argument);
    }
    return argument;
}

}  // namespace

HRESULT CHaldorDlg::CallFunction(const WCHAR* name, const WCHAR* argument, UINT level) {
    const HRESULT hr = DispatchCommand(name, argument, level);
    if (FAILED(hr)) {
        return hr;
    }
    m_appEventQueue.PostAppOnEvent(u"OnCallFunction", name, ShownArgument(name, argument));
    return hr;
}

HRESULT CHaldorDlg::DispatchCommand(const WCHAR* name, const WCHAR* argument, UINT level) {
    if (name == nullptr) {
        return E_POINTER;
    }
    CommandCall call(*this, name, argument, level);
    HRESULT hr = ReadCommandModifiers(call, name);
    if (FAILED(hr)) {
        return hr;
    }
    call.command.MakeLower();
    if (IsDenied(m_functionDenyList, call.command.str())) {
        return haldor::com::FailBecause(E_ACCESSDENIED,
                                        u"the program's configuration denies the function \"" +
                                            std::u16string(call.command.str().substr(0, 200)) +
                                            u"\" (its deny list)");
    }
    const FoundCommand found = FindCommand(call.command.str());
    if (found.row == nullptr) {
        return E_NOTIMPL;
    }
    call.name = found.name;
    // The level comes first, so that a refused caller learns nothing from the argument or the
    // suffix.
    if (level < found.row->minimumLevel) {
        return E_ACCESSDENIED;
    }
    hr = CheckArgument(found.row->argument, call);
    if (FAILED(hr)) {
        return hr;
    }
    hr = ReadCommandSuffix(found.row->suffix, call);
    if (FAILED(hr)) {
        return hr;
    }
    return RunCommandFamily(found.row->family, call);
}

HRESULT CHaldorDlg::RunCommandFamily(CommandFamily family, CommandCall& call) {
    switch (family) {
        case CommandFamily::kPresentation:
            return RunPresentationCommand(call);
        case CommandFamily::kItem:
            return RunItemCommand(call);
        case CommandFamily::kPanel:
            return RunPanelCommand(call);
        case CommandFamily::kAdvertisement:
            return RunAdvertisementCommand(call);
    }
    return E_NOTIMPL;
}
