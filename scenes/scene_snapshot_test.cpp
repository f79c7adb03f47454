// Snapshots and thumbnails of a scene: the checks before the engine is touched, the snapshot
// object's description, the wait for its first frame and the cached thumbnail.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/util/base64.h"
#include "platform/clock/clock_test_support.h"
#include "platform/picture/gdiplus.h"
#include "platform/picture/picture_decoders.h"
#include "platform/ui/timers.h"
#include "scenes/scene_test_support.h"
#include "scenes/scene_use_ref.h"

namespace {

class SceneSnapshotTest : public SceneUsersTest {
protected:
    SceneSnapshotTest() {
        Gdiplus::GdiplusStartupInput input;
        EXPECT_EQ(Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr), Gdiplus::Ok);
    }
    ~SceneSnapshotTest() override { Gdiplus::GdiplusShutdown(m_gdiplus); }

    static haldor::picture::DecodedPicture Decode(const CString& text) {
        const CStringA base64(text);
        std::vector<BYTE> bytes(Base64DecodeTable::Base64DecodedLength(base64.GetLength()));
        SIZE_T room = bytes.size();
        Base64DecodeTable table;
        EXPECT_EQ(table.Base64Decode(base64.GetString(), base64.GetLength(), bytes.data(), &room),
                  S_OK);
        bytes.resize(room);
        EXPECT_GE(bytes.size(), 2u);
        if (bytes.size() >= 2) {
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xD8) << "a JPEG";
        }
        haldor::picture::DecodedPicture picture;
        EXPECT_EQ(haldor::picture::DecodeJpeg(bytes.data(), bytes.size(), &picture), S_OK);
        return picture;
    }

    std::vector<std::string> CreatedSnapshots() {
        std::vector<std::string> created;
        for (const JournalEntry& entry : hooks->Journal().EntriesOf("CreateObject")) {
            if (entry.arguments.find("workspace-thumbnail-") != std::string::npos) {
                created.push_back(entry.arguments);
            }
        }
        return created;
    }

private:
    ULONG_PTR m_gdiplus = 0;
};

TEST_F(SceneSnapshotTest,
       SizesOutsideTheLimitsAreRefusedBeforeTheEngineIsTouchedAndTheLimitIsTaken) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    SceneUseRef holder;
    holder.Assign(scene.Get(), 0);
    struct Case {
        INT width;
        INT height;
    } const cases[] = {{0, 180},
                       {320, 0},
                       {-5, 180},
                       {kMaxSnapshotSide + 1, 180},
                       {320, kMaxSnapshotSide + 1},
                       {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CString text = u"kept";
        hooks->Journal().Clear();
        EXPECT_EQ(scene->TakeSnapshot(text, c.width, c.height), E_INVALIDARG);
        EXPECT_EQ(text, u"kept");
        EXPECT_EQ(hooks->Journal().Size(), 0u);
    }
    // The limit itself is a size like any other.
    for (const Case& c : {Case{kMaxSnapshotSide, 1}, Case{1, kMaxSnapshotSide}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CString text;
        ASSERT_EQ(scene->TakeSnapshot(text, c.width, c.height), S_OK);
        const haldor::picture::DecodedPicture picture = Decode(text);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
    }
    ComPtr<CVideoPlaceConfig> ownerless;
    ASSERT_EQ(CreateVideoPlaceConfig(ownerless), S_OK);
    CString text;
    EXPECT_EQ(ownerless->TakeSnapshot(text, 320, 180), E_UNEXPECTED);
}

TEST_F(SceneSnapshotTest, ASnapshotIsAJpegOfTheAskedSizeFromItsOwnObjects) {
    dialog.m_settings.m_outputWidth = 640;
    dialog.m_settings.m_outputHeight = 360;
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    AddItem(*scene);
    AddItem(*scene);
    SceneUseRef holder;
    holder.Assign(scene.Get(), 0);
    hooks->Journal().Clear();

    CString text;
    ASSERT_EQ(scene->TakeSnapshot(text, 64, 36), S_OK);

    const haldor::picture::DecodedPicture picture = Decode(text);
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 36);
    const std::vector<std::string> created = CreatedSnapshots();
    ASSERT_EQ(created.size(), 2u) << "no view shows the scene: an output-sized one comes first";
    EXPECT_NE(created[0].find("workspace-thumbnail-resize-{"), std::string::npos);
    EXPECT_NE(created[0].find("biWidth=\"640\" biHeight=\"360\""), std::string::npos);
    EXPECT_EQ(created[0].find("sizealign=\"0\""), std::string::npos);
    EXPECT_NE(created[1].find("biWidth=\"64\" biHeight=\"36\""), std::string::npos);
    std::size_t aligned = 0;
    for (std::size_t at = created[1].find("sizealign=\"0\""); at != std::string::npos;
         at = created[1].find("sizealign=\"0\"", at + 1)) {
        ++aligned;
    }
    EXPECT_EQ(aligned, 2u) << "each item object of the snapshot";
    for (const std::string& description : created) {
        const std::size_t begin = description.find("workspace-");
        const std::string id = description.substr(begin, description.find('"', begin) - begin);
        EXPECT_FALSE(hooks->Description(std::u16string(id.begin(), id.end())).has_value())
            << id << " lives only for the snapshot";
    }
}

TEST_F(SceneSnapshotTest, NoFrameWithinTheWaitTimesOutAndKeepsTheThumbnail) {
    haldor::testing::Watchdog watchdog;
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    SceneUseRef holder;
    holder.Assign(scene.Get(), 0);
    scene->thumbnail = u"old";
    hooks->FreezeComposition(true);
    haldor::ManualClock clock;

    haldor::testing::WaitingCall<HRESULT> call([&] { return scene->RefreshThumbnail(0); });
    ASSERT_TRUE(haldor::testing::StepTheWaitsUntil([&] { return call.Done(); }, 10));

    EXPECT_EQ(call.Result(), VFW_E_TIMEOUT);
    EXPECT_EQ(scene->thumbnail, u"old");
}

// The thread that waits for the snapshot's frame keeps serving its messages, so a timer of that
// thread lets the engine compose and the snapshot succeeds; only a scene going idle, in the
// middle of a holder's change, waits without serving them.
std::optional<render_testing::RenderEngineHooks>* g_unfreezeHooks = nullptr;
void UnfreezeOnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    (*g_unfreezeHooks)->FreezeComposition(false);
}

TEST_F(SceneSnapshotTest, TheWaitForTheFrameServesTheThreadsMessagesUnlessTheSceneGoesIdle) {
    haldor::testing::Watchdog watchdog;
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    SceneUseRef holder;
    holder.Assign(scene.Get(), 0);
    dialog.m_settings.m_sceneThumbnails = 1;
    g_unfreezeHooks = &hooks;
    struct Case {
        INT flag;
        HRESULT expected;
    } const cases[] = {{0, S_OK}, {1, VFW_E_TIMEOUT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        hooks->FreezeComposition(true);
        haldor::ManualClock clock;
        haldor::testing::WaitingCall<HRESULT> call([&] {
            SetTimer(nullptr, 0, 20, UnfreezeOnTimer);
            return scene->RefreshThumbnail(c.flag);
        });
        ASSERT_TRUE(haldor::testing::StepTheWaitsUntil([&] { return call.Done(); }, 10));
        EXPECT_EQ(call.Result(), c.expected);
    }
    g_unfreezeHooks = nullptr;
    hooks->FreezeComposition(false);
}

TEST_F(SceneSnapshotTest, ThumbnailsFollowTheSettingAndAnIdleCachedSceneStartsNothing) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    scene->thumbnail = u"cached";
    dialog.m_settings.m_sceneThumbnails = 0;
    EXPECT_EQ(scene->RefreshThumbnail(1), S_FALSE);
    EXPECT_EQ(scene->thumbnail, u"cached");

    hooks->Journal().Clear();
    EXPECT_EQ(scene->GetThumbnail(), u"cached");
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), 0u) << "nothing loads for a cached one";
    EXPECT_EQ(item->active, 0);
    EXPECT_EQ(scene->shownUses, 0);

    scene->thumbnail.Empty();
    const CString taken = scene->GetThumbnail();
    EXPECT_EQ(Decode(taken).width, 320);
    EXPECT_EQ(scene->thumbnail, taken);
    EXPECT_EQ(scene->shownUses, 0) << "the temporary holder let go";
    EXPECT_EQ(item->active, 0);

    dialog.m_settings.m_sceneThumbnails = 1;
    scene->thumbnail.Empty();
    SceneUseRef holder;
    holder.Assign(scene.Get(), 0);
    holder.Assign(nullptr, 0);
    EXPECT_FALSE(scene->thumbnail.IsEmpty()) << "a scene going idle leaves its last picture";
}

}  // namespace
