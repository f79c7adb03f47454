#include "control/commands/item_add_request.h"

#include "app/main_dialog.h"
#include "control/commands/command_call.h"
#include "control/properties/property_call.h"

ItemAddRequest ItemAddRequestOf(const ItemAddOptions& options) {
    ItemAddRequest request(options.eventText.GetString());
    request.id = options.itemId;
    if (options.position) {
        request.position = RectF{options.position->left, options.position->top,
                                 options.position->right, options.position->bottom};
    }
    request.listPosition = options.z;
    request.userAdded = options.showConfiguration;
    request.fit = options.fit;
    request.share = options.link;
    request.replace = options.positionOverride;
    return request;
}

std::function<bool(const CString&)> UserChosenFilesOnly(const CommandCall& call) {
    if (call.level >= kTrustFull) {
        return {};
    }
    CHaldorDlg* dialog = &call.dialog;
    return [dialog](const CString& file) { return dialog->m_userFileChoices.ContainsFile(file); };
}

ItemAddRequest ItemAddRequestOf(const CommandCall& call) {
    ItemAddRequest request = ItemAddRequestOf(call.placement);
    request.mayShowFile = UserChosenFilesOnly(call);
    return request;
}
