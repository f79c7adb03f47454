// End to end on the stand-ins: the built-in presentation with picture items, the render thread
// pacing frames on the manual clock, and switches of the program view. What the engine composes
// for the program view's window is the picture of the scene the view shows, the moment the switch
// is made, and through a transition until its end: a fade, a luma wipe and a stinger, whose
// clips (made with ffmpeg) play on the media-graph stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog_messages.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "items/item_properties.h"
#include "platform/clock/clock_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_position.h"
#include "scenes/running_dialog_test_support.h"
#include "scenes/view_transition.h"
#include "sources/source_graph_test_support.h"
#include "sources/video_sync.h"

namespace {

class ProgramPictureTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        view = &View(0);
    }

    // Switches the program view to the listed scene `number`, holding the render lock across
    // the switch so that no frame is composed in the middle (nor before `thenHeld` has run);
    // answers the due time of the frame composed last before it.
    LONGLONG SwitchTo(INT number, INT transitionAllowed, const WCHAR* token = nullptr,
                      const std::function<void()>& thenHeld = {}) {
        // A scene load marks the recordings under the outputs lock, which comes first.
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        view->m_currentSceneRef.number = number;
        EXPECT_EQ(dialog.LoadSceneInView(0, 1, token, transitionAllowed), S_OK);
        if (thenHeld) {
            thenHeld();
        }
        return LastDue();
    }

    std::vector<std::u16string> TransitionsDone() const {
        std::vector<std::u16string> done;
        for (const std::u16string& script : page.scripts) {
            if (script.find(u"OnTransitionDone") != std::u16string::npos) {
                done.push_back(script);
            }
        }
        return done;
    }

    CHaldorView* view = nullptr;
};

TEST_F(ProgramPictureTest, TheProgramViewShowsTheSceneItIsSwitchedTo) {
    AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    AddPicture(Scene(1), kBlue, RectF{0, 0, 1, 1});
    AddPicture(Scene(1), kGreen, RectF{0, 0, 0.5f, 0.5f});

    WaitForFrameAfter(SwitchTo(0, 0));
    EXPECT_EQ(ProgramPixel(8, 4), kRed);
    EXPECT_EQ(ProgramPixel(48, 27), kRed);
    EXPECT_GT(Scene(0).shownUses, 0);
    EXPECT_EQ(Scene(1).shownUses, 0) << "an idle scene keeps nothing running";

    // A cut: the first frame after the switch shows the new scene whole.
    WaitForFrameAfter(SwitchTo(1, 0));
    EXPECT_EQ(ProgramPixel(8, 4), kGreen);
    EXPECT_EQ(ProgramPixel(48, 27), kBlue);
    EXPECT_EQ(Scene(0).shownUses, 0);
    EXPECT_TRUE(Scene(0).items.front()->active == 0) << "the scene left lets its items go";
}

TEST_F(ProgramPictureTest, ATransitionFadesTheOldSceneOutUntilItsEnd) {
    AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    AddPicture(Scene(1), kBlue, RectF{0, 0, 1, 1});
    WaitForFrameAfter(SwitchTo(1, 0));
    ASSERT_EQ(ProgramPixel(32, 18), kBlue);

    dialog.m_settings.m_currentTransition = u"fade";
    dialog.m_settings.m_transitionTime = 500;
    const LONGLONG switched = SwitchTo(0, 1, u"t1");
    const CViewTransition& transition = *view->m_transition;

    // Caught in the middle: the old scene, drawn over the new one, is faded out by the progress
    // of the frame composed last.
    bool caught = false;
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] {
        CAutoLock lock(&dialog.m_renderLock);
        const float progress = transition.m_registers[3];
        if (LastDue() < switched + 2 * kPeriod || progress < 0.2f || progress > 0.8f) {
            return false;
        }
        const std::uint32_t pixel = ProgramPixel(32, 18);
        const int red = static_cast<int>((pixel >> 16) & 0xFF);
        const int blue = static_cast<int>(pixel & 0xFF);
        EXPECT_NEAR(red, 255 * progress, 3) << "the new scene shows through by the progress";
        EXPECT_NEAR(blue, 255 * (1 - progress), 3);
        caught = true;
        return true;
    }));
    EXPECT_TRUE(caught);

    // Once the progress passes 1 the render thread posts the end once; the UI thread finishes
    // the transition and the next frames show the new scene alone.
    std::vector<WPARAM> ends;
    ASSERT_TRUE(render_thread_testing::RunFramesUntil([&] {
        for (WPARAM number : mainWindow.Take(main_dialog_message::kViewTransitionEnd)) {
            ends.push_back(number);
        }
        return !ends.empty();
    }));
    EXPECT_EQ(ends, std::vector<WPARAM>{0});
    EXPECT_TRUE(TransitionsDone().empty()) << "the token is answered when the UI thread finishes";
    dialog.OnViewTransitionDone(0);
    LONGLONG finished = 0;
    {
        CAutoLock lock(&dialog.m_renderLock);
        EXPECT_EQ(transition.m_startTime, 0);
        EXPECT_TRUE(transition.m_objectText.IsEmpty());
        finished = LastDue();
    }
    WaitForFrameAfter(finished);
    EXPECT_EQ(ProgramPixel(32, 18), kRed);
    ASSERT_EQ(TransitionsDone().size(), 1u);
    EXPECT_NE(TransitionsDone()[0].find(u"view:0,tr:t1"), std::u16string::npos);
    EXPECT_TRUE(mainWindow.Take(main_dialog_message::kViewTransitionEnd).empty()) << "posted once";
}

// The program picture through a transition that plays a clip: scene 1 (blue) is shown, then
// scene 0 (red) comes in. Frames are looked at while the clip plays, each under the render lock
// with the clip's position at that moment (the manual clock stands still while a test looks).
class ClipTransitionPictureTest : public ProgramPictureTest {
protected:
    static constexpr std::uint32_t kOld = kBlue;
    static constexpr std::uint32_t kNew = kRed;
    static constexpr LONGLONG kClipLength = 20000000;  // 2 s in 100 ns
    static constexpr ULONGLONG kStepMs = 33;  // a frame period at most, so no frame is missed

    // Where the clip stood when the program picture looked at was due, and where it stands now.
    // A frame is composed within the period before it is due, or late once the clock has run
    // past it: what it shows is never of a later position than `now`.
    struct ClipPosition {
        LONGLONG atDue;
        LONGLONG now;
    };

    void SetUp() override {
        ProgramPictureTest::SetUp();
        // The clips play on the media-graph stand-in.
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        RegisterDirectShowClasses();
        AddPicture(Scene(0), kNew, RectF{0, 0, 1, 1});
        AddPicture(Scene(1), kOld, RectF{0, 0, 1, 1});
        WaitForFrameAfter(SwitchTo(1, 0));
        ASSERT_EQ(ProgramPixel(32, 18), kOld);
    }

    // A 2 s clip of the output's size at 10 pictures a second, drawn by ffmpeg's `filter` from a
    // black picture, kept exact (lossless), as the model names files.
    std::u16string Clip(const std::string& name, const std::string& filter) {
        std::vector<std::string> arguments =
            haldor::mediagraph::testing::LavfiInput("color=c=black:s=" + std::to_string(kWidth) +
                                                    "x" + std::to_string(kHeight) + ":r=10:d=2");
        arguments.insert(arguments.end(), {"-vf", filter, "-pix_fmt", "yuv420p", "-c:v", "libx264",
                                           "-qp", "0", "-g", "5"});
        const auto file = folder / name;
        const haldor::mediagraph::testing::ClipResult made =
            haldor::mediagraph::testing::MakeClip(arguments, file.string());
        EXPECT_TRUE(made.made) << made.output;
        return haldor::files::testing::ScratchFolder::ModelPath(file);
    }

    // Switches to scene 0 through the transition `id`, calls `look` with each program picture
    // and the clip's position once the clip shows, while the transition runs, and finishes it as
    // the UI thread does once the render thread posts its end. False when the end never came.
    template <class Look>
    bool RunTransition(const std::u16string& id, Look look) {
        EXPECT_EQ(dialog.SetTransitionForAllViews(CString(id)), S_OK);
        const CViewTransition& transition = *view->m_transition;
        EXPECT_TRUE(transition.m_mediaItem);
        if (!transition.m_mediaItem) {
            return false;
        }
        SwitchTo(0, 1, nullptr, [&] { AfterSwitch(*transition.m_mediaItem); });
        const std::u16string clipObject(transition.m_mediaItem->source->objectId.GetString());
        bool ended = false;
        // As RunFramesUntil, but while the clip's pictures are behind its position (ClipKeepsUp)
        // the clock moves no faster than real time: decoding takes real time, in which the clock
        // would otherwise run on and late pictures be passed over.
        const bool finished = haldor::testing::WaitUntil([&] {
            ended = !mainWindow.Take(main_dialog_message::kViewTransitionEnd).empty();
            if (ended) {
                return true;
            }
            bool keepsUp = false;
            {
                CAutoLock lock(&dialog.m_renderLock);
                const std::optional<haldor::render::Picture> clip = hooks->Composed(clipObject);
                const LONGLONG position = transition.m_mediaItem->source->syncGroup->GetGraphTime();
                keepsUp = transition.m_startTime == 0 || (clip && ClipKeepsUp(*clip, position));
                const std::optional<haldor::render::Picture> picture =
                    hooks->Composed(u"workspace-0");
                if (clip && transition.m_startTime != 0 && picture && picture->width == kWidth &&
                    picture->height == kHeight) {
                    // The clip plays on the clock, which may have moved on since the frame.
                    REFERENCE_TIME now = 0;
                    dialog.m_videoThread->m_clock->GetTime(&now);
                    look(*picture, ClipPosition{position - (now - LastDue()), position});
                }
            }
            if (haldor::ManualClock::PendingWaitCount() > 0) {
                haldor::ManualClock::Advance(keepsUp ? kStepMs : 1);
            }
            return false;
        });
        if (!finished || !ended) {
            return false;
        }
        dialog.OnViewTransitionDone(0);
        LONGLONG done = 0;
        {
            CAutoLock lock(&dialog.m_renderLock);
            done = LastDue();
        }
        WaitForFrameAfter(done);
        return true;
    }

    // Whether the clip's picture last delivered is the one of its position (or near enough). By
    // default any picture will do once there is one.
    std::function<bool(const haldor::render::Picture&, LONGLONG)> ClipKeepsUp =
        [](const haldor::render::Picture&, LONGLONG) { return true; };
    // What a test changes of the transition's clip item once the switch has laid it out, before
    // the transition's first frame.
    std::function<void(CVideoItem&)> AfterSwitch = [](CVideoItem&) {};
};

bool IsColour(std::uint32_t pixel, std::uint32_t colour) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int got = static_cast<int>((pixel >> shift) & 0xFF);
        const int want = static_cast<int>((colour >> shift) & 0xFF);
        if (got < want - 40 || got > want + 40) {
            return false;
        }
    }
    return true;
}

// The luma map of the clip is x / width and the progress is the clip's time over its length: a
// column turns white once the progress passes its map value. Wherever the map is below the
// progress the new scene shows, elsewhere the old one: one straight edge that moves right as
// the clip plays, never ahead of the clip's position.
TEST_F(ClipTransitionPictureTest, ALumaWipeShowsTheNewSceneWhereItsMapIsBelowTheProgress) {
    const std::u16string clip = Clip("luma.mp4", "geq=lum='if(lt(X/W,T/2),255,0)':cb=128:cr=128");
    ASSERT_FALSE(HasFailure());
    // The clip's white part reaches its position's column, less one picture's step (3.2 columns).
    ClipKeepsUp = [](const haldor::render::Picture& clip, LONGLONG position) {
        int white = 0;
        while (white < clip.width && ((clip.Row(clip.height / 2)[white] >> 16) & 0xFF) > 128) {
            ++white;
        }
        const double due =
            std::min<double>(clip.width, static_cast<double>(clip.width) * position / kClipLength);
        return white >= due - 4;
    };
    int midway = 0;
    int lastEdge = 0;
    const bool ended = RunTransition(
        u"luma:" + clip, [&](const haldor::render::Picture& picture, ClipPosition position) {
            // The edge of each row: how many columns from the left show the new scene.
            std::vector<int> edges;
            for (int y = 0; y < kHeight; ++y) {
                int edge = 0;
                while (edge < kWidth && IsColour(picture.Row(y)[edge], kNew)) {
                    ++edge;
                }
                for (int x = edge + 2; x < kWidth; ++x) {
                    ASSERT_TRUE(IsColour(picture.Row(y)[x], kOld))
                        << "row " << y << ": old scene expected right of the edge " << edge
                        << ", at " << x << " 0x" << std::hex << picture.Row(y)[x];
                }
                edges.push_back(edge);
            }
            const auto [low, high] = std::minmax_element(edges.begin(), edges.end());
            ASSERT_LE(*high - *low, 1) << "one straight edge";
            const int edge = edges[kHeight / 2];
            if (edge == 0 || edge == kWidth) {
                return;  // one scene alone: not yet wiped, or wiped whole
            }
            ++midway;
            // The clip's picture shown is never of a later position than the clip's now.
            const double progress = static_cast<double>(position.now) / kClipLength;
            EXPECT_LE(edge, kWidth * progress + 2) << "at " << position.now;
            EXPECT_GE(edge, lastEdge - 1) << "the edge only moves on";
            lastEdge = edge;
        });
    ASSERT_TRUE(ended) << "the transition never ended";
    EXPECT_GT(midway, 0) << "no picture with both scenes was seen";
    EXPECT_GE(lastEdge, kWidth / 2) << "the wipe was seen past its middle";
    EXPECT_EQ(ProgramPixel(2, 18), kNew);
    EXPECT_EQ(ProgramPixel(61, 18), kNew) << "the new scene alone once the clip has ended";
}

// A stinger plays over both scenes and cuts from the old scene to the new one under it at its cut
// point (here 1 s of its 2 s). The switch lays the clip over the whole picture; the test moves it
// over the left half, so that the right half shows which scene lies under it.
TEST_F(ClipTransitionPictureTest, AStingerCoversTheScenesAndCutsUnderItAtItsCutPoint) {
    constexpr LONGLONG kCut = 10000000;
    constexpr std::uint32_t kStinger = 0xFF00FF00u;
    const std::u16string clip = Clip("stinger.mp4", "drawbox=c=0x00FF00:t=fill");
    ASSERT_FALSE(HasFailure());
    AfterSwitch = [](CVideoItem& stinger) {
        ASSERT_EQ(SetItemProperty(&stinger, u"prop:pos", u"0,0,0.5,1", 255), S_OK);
        stinger.PushRenderObject();
    };
    bool oldUnder = false;
    bool newUnder = false;
    const bool ended = RunTransition(
        u"stinger:" + clip + u"*10000000",  // kCut
        [&](const haldor::render::Picture& picture, ClipPosition position) {
            const std::uint32_t over = picture.Row(18)[8];
            const std::uint32_t under = picture.Row(18)[48];
            if (!IsColour(over, kStinger)) {
                return;
            }
            if (IsColour(under, kOld)) {
                EXPECT_FALSE(newUnder) << "the old scene came back at " << position.atDue;
                // The frame that finds the clip past its cut point takes the old
                // picture away for the frames after it: within a tenth of a second.
                EXPECT_LT(position.atDue, kCut + 3 * kPeriod) << "no cut at the cut point";
                oldUnder = oldUnder || position.atDue < kCut;
            } else {
                ASSERT_TRUE(IsColour(under, kNew)) << "0x" << std::hex << under;
                EXPECT_GE(position.now, kCut) << "the cut came before the cut point";
                newUnder = true;
            }
        });
    ASSERT_TRUE(ended) << "the transition never ended";
    EXPECT_TRUE(oldUnder) << "the stinger was never seen over the old scene";
    EXPECT_TRUE(newUnder) << "the stinger was never seen over the new scene";
    EXPECT_EQ(ProgramPixel(8, 18), kNew) << "the clip goes at its end";
    EXPECT_EQ(ProgramPixel(48, 18), kNew);
}

}  // namespace

namespace {

// A user drags an item in the program view's preview window; the next program picture shows it
// at its new place.
TEST_F(ProgramPictureTest, AnItemDraggedInThePreviewMovesInTheProgramPicture) {
    using haldor::ui::testing::InjectPointer;
    using haldor::ui::testing::PointerAction;
    AddPicture(Scene(0), kBlue, RectF{0, 0, 1, 1});
    CVideoItem* red = AddPicture(Scene(0), kRed, RectF{0, 0, 0.5f, 0.5f});
    WaitForFrameAfter(SwitchTo(0, 0));
    ASSERT_EQ(ProgramPixel(8, 4), kRed);
    ASSERT_EQ(ProgramPixel(48, 27), kBlue);

    CVideoDlg& preview = *view->m_videoDlg;
    ShowWindow(parent, SW_SHOW);
    preview.ShowWindow(SW_SHOW);
    ASSERT_TRUE(::MoveWindow(preview.GetSafeHwnd(), 0, 0, 256, 144, FALSE));
    const auto screen = [&preview](POINT point) {
        preview.ClientToScreen(&point);
        return point;
    };
    for (const auto& [action, point] : {std::pair{PointerAction::kMove, POINT{64, 36}},
                                        std::pair{PointerAction::kLeftDown, POINT{64, 36}},
                                        std::pair{PointerAction::kMove, POINT{128, 72}},
                                        std::pair{PointerAction::kMove, POINT{192, 108}},
                                        std::pair{PointerAction::kLeftUp, POINT{192, 108}}}) {
        InjectPointer(action, screen(point));
        haldor::ui::testing::PumpUntilIdle();
    }
    {
        CAutoLock lock(&dialog.m_renderLock);
        const RectF moved = red->GetPosRect().Get();
        EXPECT_FLOAT_EQ(moved.left, 0.5f);
        EXPECT_FLOAT_EQ(moved.top, 0.5f);
    }
    WaitForFrameAfter(LastDue());
    EXPECT_EQ(ProgramPixel(8, 4), kBlue);
    EXPECT_EQ(ProgramPixel(48, 27), kRed);
}

}  // namespace
