#include "control/commands/command_suffixes.h"

#include <string_view>

#include "platform/text/number_parse.h"

namespace {

using SuffixText = std::u16string_view;

HRESULT ReadViewAndItem(CommandCall& call) {
    const SuffixText command = call.command.str();
    const std::size_t viewStart = command.find(u':');
    if (viewStart == SuffixText::npos) {
        return S_OK;
    }
    const std::size_t itemStart = command.find(u':', viewStart + 1);
    const LONG view = ParseLong(command.substr(viewStart + 1, itemStart - viewStart - 1), 10);
    HRESULT hr = call.TargetSceneOfView(view);
    if (FAILED(hr)) {
        return hr;
    }
    call.suffixView = view;
    if (itemStart == SuffixText::npos) {
        return S_OK;
    }
    const std::size_t itemEnd = command.find(u':', itemStart + 1);
    return call.SetItemId(command.substr(itemStart + 1, itemEnd - itemStart - 1));
}

HRESULT ReadView(CommandCall& call, bool firstViewByDefault) {
    const SuffixText command = call.command.str();
    const std::size_t viewStart = command.find(u':');
    if (viewStart == SuffixText::npos) {
        if (firstViewByDefault) {
            call.suffixView = 0;
        }
        return S_OK;
    }
    const LONG view = ParseLong(command.substr(viewStart + 1), 10);
    if (call.View(view) == nullptr) {
        return E_INVALIDARG;
    }
    call.suffixView = view;
    return S_OK;
}

}  // namespace

HRESULT ReadCommandSuffix(SuffixRule rule, CommandCall& call) {
    switch (rule) {
        case SuffixRule::kNone:
            return S_OK;
        case SuffixRule::kViewAndItem:
            return ReadViewAndItem(call);
        case SuffixRule::kView:
            return ReadView(call, false);
        case SuffixRule::kViewOrFirst:
            return ReadView(call, true);
    }
    return S_OK;
}
