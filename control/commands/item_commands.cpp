// Adding, grouping and removing items. A command that creates or changes items directly saves
// the scene configuration afterwards and answers what the item code answered, so a caller learns
// when a file, address or description gave no item. Without an argument the file and address
// commands ask through the chosen view's scene panel, which saves by itself.
#include "app/main_dialog.h"
#include "control/commands/capture_item_commands.h"
#include "control/commands/command_families.h"
#include "control/commands/item_add_request.h"
#include "dialogs/native_dialog_pending_calls.h"
#include "items/video_item.h"
#include "scenes/presentation.h"

namespace item_commands {

HRESULT AddFromText(CommandCall& call, const WCHAR* displayName, SourceKind kind) {
    call.ApplyDefaultTargetScene();
    return call.SaveSceneConfigAfter(
        CreateItemFromSpec(call.targetScene.Get(), ItemAddRequestOf(call),
                           call.argument.GetString(), displayName, kind, nullptr));
}

HRESULT AddFile(CommandCall& call) {
    if (call.hasArgument) {
        return AddFromText(call, nullptr, SOURCE_KIND_MEDIA_FILE);
    }
    call.ApplyDefaultTargetScene();
    if (CPropsDlg* panel = call.ChosenPanel()) {
        AddMediaFile(*panel, ItemAddRequestOf(call.placement), nullptr);
    }
    return S_OK;
}

HRESULT AddUrl(CommandCall& call) {
    if (call.hasArgument) {
        return AddFromText(call, call.argument.GetString(), SOURCE_KIND_MEDIA_FILE);
    }
    call.ApplyDefaultTargetScene();
    if (CPropsDlg* panel = call.ChosenPanel()) {
        AddLiveStream(*panel, ItemAddRequestOf(call.placement), nullptr);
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
            RemoveSelectedSources(*panel);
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
