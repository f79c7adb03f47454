// The process-wide table of dialog templates.
#include "platform/mfc/dialog_template.h"

#include <map>
#include <mutex>

namespace haldor::mfc {

namespace {

struct TemplateTable {
    std::mutex mutex;
    std::map<UINT, DialogTemplate> templates;
};

TemplateTable& DialogTemplates() {
    static TemplateTable* table = new TemplateTable;  // never destroyed: dialogs may open at exit
    return *table;
}

}  // namespace

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
    TemplateTable& table = DialogTemplates();
    std::lock_guard lock(table.mutex);
    UINT id = dialogTemplate.id;
    table.templates.insert_or_assign(id, std::move(dialogTemplate));
}

std::optional<DialogTemplate> FindDialogTemplate(UINT id) {
    TemplateTable& table = DialogTemplates();
    std::lock_guard lock(table.mutex);
    auto found = table.templates.find(id);
    if (found == table.templates.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool UnregisterDialogTemplate(UINT id) {
    TemplateTable& table = DialogTemplates();
    std::lock_guard lock(table.mutex);
    return table.templates.erase(id) != 0;
}

}  // namespace haldor::mfc
