// Adding, grouping and removing items. A command that creates or changes items directly saves
// the scene configuration afterwards and answers what the item code answered, so a caller learns
// when a file, address or description gave no item. Without an argument the file and address
// commands ask through the chosen view's scene panel, which saves by itself.
#include "app/main_dialog.h"
#include "control/commands/capture_item_commands.h"
#include "control/commands/command_families.h"
#include "control/commands/item_add_request.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/base/hresult_text.h"
#include "platform/com/error_info.h"
#include "platform/files/file_exists.h"
#include "platform/text/convert.h"
#include "platform/ui/prompts.h"
#include "scenes/presentation.h"

namespace item_commands {

HRESULT AddFromText(CommandCall& call, const WCHAR* displayName, SourceKind kind) {
    call.ApplyDefaultTargetScene();
    // A reason left by something before is not this creation's.
    SetErrorInfo(0, nullptr);
    const HRESULT hr = CreateItemFromSpec(call.targetScene.Get(), ItemAddRequestOf(call),
                                          call.argument.GetString(), displayName, kind, nullptr);
    if (FAILED(hr)) {
        // The creation's own reason when it gave one, else what was refused.
        std::u16string why = haldor::com::TakeFailureDescription();
        if (why.empty()) {
            why = u"no item was made of \"" + call.argument.Left(200).str() + u"\": " +
                  Utf8ToUtf16(HresultMeaning(hr));
        }
        haldor::com::FailBecause(hr, why);
    }
    return call.SaveSceneConfigAfter(hr);
}

// A path on this machine that names nothing: the file a user meant is not there. Addresses and
// descriptions are left to the item code.
bool NamesMissingFile(const CString& text) {
    const std::u16string_view whole = text.str();
    const std::u16string_view file = whole.substr(0, whole.find(u'*'));
    return !file.empty() && file.front() != u'<' && file.find(u':') == std::u16string_view::npos &&
           !haldor::files::FileExists(file);
}

// An empty text names no file or address: the command asks, as it does without one.
bool HasText(const CommandCall& call) {
    return call.hasArgument && !call.argument.IsEmpty();
}

HRESULT AddFile(CommandCall& call) {
    if (HasText(call)) {
        // Below full trust the item code refuses a file the user did not choose, before anyone
        // may learn whether it exists.
        if (call.level >= kTrustFull && NamesMissingFile(call.argument)) {
            return haldor::com::FailBecause(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
                                            u"there is no file " + call.argument.str());
        }
        return AddFromText(call, nullptr, SOURCE_KIND_MEDIA_FILE);
    }
    if (!haldor::ui::PromptsAreAnswered()) {
        return NobodyAnswersPrompt(u"file dialog", u"give the file as the argument");
    }
    call.ApplyDefaultTargetScene();
    if (CPropsDlg* panel = call.ChosenPanel()) {
        panel->AddMediaFile(ItemAddRequestOf(call.placement), nullptr);
    }
    return S_OK;
}

HRESULT AddUrl(CommandCall& call) {
    if (HasText(call)) {
        return AddFromText(call, call.argument.GetString(), SOURCE_KIND_MEDIA_FILE);
    }
    if (!haldor::ui::PromptsAreAnswered()) {
        return NobodyAnswersPrompt(u"address dialog", u"give the address as the argument");
    }
    call.ApplyDefaultTargetScene();
    if (CPropsDlg* panel = call.ChosenPanel()) {
        panel->AddLiveStream(ItemAddRequestOf(call.placement), nullptr);
    }
    return S_OK;
}

// Collections come from scripts that name no view: without a named scene the first view's
// scene takes them, unless "v:" named a view that shows none.
HRESULT AddCollection(CommandCall& call) {
    if (call.targetSceneRef.number == SceneRef::kNone || !call.targetScene) {
        if (call.targetView < 0) {
            const CHaldorView* first = call.View(0);
            if (first == nullptr) {
                return E_INVALIDARG;
            }
            call.targetSceneRef = first->m_currentSceneRef;
            call.targetScene = first->ShownScene();
        }
    }
    if (!call.targetScene) {
        return E_FAIL;
    }
    const std::optional<GUID>& id = call.placement.itemId;
    return call.SaveSceneConfigAfter(CreateItemsFromConfig(
        call.targetScene.Get(), call.hasArgument ? call.argument.GetString() : nullptr,
        call.placement.eventText.GetString(), id ? &*id : nullptr, call.placement.link,
        UserChosenFilesOnly(call)));
}

HRESULT GroupItems(CommandCall& call) {
    call.ApplyDefaultTargetScene();
    CVideoPlaceConfig* scene = call.targetScene.Get();
    if (scene == nullptr) {
        return E_INVALIDARG;
    }
    const WCHAR* list = call.argument.GetString();
    HRESULT hr = S_OK;
    if (call.name == u"addgroup" || call.name == u"addtogroup") {
        const ItemAddRequest request = ItemAddRequestOf(call.placement);
        hr = call.name == u"addgroup" ? CVideoItem::CreateGroup(scene, request, list, nullptr)
                                      : CVideoItem::AddToGroup(scene, request, list, nullptr);
        hr = SUCCEEDED(hr) ? S_OK : hr;
    } else {
        ComPtr<CVideoItem> group;
        hr = scene->RemoveItemsFromGroup(list, call.name == u"removefromgroupall" ? 1 : 0, group);
    }
    return SUCCEEDED(hr) ? call.SaveSceneConfigAfter(hr) : hr;
}

HRESULT RemoveSource(CommandCall& call) {
    if (call.suffixView >= 0) {
        call.TargetSceneOfView(call.suffixView);
    } else {
        call.ApplyDefaultTargetScene();
    }
    if (call.argument.IsEmpty()) {
        if (CPropsDlg* panel = call.ChosenPanel()) {
            panel->OnRemove();
        }
        return S_OK;
    }
    if (call.argument[0] == u'{') {
        // Every scene lets the item go; an id that names no item removes nothing.
        if (const ComPtr<CVideoItem> item = call.dialog.FindItemByIdString(call.argument)) {
            call.dialog.presentation.RemoveItemFromAllScenes(item.Get());
        }
        return call.SaveSceneConfigAfter(S_OK);
    }
    std::size_t number = 0;
    HRESULT hr = call.ArgumentAsItemNumber(number);
    CVideoPlaceConfig* scene = call.targetScene.Get();
    if (FAILED(hr) || scene == nullptr || number >= scene->items.size()) {
        return E_INVALIDARG;
    }
    // Counted: the scene's own reference goes with the removal.
    const ComPtr<CVideoItem> item = *std::next(scene->items.begin(), static_cast<long>(number));
    SceneRemoveItem(scene, item.Get());
    return call.SaveSceneConfigAfter(S_OK);
}

HRESULT PasteSource(CommandCall& call) {
    call.ApplyDefaultTargetScene();
    if (!call.targetScene) {
        return E_INVALIDARG;
    }
    const std::optional<GUID>& id = call.placement.itemId;
    return call.targetScene->PasteFromClipboard(call.placement.eventText.GetString(),
                                                id ? &*id : nullptr, call.placement.link);
}

}  // namespace item_commands

HRESULT RunItemCommand(CommandCall& call) {
    using namespace item_commands;
    const std::u16string_view name = call.name;
    if (name == u"addcamera") {
        return RunAddCameraCommand(call);
    }
    if (name == u"addgamesource") {
        return RunAddGameSourceCommand(call);
    }
    if (name == u"addfile") {
        return AddFile(call);
    }
    if (name == u"addscreen") {
        return RunAddScreenCommand(call);
    }
    if (name == u"addurl") {
        return AddUrl(call);
    }
    if (name == u"additem") {
        return AddFromText(call, nullptr, kItemConfigurationKind);
    }
    if (name == u"addcollection") {
        return AddCollection(call);
    }
    if (name == u"removesrc") {
        return RemoveSource(call);
    }
    if (name == u"pastesrc") {
        return PasteSource(call);
    }
    return GroupItems(call);
}
