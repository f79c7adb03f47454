// A presentation source's slide show: the slide-show program (another program, reached through
// its automation objects by member name) opens the presentation and runs it as a show in a
// window, which is restyled to stay out of sight (layered with alpha 0, click-through, a tool
// window without frame, off the task bar, maximised) while the source captures the window's
// parent. Pages drive the show through source properties (DispatchProperty): slides, clicks,
// ids, names, transitions, animations and notes as XML (special/slide_*_records.h).
//
// No lock: the source's creation, unload and property dispatch, all on the UI thread, are its
// only callers. Every call blocks until the other program answers.
#pragma once

#include <memory>

#include "platform/base/guid.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/ui/window_functions.h"
#include "special/video_source_plugin.h"

class CVideoSource;

// The slide-show program's application class. None is installed here: tests register one.
// {91493441-5A91-11CF-8700-00AA0060263B}
inline constexpr CLSID CLSID_SlideShowApplication{
    0x91493441, 0x5A91, 0x11CF, {0x87, 0x00, 0x00, 0xAA, 0x00, 0x60, 0x26, 0x3B}};

// What a property answers for a name that is not the show's, or that needs a part of the show
// (the presentation, the view, a slide's notes) it lacks.
inline constexpr HRESULT kSlideShowNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
// What a property answers for a slide index out of range.
inline constexpr HRESULT kSlideOutOfRange = HRESULT_FROM_WIN32(ERROR_BAD_ARGUMENTS);

// The show's objects, each held while the show has it.
struct PowerPointAutomation {
    ComPtr<IDispatch> Application;
    ComPtr<IDispatch> Presentation;
    ComPtr<IDispatch> SlideShowWindow;
    ComPtr<IDispatch> SlideShowView;
};

class CVideoItemPowerPoint final : public CVideoSourcePlugin {
public:
    explicit CVideoItemPowerPoint(CVideoSource& source);
    // Closes this presentation, and quits the program when no presentation is left open in it.
    ~CVideoItemPowerPoint() override;

    // Opens the presentation at `path` and runs its show. S_OK when the show runs; S_FALSE when
    // a step failed (StartFailure tells which status), with the objects got so far held.
    HRESULT StartSlideShow(const CString& path);
    // The status of the step that stopped the last start; S_OK after a start that ran.
    HRESULT StartFailure() const { return m_startFailure; }
    // The window the source captures: the show window's parent; null until the show runs.
    HWND GetSlideShowWindow() const { return CaptureWindow; }
    // Moves the show to the 0-based slide `index`: kSlideOutOfRange below 0 or past the last,
    // kSlideShowNotFound without a presentation or show view.
    HRESULT GoToSlide(int index);
    // The presentation's slide count; kSlideShowNotFound without one.
    HRESULT GetSlideCount(int& count);

    HRESULT DispatchProperty(const WCHAR* name, CString& value, int get) override;

private:
    HRESULT MoveRelative(const WCHAR* member);
    void ShowSlide(int index);
    // Slide `index` (from 0) of the presentation.
    HRESULT SlideAt(int index, ComPtr<IDispatch>& slide);
    HRESULT AccessClick(CString& value, bool get);
    HRESULT AccessTransition(int slideIndex, CString& value, bool get);
    HRESULT AccessAnimation(int slideIndex, CString& value, bool get);
    HRESULT ReadNotes(int slideIndex, CString& value);
    HRESULT RunShow(const CString& path);
    void Close();

    std::unique_ptr<PowerPointAutomation> Automation;
    HWND CaptureWindow = nullptr;
    int CurrentSlide = 1;
    CVideoSource* Source;
    HRESULT m_startFailure = S_OK;
};
