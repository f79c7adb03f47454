#include "app/control_texts.h"

#include "common/xml/xml_parser.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::xml::Node;

constexpr char16_t kEntryName[] = u"ctrl";

void ClearToolTips(const std::vector<ControlTextTarget>& targets) {
    for (const ControlTextTarget& target : targets) {
        if (target.controls == nullptr || target.toolTip == nullptr) {
            continue;
        }
        for (const auto& [id, control] : *target.controls) {
            control->SetToolTip(target.toolTip, u"");
        }
    }
}

void ApplyEntry(const Node& entry, const ControlTextTarget& target) {
    const Node idAttribute = entry.Attribute(u"id");
    const CString id = idAttribute ? idAttribute.Text() : CString();
    const Node text = entry.Attribute(u"text");
    const Node label = entry.Attribute(u"label");
    if (target.controls == nullptr) {
        if (label && target.texts != nullptr) {
            (*target.texts)[id] = label.Text();
        }
        return;
    }
    const auto found = target.controls->find(ParseLong(id.GetString(), 10));
    if (found == target.controls->end()) {
        return;
    }
    IToolTipCtrl& control = *found->second;
    if (text) {
        control.SetToolTip(target.toolTip, text.Text().GetString());
    }
    if (label) {
        SetWindowTextW(control.GetHwnd(), label.Text().GetString());
    }
}

// The entries are walked as siblings: reading them by index path would pass all earlier
// entries for each one.
void ApplySection(const Node& root, const char16_t* name,
                  const std::vector<ControlTextTarget>& targets) {
    const Node section = root.ChildElement(name);
    if (!section) {
        return;
    }
    for (const ControlTextTarget& target : targets) {
        for (Node entry = section.ChildElement(kEntryName); entry;
             entry = entry.NextSiblingElement(kEntryName)) {
            ApplyEntry(entry, target);
        }
    }
}

}  // namespace

bool ApplyControlTextDocument(const CString& document, const ControlTextTargets& targets) {
    for (const auto* section :
         {&targets.controls, &targets.menuAdd, &targets.props, &targets.settings}) {
        ClearToolTips(*section);
    }

    CJXXMLParser parser;
    if (FAILED(parser.Load(document.GetString(), false))) {
        return false;
    }
    const Node root = parser.GetRootElement();
    if (!root) {
        return false;
    }
    ApplySection(root, u"controls", targets.controls);
    ApplySection(root, u"menu_add", targets.menuAdd);
    ApplySection(root, u"props", targets.props);
    ApplySection(root, u"settings", targets.settings);
    return true;
}
