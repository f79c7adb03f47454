// Applying the page's control-text document: tooltips cleared first, entries by id on control
// targets, labels by id text on text targets, and a document that is no XML.
#include "app/control_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tool_tip_control_test_support.h"
#include "platform/mfc/tool_tip_ctrl.h"

namespace {

// One panel of controls 1035 and 1040 with its tooltip control.
struct Panel {
    RecordingToolTipControl settingsButton;
    RecordingToolTipControl sourceList;
    std::map<INT, IToolTipCtrl*> controls{{1035, &settingsButton}, {1040, &sourceList}};
    CToolTipCtrl toolTip;

    ControlTextTarget Target() { return {&controls, &toolTip, nullptr}; }
};

class ControlTextsTest : public ::testing::Test {
protected:
    ControlTextTargets Targets() {
        ControlTextTargets targets;
        targets.props = {first.Target(), second.Target()};
        targets.controls = {dialogControls.Target()};
        targets.menuAdd = {{nullptr, nullptr, &menuTexts}};
        targets.settings = {{nullptr, nullptr, &settingsTexts}};
        return targets;
    }

    Panel first;
    Panel second;
    Panel dialogControls;
    std::map<CString, CString> menuTexts;
    std::map<CString, CString> settingsTexts;
};

TEST_F(ControlTextsTest, APropsEntrySetsCaptionAndTipOnEveryViewsPanel) {
    ASSERT_TRUE(ApplyControlTextDocument(
        u"<tips><props><ctrl id=\"1035\" text=\"Open the settings\" label=\"Settings\"/>"
        u"</props></tips>",
        Targets()));

    for (Panel* panel : {&first, &second}) {
        EXPECT_EQ(panel->settingsButton.Caption(), u"Settings");
        EXPECT_EQ(panel->settingsButton.LastTip(), u"Open the settings");
        EXPECT_EQ(panel->settingsButton.tips.back().tooltip, &panel->toolTip);
        // Named by no entry: only cleared.
        EXPECT_EQ(panel->sourceList.Caption(), u"old");
        EXPECT_EQ(panel->sourceList.LastTip(), u"");
    }
    // Control ids are per section: the control dialog's 1035 is not the panel's.
    EXPECT_EQ(dialogControls.settingsButton.Caption(), u"old");
}

TEST_F(ControlTextsTest, EveryTipIsClearedFirstAndAnEmptyTextRemovesOne) {
    ASSERT_TRUE(ApplyControlTextDocument(
        u"<tips><controls><ctrl id=\"1035\" text=\"\"/><ctrl id=\"1040\" text=\"List\"/>"
        u"</controls></tips>",
        Targets()));

    // Each control of each control target heard "" before any entry was applied.
    for (Panel* panel : {&first, &second, &dialogControls}) {
        for (RecordingToolTipControl* control : {&panel->settingsButton, &panel->sourceList}) {
            ASSERT_FALSE(control->tips.empty());
            EXPECT_EQ(control->tips.front().text, u"");
            EXPECT_EQ(control->tips.front().tooltip, &panel->toolTip);
        }
    }
    EXPECT_EQ(dialogControls.settingsButton.tips.size(), 2u);
    EXPECT_EQ(dialogControls.settingsButton.LastTip(), u"");
    EXPECT_EQ(dialogControls.sourceList.LastTip(), u"List");
    // Without a label attribute the caption stays.
    EXPECT_EQ(dialogControls.sourceList.Caption(), u"old");
}

TEST_F(ControlTextsTest, IdsThatNameNoControlAreSkipped) {
    ASSERT_TRUE(ApplyControlTextDocument(
        u"<tips><props><ctrl id=\"999\" label=\"x\" text=\"x\"/><ctrl label=\"no id\"/>"
        u"<ctrl id=\"abc\" label=\"y\"/><ctrl id=\" 1040trailing\" label=\"List\"/>"
        u"</props></tips>",
        Targets()));
    EXPECT_EQ(first.settingsButton.Caption(), u"old");
    EXPECT_EQ(first.settingsButton.tips.size(), 1u);
    // The id's leading number counts, as every stored number is read.
    EXPECT_EQ(first.sourceList.Caption(), u"List");
}

TEST_F(ControlTextsTest, TextSectionsKeepLabelsByIdTextAndTheLastOneWins) {
    ASSERT_TRUE(ApplyControlTextDocument(
        u"<tips><menu_add><ctrl id=\"AddCamera\" label=\"Camera\" text=\"ignored\"/>"
        u"<ctrl id=\"AddFile\" text=\"no label\"/><ctrl id=\"AddCamera\" label=\"Webcam\"/>"
        u"</menu_add><settings><ctrl id=\"respath\" label=\"/srv/pages\"/></settings></tips>",
        Targets()));
    EXPECT_EQ(menuTexts, (std::map<CString, CString>{{u"AddCamera", u"Webcam"}}));
    EXPECT_EQ(settingsTexts, (std::map<CString, CString>{{u"respath", u"/srv/pages"}}));
}

TEST_F(ControlTextsTest, TextThatIsNoXmlOnlyClearsTheTips) {
    for (const char16_t* document : {u"", u"not xml", u"<tips><props>"}) {
        Panel panel;
        std::map<CString, CString> texts{{u"respath", u"kept"}};
        ControlTextTargets targets;
        targets.props = {panel.Target()};
        targets.settings = {{nullptr, nullptr, &texts}};

        EXPECT_FALSE(ApplyControlTextDocument(document, targets));
        EXPECT_EQ(panel.settingsButton.LastTip(), u"");
        EXPECT_EQ(panel.sourceList.LastTip(), u"");
        EXPECT_EQ(panel.settingsButton.Caption(), u"old");
        EXPECT_EQ(texts, (std::map<CString, CString>{{u"respath", u"kept"}}));
    }
}

// A page may send a document of any size and shape: many entries, some deeply nested, are one
// pass per target (reading entries by index would pass all earlier ones for each).
TEST_F(ControlTextsTest, AHugeDocumentIsAppliedInOnePass) {
    constexpr int kEntries = 100000;
    constexpr int kDepth = 1000;
    std::u16string document = u"<tips><props>";
    document.reserve(kEntries * 40 + kDepth * 10);
    for (int i = 0; i < kEntries; ++i) {
        document += u"<ctrl id=\"" + std::u16string(i % 2 ? u"1035" : u"7") + u"\" text=\"t\"/>";
    }
    document += u"<ctrl id=\"1040\" label=\"deep\">";
    for (int i = 0; i < kDepth; ++i) {
        document += u"<n>";
    }
    for (int i = 0; i < kDepth; ++i) {
        document += u"</n>";
    }
    document += u"</ctrl></props><menu_add>";
    for (int i = 0; i < kEntries; ++i) {
        document += u"<ctrl id=\"k" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                    u"\" label=\"v\"/>";
    }
    document += u"</menu_add></tips>";

    ASSERT_TRUE(ApplyControlTextDocument(CString(document.c_str()), Targets()));
    // One clear, then every other entry, for each panel.
    EXPECT_EQ(first.settingsButton.tips.size(), 1u + kEntries / 2);
    EXPECT_EQ(second.settingsButton.tips.size(), 1u + kEntries / 2);
    EXPECT_EQ(first.sourceList.Caption(), u"deep");
    EXPECT_EQ(menuTexts.size(), 26u);
}

}  // namespace
