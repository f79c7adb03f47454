// The show's source properties: slides and jumps, clicks, slide ids and names, and a slide's
// transition, animation and notes as XML.
#include <string_view>

#include "platform/text/number_parse.h"
#include "platform/ui/painting.h"
#include "special/automation_members.h"
#include "special/slide_animation_records.h"
#include "special/slide_record_documents.h"
#include "special/slide_text_records.h"
#include "special/slide_transition_records.h"
#include "special/video_item_powerpoint.h"

using haldor::special::AutomationValue;
using haldor::special::CallMember;
using haldor::special::GetIntMember;
using haldor::special::GetObjectMember;
using haldor::special::GetTextMember;
using haldor::special::InvokeMember;

namespace {

// A notes page's body placeholder: a placeholder shape, and the body kind of placeholder.
constexpr INT kPlaceholderShape = 14;
constexpr INT kBodyPlaceholder = 2;

// The slide index after a prefix's first ':': 0 when empty or not a number.
int SlideIndexOf(std::u16string_view name) {
    const std::size_t colon = name.find(u':');
    return static_cast<int>(ParseLong(CString(name.substr(colon + 1)).GetString(), 10));
}

CString Decimal(int value) {
    CString text;
    text.Format(u"%d", value);
    return text;
}

// The view's click member as an integer.
HRESULT ReadViewNumber(IDispatch* view, const WCHAR* member, CString& value) {
    VARIANT answer;
    VariantInit(&answer);
    HRESULT hr = InvokeMember(view, member, DISPATCH_METHOD, {}, &answer);
    LONGLONG number = 0;
    if (SUCCEEDED(hr)) {
        hr = variant_detail::ReadInteger(answer, INT32_MIN, INT32_MAX, &number);
    }
    VariantClear(&answer);
    if (SUCCEEDED(hr)) {
        value = Decimal(static_cast<int>(number));
    }
    return hr;
}

// A record read from the program for a get, or loaded from the page's XML and applied for a set.
template <class Record>
HRESULT AccessRecord(IDispatch* object, const WCHAR* root, CString& value, bool get) {
    Record record;
    if (get) {
        const HRESULT hr = record.ReadFromPowerPoint(object);
        return FAILED(hr) ? hr : SaveSlideRecord(root, record, value);
    }
    if (FAILED(LoadSlideRecord(value, root, record))) {
        return E_FAIL;  // nothing is applied
    }
    return record.ApplyToPowerPoint(object);
}

// The text of the first body placeholder on the notes slide that reads whole; S_FALSE when
// there is none.
HRESULT ReadNotesBody(IDispatch* notesSlide, CPowerPointText& text) {
    ComPtr<IDispatch> shapes;
    INT count = 0;
    HRESULT hr = GetObjectMember(notesSlide, u"Shapes", shapes);
    if (SUCCEEDED(hr)) {
        hr = GetIntMember(shapes.Get(), u"Count", count);
    }
    for (INT j = 1; SUCCEEDED(hr) && j <= count; ++j) {
        ComPtr<IDispatch> shape;
        ComPtr<IDispatch> frame;
        ComPtr<IDispatch> range;
        INT type = 0;
        INT hasFrame = 0;
        INT hasText = 0;
        hr = GetObjectMember(shapes.Get(), u"Item", shape, {AutomationValue::Int(j)});
        if (SUCCEEDED(hr)) {
            hr = GetIntMember(shape.Get(), u"Type", type);
        }
        if (SUCCEEDED(hr)) {
            hr = GetIntMember(shape.Get(), u"HasTextFrame", hasFrame);
        }
        if (SUCCEEDED(hr) && hasFrame != 0) {
            hr = GetObjectMember(shape.Get(), u"TextFrame", frame);
            if (SUCCEEDED(hr)) {
                hr = GetIntMember(frame.Get(), u"HasText", hasText);
            }
            if (SUCCEEDED(hr) && hasText != 0) {
                hr = GetObjectMember(frame.Get(), u"TextRange", range);
            }
        }
        INT placeholder = 0;
        if (SUCCEEDED(hr) && type == kPlaceholderShape) {
            ComPtr<IDispatch> format;
            hr = GetObjectMember(shape.Get(), u"PlaceholderFormat", format);
            if (SUCCEEDED(hr)) {
                hr = GetIntMember(format.Get(), u"Type", placeholder);
            }
        }
        if (SUCCEEDED(hr) && range && placeholder == kBodyPlaceholder &&
            SUCCEEDED(text.ReadFromPowerPoint(range.Get()))) {
            return S_OK;
        }
    }
    return FAILED(hr) ? hr : S_FALSE;
}

}  // namespace

HRESULT CVideoItemPowerPoint::DispatchProperty(const WCHAR* name, CString& value, int get) {
    if (name == nullptr) {
        return E_POINTER;
    }
    const std::u16string_view key(name);
    const bool reading = get != 0;
    IDispatch* view = Automation->SlideShowView.Get();
    if (key == u"PptSlide") {
        if (reading) {
            value = Decimal(CurrentSlide);
            return S_OK;
        }
        return GoToSlide(static_cast<int>(ParseLong(value.GetString(), 10)));
    }
    if (key == u"PptNumOfSlides") {
        if (!reading) {
            return E_NOTIMPL;
        }
        int count = 0;
        const HRESULT hr = GetSlideCount(count);
        if (SUCCEEDED(hr)) {
            value = Decimal(count);
        }
        return hr;
    }
    if (key == u"PptNextSlide" || key == u"PptPrevSlide") {
        return reading ? E_NOTIMPL : GoToSlide(CurrentSlide + (key == u"PptNextSlide" ? 1 : -1));
    }
    for (const auto& [property, member] :
         {std::pair{u"PptNext", u"Next"}, std::pair{u"PptPrev", u"Previous"},
          std::pair{u"PptFirst", u"First"}}) {
        if (key == property) {
            return reading           ? E_NOTIMPL
                   : view == nullptr ? kSlideShowNotFound
                                     : MoveRelative(member);
        }
    }
    if (key == u"PptSlideClick") {
        return view == nullptr ? kSlideShowNotFound : AccessClick(value, reading);
    }
    if (key == u"PptSlideClicksCount") {
        return view == nullptr ? kSlideShowNotFound
               : reading       ? ReadViewNumber(view, u"GetClickCount", value)
                               : E_NOTIMPL;
    }
    const int slide = SlideIndexOf(key);
    if (key.starts_with(u"PptSlideId:") || key.starts_with(u"PptSlideName:")) {
        if (!reading) {
            return E_NOTIMPL;
        }
        if (!Automation->Presentation) {
            return kSlideShowNotFound;
        }
        ComPtr<IDispatch> slideObject;
        HRESULT hr = SlideAt(slide, slideObject);
        if (SUCCEEDED(hr) && key.starts_with(u"PptSlideName:")) {
            return GetTextMember(slideObject.Get(), u"Name", value);
        }
        INT id = 0;
        if (SUCCEEDED(hr)) {
            hr = GetIntMember(slideObject.Get(), u"SlideID", id);
        }
        if (SUCCEEDED(hr)) {
            value = Decimal(id);
        }
        return hr;
    }
    if (key.starts_with(u"PptSlideTransition:")) {
        return Automation->Presentation ? AccessTransition(slide, value, reading)
                                        : kSlideShowNotFound;
    }
    if (key.starts_with(u"PptSlideAnimation:")) {
        return Automation->Presentation ? AccessAnimation(slide, value, reading)
                                        : kSlideShowNotFound;
    }
    if (key.starts_with(u"PptSlideNotes:")) {
        return !reading                   ? E_NOTIMPL
               : Automation->Presentation ? ReadNotes(slide, value)
                                          : kSlideShowNotFound;
    }
    if (key == u"itemavail") {
        if (!reading) {
            return E_NOTIMPL;
        }
        value = Automation->Presentation ? u"1" : u"0";
        return S_OK;
    }
    return kSlideShowNotFound;
}

HRESULT CVideoItemPowerPoint::AccessClick(CString& value, bool get) {
    IDispatch* view = Automation->SlideShowView.Get();
    if (get) {
        return ReadViewNumber(view, u"GetClickIndex", value);
    }
    HRESULT hr =
        CallMember(view, u"GotoClick", {AutomationValue::Int(ParseLong(value.GetString(), 10))});
    if (FAILED(hr)) {
        return hr;
    }
    // The show repaints the click's state at once rather than at its next frame.
    INT handle = 0;
    hr = GetIntMember(Automation->SlideShowWindow.Get(), u"HWND", handle);
    if (SUCCEEDED(hr)) {
        InvalidateRect(reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle)), nullptr, FALSE);
    }
    return hr;
}

HRESULT CVideoItemPowerPoint::AccessTransition(int slideIndex, CString& value, bool get) {
    ComPtr<IDispatch> slide;
    ComPtr<IDispatch> transition;
    HRESULT hr = SlideAt(slideIndex, slide);
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(slide.Get(), u"SlideShowTransition", transition);
    }
    return SUCCEEDED(hr) ? AccessRecord<CPowerPointSlideShowTransition>(
                               transition.Get(), u"SlideShowTransition", value, get)
                         : hr;
}

HRESULT CVideoItemPowerPoint::AccessAnimation(int slideIndex, CString& value, bool get) {
    ComPtr<IDispatch> slide;
    ComPtr<IDispatch> timeLine;
    ComPtr<IDispatch> sequence;
    HRESULT hr = SlideAt(slideIndex, slide);
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(slide.Get(), u"TimeLine", timeLine);
    }
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(timeLine.Get(), u"MainSequence", sequence);
    }
    return SUCCEEDED(hr)
               ? AccessRecord<CPowerPointSequence>(sequence.Get(), u"Sequence", value, get)
               : hr;
}

HRESULT CVideoItemPowerPoint::ReadNotes(int slideIndex, CString& value) {
    ComPtr<IDispatch> slide;
    INT hasNotes = 0;
    HRESULT hr = SlideAt(slideIndex, slide);
    if (SUCCEEDED(hr)) {
        hr = GetIntMember(slide.Get(), u"HasNotesPage", hasNotes);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (hasNotes == 0) {
        return kSlideShowNotFound;
    }
    ComPtr<IDispatch> notesPages;
    INT count = 0;
    hr = GetObjectMember(slide.Get(), u"NotesPage", notesPages);
    if (SUCCEEDED(hr)) {
        hr = GetIntMember(notesPages.Get(), u"Count", count);
    }
    for (INT k = 1; SUCCEEDED(hr) && k <= count; ++k) {
        ComPtr<IDispatch> notesSlide;
        CPowerPointText text;
        hr = GetObjectMember(notesPages.Get(), u"Item", notesSlide, {AutomationValue::Int(k)});
        if (SUCCEEDED(hr)) {
            hr = ReadNotesBody(notesSlide.Get(), text);
        }
        if (hr == S_OK) {
            return SaveSlideRecord(u"Notes", text, value);
        }
    }
    return FAILED(hr) ? hr : kSlideShowNotFound;
}
