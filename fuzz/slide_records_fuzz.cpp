// Reads arbitrary text as the slide documents pages send: a transition and an animation
// sequence are loaded and, when they load whole, written back to a slide of the slide-show
// program's objects; each document that loads saves and loads again to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/text/convert.h"
#include "special/slide_animation_records.h"
#include "special/slide_record_documents.h"
#include "special/slide_show_program_test_support.h"
#include "special/slide_text_records.h"
#include "special/slide_transition_records.h"

namespace {

// A record that loaded saves, and the saved text loads and saves to the same text.
template <class Record>
void CheckRoundTrip(const WCHAR* root, Record& record) {
    CString saved;
    FuzzCheck(SaveSlideRecord(root, record, saved) == S_OK);
    Record again;
    FuzzCheck(LoadSlideRecord(saved, root, again) == S_OK);
    CString savedAgain;
    FuzzCheck(SaveSlideRecord(root, again, savedAgain) == S_OK);
    FuzzCheck(savedAgain == saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CString text(Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size)));
    using namespace haldor::testing;
    CPowerPointSlideShowTransition transition;
    if (LoadSlideRecord(text, u"SlideShowTransition", transition) == S_OK) {
        CheckRoundTrip(u"SlideShowTransition", transition);
        FuzzCheck(transition.ApplyToPowerPoint(FakeTransition().Get()) == S_OK);
    }
    CPowerPointSequence sequence;
    if (LoadSlideRecord(text, u"Sequence", sequence) == S_OK) {
        CheckRoundTrip(u"Sequence", sequence);
        const ObjectPtr slide = FakeSequence({FakeEffect(1), FakeEffect(2), FakeEffect(3)});
        FuzzCheck(sequence.ApplyToPowerPoint(slide.Get()) == S_OK);
    }
    CPowerPointText notes;
    if (LoadSlideRecord(text, u"Notes", notes) == S_OK) {
        CheckRoundTrip(u"Notes", notes);
    }
    return 0;
}
