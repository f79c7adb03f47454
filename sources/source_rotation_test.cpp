// Orientation correction through a rotation wrapper, post-processing and colour conversion, on
// the render engine stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "sources/lock_probing_callback_test_support.h"
#include "sources/rotation_wrapper.h"
#include "sources/source_render_test_support.h"

namespace source_rotation_test {

// The text between `from` and the next `to` at or after the `nth` (from 0) `from`.
std::string Between(const std::string& text, const std::string& from, const std::string& to,
                    int nth = 0) {
    std::size_t at = 0;
    for (int skipped = 0; skipped <= nth; ++skipped) {
        at = text.find(from, skipped == 0 ? 0 : at + 1);
        if (at == std::string::npos) {
            return "<none>";
        }
    }
    const std::size_t start = at + from.size();
    return text.substr(start, text.find(to, start) - start);
}

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

std::string Wrapper(LONG width, LONG height, INT mode, INT angle) {
    RotationGeometry geometry;
    geometry.width = width;
    geometry.height = height;
    geometry.mode = mode;
    geometry.angle = angle;
    const std::optional<CString> text = BuildRotationWrapperText(geometry);
    return text ? Narrow(*text) : std::string("<none>");
}

TEST(RotationWrapperTest, ATurnedCameraFillsATurnedFrame) {
    const std::string text = Wrapper(1920, 1080, 2, 90);
    EXPECT_EQ(text,
              "<object type=\"scene\">\r\n"
              "\t<bitmapinfoheader biWidth=\"1080\" biHeight=\"1920\" aspect_cx=\"0\" "
              "aspect_cy=\"0\" />\r\n"
              "\t<object pos=\"9\" color=\"4294967295\">\r\n"
              "\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" rotate=\"270\" />\r\n"
              "\t</object>\r\n</object>");
    // Landscape frame, landscape picture turned by 180: fits.
    EXPECT_EQ(Between(Wrapper(1920, 1080, 0, 180), "rotate=\"", "\""), "180");
}

TEST(RotationWrapperTest, APortraitPictureInALandscapeFrameGetsBlurredBars) {
    const std::string text = Wrapper(1080, 1920, 0, 0);
    EXPECT_EQ(Between(text, "biWidth=\"", "\""), "1920");
    EXPECT_EQ(Between(text, "biHeight=\"", "\""), "1080");
    EXPECT_EQ(Count(text, "<object pos="), 3);
    EXPECT_EQ(Count(text, "internal:blur16"), 2);
    // The picture: the middle 1080 x 1080 of it, at its own scale.
    EXPECT_EQ(Between(text, "<pos x=\"", "\""), "2.187500000e-01");
    EXPECT_EQ(Between(text, "cx=\"", "\""), "5.625000000e-01");
    EXPECT_EQ(Between(text, "cy=\"", "\""), "1.000000000e+00");
    EXPECT_EQ(Between(text, "<crop left=\"", "\" />"),
              "0.000000000e+00\" top=\"2.187500000e-01\" right=\"0.000000000e+00\" "
              "bottom=\"2.187500000e-01");
    // The bars: left and right of it.
    EXPECT_EQ(Between(text, "<pos x=\"", "\"", 1), "0.000000000e+00");
    EXPECT_EQ(Between(text, "cx=\"", "\"", 1), "2.187500000e-01");
    EXPECT_EQ(Between(text, "<pos x=\"", "\"", 2), "7.812500000e-01");
}

TEST(RotationWrapperTest, APortraitFrameTurnsALandscapeCamera) {
    // Portrait frame of a landscape camera without a turn: the picture is letterboxed.
    const std::string text = Wrapper(1920, 1080, 1, 0);
    EXPECT_EQ(Between(text, "biWidth=\"", "\""), "1080");
    EXPECT_EQ(Between(text, "biHeight=\"", "\""), "1920");
    EXPECT_EQ(Count(text, "internal:blur16"), 2);
    // Turned by 90 the same camera fills it.
    EXPECT_EQ(Count(Wrapper(1920, 1080, 1, 90), "internal:blur16"), 0);
}

TEST(RotationWrapperTest, AnUnknownSizeBuildsNoWrapper) {
    EXPECT_EQ(Wrapper(0, 1080, 2, 90), "<none>");
    EXPECT_EQ(Wrapper(1920, -1, 0, 0), "<none>");
}

// Counts the ids it is told; answers `answer`.
class CountingDuplicationCallback : public ComObject<IVideoSourceDuplicationCB> {
public:
    explicit CountingDuplicationCallback(HRESULT answer) : m_answer(answer) {}
    HRESULT OnSourceDuplicated(const CString& objectId, CVideoSource*) override {
        told.push_back(Narrow(objectId));
        return m_answer;
    }
    std::vector<std::string> told;

private:
    HRESULT m_answer;
};

class SourceRotationTest : public SourceOnRenderEngineTest {
protected:
    void SetUp() override {
        SourceOnRenderEngineTest::SetUp();
        source->renderEngine = dialog.GetRenderEngine();
        source->renderObject = MakePicture(kObjectId, 4, 2);
        ASSERT_TRUE(source->renderObject);
    }
    void TearDown() override {
        source->Unload();
        SourceOnRenderEngineTest::TearDown();
    }

    // The source of a new item of `scene`, of the dialog, drawing the fixture's render object
    // turned a quarter.
    CVideoSource& TurnedSourceIn(CVideoPlaceConfig& scene) {
        CVideoSource& turned = *AddItem(scene, u"C:\\a.png", SOURCE_KIND_PICTURE)->source;
        turned.owner = &dialog;
        turned.renderEngine = source->renderEngine;
        turned.renderObject = source->renderObject;
        turned.objectId = source->objectId;
        turned.or_enable = 1;
        turned.or_mode = 2;
        turned.or_angle = 90;
        return turned;
    }

    ComPtr<IRenderObject> MakePicture(const std::u16string& id, LONG width, LONG height) {
        CString xml;
        xml.Format(
            u"<object id=\"%s\" type=\"bitmap\"><bitmapinfoheader biWidth=\"%d\" "
            u"biHeight=\"%d\" biBitCount=\"32\" biCompression=\"0\" /></object>",
            id.c_str(), static_cast<int>(width), static_cast<int>(-height));
        std::vector<BYTE> pixels(static_cast<std::size_t>(width * height * 4), 0x80);
        ComPtr<IRenderObject> object;
        EXPECT_EQ(source->renderEngine->CreateObject(xml.GetString(), pixels.data(),
                                                     object.GetAddressOf()),
                  S_OK);
        return object;
    }

    std::string WrapperValue(const std::u16string& path) {
        const std::optional<std::u16string> value =
            hooks->Value(std::u16string(source->objectId.GetString()), path);
        return value ? Narrow(CString(*value)) : std::string("<none>");
    }
};

TEST_F(SourceRotationTest, SetRotationKeepsTheAngleInOneTurn) {
    struct Case {
        INT angle;
        INT stored;
    };
    const Case cases[] = {{-90, 270}, {450, 90}, {360, 0}, {-720, 0}, {359, 359}};
    for (const Case& c : cases) {
        source->SetRotation(c.angle);
        EXPECT_EQ(source->or_angle, c.stored) << c.angle;
    }
    EXPECT_EQ(source->SetRotation(359 + 360), 0);
    EXPECT_NE(source->SetRotation(10), 0);
}

TEST_F(SourceRotationTest, TheWrapperTurnsThePictureAndTurningOffRemovesIt) {
    source->or_enable = 1;
    source->or_mode = 2;
    source->or_angle = 90;
    const ComPtr<CountingDuplicationCallback> output(new CountingDuplicationCallback(S_OK));
    source->duplicationCallbacks.emplace_back(output.Get());
    source->ApplyRotation();
    const std::string wrapperId = Narrow(source->objectId);
    EXPECT_EQ(wrapperId.rfind("obj-{src}-1-rotate-", 0), 0u) << wrapperId;
    EXPECT_NE(source->rotationWrapper.Get(), source->renderObject.Get());
    EXPECT_EQ(WrapperValue(u"bitmapinfoheader\\biWidth"), "2");
    EXPECT_EQ(WrapperValue(u"bitmapinfoheader\\biHeight"), "4");
    EXPECT_EQ(WrapperValue(u"object\\id"), "obj-{src}-1");
    EXPECT_EQ(output->told, std::vector<std::string>{wrapperId});

    source->or_enable = 0;
    source->ApplyRotation();
    EXPECT_EQ(Narrow(source->objectId), "obj-{src}-1");
    EXPECT_EQ(source->rotationWrapper.Get(), source->renderObject.Get());
    EXPECT_EQ(output->told.back(), "obj-{src}-1");
}

TEST_F(SourceRotationTest, ADisconnectedOutputIsDroppedAndTheOthersTold) {
    const ComPtr<CountingDuplicationCallback> gone(
        new CountingDuplicationCallback(RPC_E_DISCONNECTED));
    const ComPtr<CountingDuplicationCallback> running(new CountingDuplicationCallback(E_FAIL));
    source->duplicationCallbacks.emplace_back(gone.Get());
    source->duplicationCallbacks.emplace_back(running.Get());
    source->ApplyRotation();
    source->ApplyRotation();
    EXPECT_EQ(gone->told.size(), 1u);
    EXPECT_EQ(running->told.size(), 2u);
    ASSERT_EQ(source->duplicationCallbacks.size(), 1u);
    EXPECT_EQ(source->duplicationCallbacks.front().Get(), running.Get());
}

TEST_F(SourceRotationTest, SourcesOfOneSharedObjectGetWrappersOfTheirOwn) {
    ComPtr<CVideoSource> sharer;
    ASSERT_EQ(CreateVideoSource(sharer), S_OK);
    sharer->owner = &dialog;
    sharer->renderEngine = source->renderEngine;
    sharer->renderObject = source->renderObject;
    sharer->objectId = source->objectId;
    for (CVideoSource* turned : {source.Get(), sharer.Get()}) {
        turned->or_enable = 1;
        turned->or_mode = 2;
        turned->or_angle = 180;
        turned->ApplyRotation();
    }
    EXPECT_NE(Narrow(source->objectId), Narrow(sharer->objectId));
    EXPECT_NE(source->rotationWrapper.Get(), sharer->rotationWrapper.Get());
    sharer->Unload();
}

TEST_F(SourceRotationTest, PostProcessingAndColourConversionReachTheRenderObject) {
    source->hdr = 1;
    source->fdeinterlace = 3;
    source->yuvtorgb = u"bt709";
    EXPECT_EQ(source->ApplyPostProcessParams(), S_OK);
    EXPECT_EQ(source->ApplyYuvToRgb(), S_OK);
    EXPECT_EQ(Value(u"params\\postproc"), "internal:hdr_to_sdr,deinterlace");
    EXPECT_EQ(Value(u"params\\deinterlace"), "0");
    EXPECT_EQ(Value(u"params\\yuvtorgb"), "bt709");
    source->hdr = 0;
    source->fdeinterlace = 1;
    EXPECT_EQ(source->ApplyPostProcessParams(), S_OK);
    EXPECT_EQ(Value(u"params\\postproc"), "");
    EXPECT_EQ(Value(u"params\\deinterlace"), "1");

    source->renderObject.Reset();
    EXPECT_EQ(source->ApplyPostProcessParams(), 1);
    EXPECT_EQ(source->ApplyYuvToRgb(), 1);
}

// Turning the picture a quarter reshapes its items for the output's aspect; an output with no
// size yet leaves them where they are instead of at infinite or undefined coordinates.
TEST_F(SourceRotationTest, AQuarterTurnReshapesItemsOnlyForAnOutputWithASize) {
    const struct {
        DWORD width;
        DWORD height;
        std::vector<float> shown;
    } cases[] = {
        {1920, 1080, {0.21875f, -0.3888889f, 0.78125f, 1.3888888f}},
        {0, 1080, {0, 0, 1, 1}},
        {1920, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        dialog.m_settings.m_outputWidth = c.width;
        dialog.m_settings.m_outputHeight = c.height;
        ComPtr<CVideoPlaceConfig> scene = NewScene();
        CVideoSource& turned = TurnedSourceIn(*scene);
        CVideoItem& item = *turned.items.front();
        item.pos_left = 0;
        item.pos_top = 0;
        item.pos_right = 1;
        item.pos_bottom = 1;
        ASSERT_NE(turned.SetRotation(0), 0);
        const std::vector<float> shown{item.pos_left, item.pos_top, item.pos_right,
                                       item.pos_bottom};
        ASSERT_EQ(shown.size(), c.shown.size());
        for (std::size_t side = 0; side < shown.size(); ++side) {
            EXPECT_FLOAT_EQ(shown[side], c.shown[side]) << "side " << side;
        }
        turned.Unload();
    }
}

TEST_F(SourceRotationTest, OutputsAreToldOutsideTheRenderLock) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    CVideoSource& turned = TurnedSourceIn(*scene);
    ASSERT_EQ(turned.GetRenderLock(), &dialog.m_renderLock);
    const ComPtr<haldor::testing::LockProbingCallback> output(
        new haldor::testing::LockProbingCallback(dialog.m_renderLock));
    turned.duplicationCallbacks.emplace_back(output.Get());
    turned.ApplyRotation();
    EXPECT_EQ(output->calls, 1);
    EXPECT_TRUE(output->takenElsewhere);
    turned.Unload();
    turned.duplicationCallbacks.clear();
}

// An output that answers as one that stopped once it was let go.
class ReleasableOutput : public ComObject<IVideoSourceDuplicationCB> {
public:
    HRESULT OnSourceDuplicated(const CString&, CVideoSource*) override {
        return released ? RPC_E_DISCONNECTED : S_OK;
    }
    std::atomic<bool> released{false};
};

// Outputs register (under the render lock, as they compose) and stop on their threads while two
// threads turn the source: afterwards exactly the running outputs are left.
TEST_F(SourceRotationTest, OutputsComeAndGoWhileTheSourceTurnsOnOtherThreads) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    CVideoSource& turned = TurnedSourceIn(*scene);
    constexpr int kOutputs = 16;
    std::vector<ComPtr<ReleasableOutput>> outputs;
    for (int i = 0; i < kOutputs; ++i) {
        outputs.emplace_back(new ReleasableOutput());
    }
    std::thread registering([&] {
        for (const ComPtr<ReleasableOutput>& output : outputs) {
            CAutoLock lock(&dialog.m_renderLock);
            turned.duplicationCallbacks.emplace_back(output.Get());
        }
    });
    std::thread stopping([&] {
        for (int i = 1; i < kOutputs; i += 2) {
            outputs[i]->released = true;
        }
    });
    const auto turnRepeatedly = [&turned] {
        for (int i = 0; i < 8; ++i) {
            turned.ApplyRotation();
        }
    };
    std::thread turning(turnRepeatedly);
    std::thread turningToo(turnRepeatedly);
    for (std::thread* thread : {&registering, &stopping, &turning, &turningToo}) {
        thread->join();
    }
    turned.ApplyRotation();

    std::vector<IVideoSourceDuplicationCB*> left;
    for (const ComPtr<IVideoSourceDuplicationCB>& callback : turned.duplicationCallbacks) {
        left.push_back(callback.Get());
    }
    std::vector<IVideoSourceDuplicationCB*> running;
    for (int i = 0; i < kOutputs; i += 2) {
        running.push_back(outputs[i].Get());
    }
    EXPECT_EQ(left, running);
    turned.Unload();
    turned.duplicationCallbacks.clear();
}

// Items that show each other through their children: each source is applied once and the walk
// ends.
TEST_F(SourceRotationTest, ChildAppliersEndOnItemsThatShowEachOther) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    CVideoItem* first = AddItem(*scene, u"C:\\a.png", SOURCE_KIND_PICTURE);
    CVideoItem* second = AddItem(*scene, u"C:\\b.png", SOURCE_KIND_PICTURE);
    first->childItems.emplace_back(second);
    second->childItems.emplace_back(first);
    first->source->renderObject = source->renderObject;
    second->source->renderObject = source->renderObject;
    first->source->yuvtorgb = u"bt601";
    EXPECT_EQ(first->source->ApplyYuvToRgb(), S_OK);
    EXPECT_EQ(first->source->ApplyPostProcessParams(), S_OK);
    EXPECT_EQ(first->source->ApplyGameCaptureParams(0), 1);
    EXPECT_EQ(first->source->ApplyScreenCaptureParams(0), 1);
    first->childItems.clear();
    second->childItems.clear();
    first->source->renderObject.Reset();
    second->source->renderObject.Reset();
}

}  // namespace source_rotation_test
