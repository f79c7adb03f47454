#include "htmlui/attached_item_ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "htmlui/control_html_dlg.h"
#include "items/video_item.h"

namespace {

enum class Op { AttachA, AttachB, AttachNone, SetActive, Detach };
struct Step {
    Op op;
    INT active = 0;  // for SetActive
};
enum class Held { None, A, B };

struct AttachCase {
    const char* name;
    std::vector<Step> steps;
    LONG countA;
    LONG countB;
    Held held;
};

class AttachedItemRefTest : public ::testing::Test {
protected:
    ComPtr<CVideoItem> a = new CVideoItem(nullptr, nullptr);
    ComPtr<CVideoItem> b = new CVideoItem(nullptr, nullptr);
};

TEST_F(AttachedItemRefTest, TheCounterCarriesOneRaiseWhileAnItemIsHeldAndWantedActive) {
    const Step attachA{Op::AttachA};
    const Step attachB{Op::AttachB};
    const Step attachNone{Op::AttachNone};
    const Step detach{Op::Detach};
    const Step active{Op::SetActive, 1};
    const Step inactive{Op::SetActive, 0};
    const AttachCase cases[] = {
        {"attaching to an active slot raises once", {active, attachA}, 1, 0, Held::A},
        {"attaching to an inactive slot holds without raising", {attachA}, 0, 0, Held::A},
        {"activating a held item raises it", {attachA, active}, 1, 0, Held::A},
        {"activating twice raises once", {attachA, active, active}, 1, 0, Held::A},
        {"any non-zero flag wants the raise", {{Op::SetActive, 7}, attachA, active}, 1, 0, Held::A},
        {"deactivating lowers", {active, attachA, inactive}, 0, 0, Held::A},
        {"another item takes the raise over", {active, attachA, attachB}, 0, 1, Held::B},
        {"the same item again stays raised once", {active, attachA, attachA}, 1, 0, Held::A},
        {"attaching none gives the raise back", {active, attachA, attachNone}, 0, 0, Held::None},
        {"deactivating an empty slot lowers nothing",
         {active, attachA, attachNone, inactive},
         0,
         0,
         Held::None},
        {"deactivating an empty slot keeps the next item unraised",
         {active, inactive, attachA},
         0,
         0,
         Held::A},
        {"a detach keeps what the page wants", {active, attachA, detach, attachB}, 0, 1, Held::B},
        {"a detach of an inactive slot lowers nothing", {attachA, detach}, 0, 0, Held::None},
    };
    for (const AttachCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CAttachedItemRef slot;
            for (const Step& step : c.steps) {
                switch (step.op) {
                    case Op::AttachA:
                        slot.Attach(a.Get());
                        break;
                    case Op::AttachB:
                        slot.Attach(b.Get());
                        break;
                    case Op::AttachNone:
                        slot.Attach(nullptr);
                        break;
                    case Op::SetActive:
                        slot.SetActive(step.active);
                        break;
                    case Op::Detach:
                        slot.Detach();
                        break;
                }
            }
            EXPECT_EQ(a->attachCount, c.countA);
            EXPECT_EQ(b->attachCount, c.countB);
            const CVideoItem* expected = c.held == Held::A   ? a.Get()
                                         : c.held == Held::B ? b.Get()
                                                             : nullptr;
            EXPECT_EQ(slot.GetItem().Get(), expected);
            slot.Detach();
        }
        EXPECT_EQ(a->attachCount, 0);
        EXPECT_EQ(b->attachCount, 0);
    }
}

// Giving the dialog's items back takes back exactly its own raises: another holder's raise of
// the same item stays, and each slot's next item starts as its page asked.
TEST_F(AttachedItemRefTest, DetachVideoItemsRestoresTheCountersAndKeepsWhatThePagesWant) {
    CAttachedItemRef otherDialogsSlot;
    otherDialogsSlot.SetActive(1);
    otherDialogsSlot.Attach(a.Get());

    CControlHtmlDlg dialog;
    dialog.m_attachedItems[0].SetActive(1);
    dialog.m_attachedItems[0].Attach(a.Get());
    dialog.m_attachedItems[1].Attach(b.Get());
    dialog.m_attachedItems[1].SetActive(1);
    ASSERT_EQ(a->attachCount, 2);
    ASSERT_EQ(b->attachCount, 1);

    dialog.DetachVideoItems();
    EXPECT_EQ(a->attachCount, 1);
    EXPECT_EQ(b->attachCount, 0);
    EXPECT_EQ(dialog.m_attachedItems[0].GetItem(), nullptr);
    EXPECT_EQ(dialog.m_attachedItems[1].GetItem(), nullptr);

    dialog.m_attachedItems[1].Attach(a.Get());
    EXPECT_EQ(a->attachCount, 2);
    dialog.DetachVideoItems();
    otherDialogsSlot.Detach();
    EXPECT_EQ(a->attachCount, 0);
}

// A dialog that goes while it holds active items gives their raises back.
TEST_F(AttachedItemRefTest, DeletingADialogRestoresItsItemsCounters) {
    auto dialog = std::make_unique<CControlHtmlDlg>();
    dialog->m_attachedItems[0].SetActive(1);
    dialog->m_attachedItems[0].Attach(a.Get());
    dialog->m_attachedItems[1].SetActive(1);
    dialog->m_attachedItems[1].Attach(b.Get());
    ASSERT_EQ(a->attachCount, 1);
    ASSERT_EQ(b->attachCount, 1);
    dialog.reset();
    EXPECT_EQ(a->attachCount, 0);
    EXPECT_EQ(b->attachCount, 0);
}

}  // namespace
