// The slide-show program for the tests: an application registered under the program's class,
// with presentations that open, a show that runs in a window of the platform's (a child of the
// window the source captures) and a view that moves between slides as the program's does. Its
// slides carry ids, names, transitions, animation sequences and notes (the objects of
// special/slide_show_program_test_support.h); tests script any member's failure and read back
// what the studio wrote. Test code only.
#pragma once

#include <string>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"
#include "special/slide_show_program_test_support.h"
#include "special/video_item_powerpoint.h"

namespace haldor::testing {

inline ObjectPtr FakeNotesShape(LONG type, LONG placeholder, ObjectPtr range) {
    ObjectPtr shape = FakeAutomationObject::Make();
    shape->Set(u"Type", type).Set(u"HasTextFrame", LONG{range ? -1 : 0});
    shape->Child(u"PlaceholderFormat").Set(u"Type", placeholder);
    FakeAutomationObject& frame = shape->Child(u"TextFrame");
    frame.Set(u"HasText", LONG{range ? -1 : 0});
    if (range) {
        frame.Set(u"TextRange", range);
    }
    return shape;
}

// A collection answering Count and Item(i) from 1.
inline ObjectPtr FakeCollection(std::vector<ObjectPtr> items) {
    return FakeSequence(std::move(items));
}

class FakeSlideShowProgram {
public:
    explicit FakeSlideShowProgram(int slideCount) {
        captured = haldor::ui::testing::CreateRecordingWindow();
        show = haldor::ui::testing::CreateRecordingWindow(captured, WS_CHILD | WS_VISIBLE);
        for (int i = 0; i < slideCount; ++i) {
            ObjectPtr slide = FakeAutomationObject::Make();
            slide->Set(u"SlideID", static_cast<LONG>(256 + i));
            slide->Set(u"Name", u"Slide" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
            slide->Set(u"SlideShowTransition", FakeTransition());
            slide->Child(u"TimeLine").Set(u"MainSequence", FakeSequence({}));
            slide->Set(u"HasNotesPage", LONG{0});
            slides.push_back(slide);
        }
        slideCollection = FakeCollection(slides);

        application->Child(u"Presentations").Set(u"Count", LONG{0});
        FakeAutomationObject& presentations = application->Child(u"Presentations");
        presentations.On(u"Open",
                         [this](const std::vector<FakeValue>& arguments, FakeValue& answer) {
                             opened.push_back(std::get<std::u16string>(arguments.at(0)));
                             openArguments = arguments;
                             ++openCount;
                             application->Child(u"Presentations").Set(u"Count", LONG{openCount});
                             answer = presentation;
                             return S_OK;
                         });
        application->On(u"Quit", [this](const std::vector<FakeValue>&, FakeValue&) {
            ++quits;
            return S_OK;
        });
        presentation->Set(u"Slides", slideCollection);
        presentation->On(u"Close", [this](const std::vector<FakeValue>&, FakeValue&) {
            --openCount;
            application->Child(u"Presentations").Set(u"Count", LONG{openCount});
            return S_OK;
        });
        FakeAutomationObject& settings = presentation->Child(u"SlideShowSettings");
        settings.Set(u"AdvanceMode", LONG{0}).Set(u"ShowType", LONG{0});
        settings.Set(u"ShowScrollbar", LONG{-1});
        settings.On(u"Run", [this](const std::vector<FakeValue>&, FakeValue& answer) {
            answer = window;
            return S_OK;
        });
        window->Set(u"HWND", static_cast<LONG>(reinterpret_cast<LONG_PTR>(show)));
        window->Set(u"View", view);
        view->Set(u"State", LONG{1});
        view->On(u"GotoSlide", [this](const std::vector<FakeValue>& arguments, FakeValue&) {
            position = std::get<LONG>(arguments.at(0));
            return S_OK;
        });
        view->On(u"ResetSlideTime", [](const std::vector<FakeValue>&, FakeValue&) { return S_OK; });
        const auto step = [this](LONG by) {
            return [this, by](const std::vector<FakeValue>&, FakeValue&) {
                position = std::max<LONG>(
                    1, std::min<LONG>(position + by, static_cast<LONG>(slides.size())));
                return S_OK;
            };
        };
        view->On(u"Next", step(1)).On(u"Previous", step(-1));
        view->On(u"First", [this](const std::vector<FakeValue>&, FakeValue&) {
            position = 1;
            return S_OK;
        });
        view->On(u"CurrentShowPosition", [this](const std::vector<FakeValue>&, FakeValue& answer) {
            answer = position;
            return S_OK;
        });
        view->On(u"GotoClick", [this](const std::vector<FakeValue>& arguments, FakeValue&) {
            click = std::get<LONG>(arguments.at(0));
            return S_OK;
        });
        view->On(u"GetClickIndex", [this](const std::vector<FakeValue>&, FakeValue& answer) {
            answer = click;
            return S_OK;
        });
        view->On(u"GetClickCount", [](const std::vector<FakeValue>&, FakeValue& answer) {
            answer = LONG{4};
            return S_OK;
        });
    }
    ~FakeSlideShowProgram() {
        com_testing::RemoveComClass(CLSID_SlideShowApplication);
        DestroyWindow(show);
        DestroyWindow(captured);
    }
    FakeSlideShowProgram(const FakeSlideShowProgram&) = delete;
    FakeSlideShowProgram& operator=(const FakeSlideShowProgram&) = delete;

    // Every creation of the program's class hands out this application, as a running program's
    // is one.
    void Register() {
        const ObjectPtr held = application;
        RegisterComClass(CLSID_SlideShowApplication, [held](IUnknown*, REFIID riid, void** out) {
            return held->QueryInterface(riid, out);
        });
    }

    // Gives slide `index` (from 0) a notes page whose shapes are `shapes`.
    void GiveNotes(std::size_t index, std::vector<ObjectPtr> shapes) {
        slides[index]->Set(u"HasNotesPage", LONG{-1});
        ObjectPtr notesSlide = FakeAutomationObject::Make();
        notesSlide->Set(u"Shapes", FakeCollection(std::move(shapes)));
        slides[index]->Set(u"NotesPage", FakeCollection({notesSlide}));
    }

    ObjectPtr application = FakeAutomationObject::Make();
    ObjectPtr presentation = FakeAutomationObject::Make();
    ObjectPtr window = FakeAutomationObject::Make();
    ObjectPtr view = FakeAutomationObject::Make();
    ObjectPtr slideCollection;
    std::vector<ObjectPtr> slides;
    HWND captured = nullptr;  // the window the source captures
    HWND show = nullptr;      // the show's own window inside it
    LONG position = 1;        // the slide the view shows, from 1
    LONG click = 0;
    LONG openCount = 0;
    int quits = 0;
    std::vector<std::u16string> opened;
    std::vector<FakeValue> openArguments;
};

}  // namespace haldor::testing
