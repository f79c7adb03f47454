#include "control/commands/item_add_request.h"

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
