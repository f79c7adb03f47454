// "SwitchSource": a running output shows another picture, composed with the layout the command
// gives. Outputs that share its encoder (the same share id) show it too; other outputs keep
// theirs.
#include <algorithm>

#include "app/main_dialog.h"
#include "outputs/output_commands.h"
#include "outputs/output_walk.h"
#include "platform/text/number_parse.h"

namespace {

// The source kind and id a command's "sourcetype" and "sourceid" name; E_INVALIDARG for a
// negative view.
HRESULT ReadSwitchedSource(CJXXMLParser2& xml, CZorvicStreamingOutputSet& settings) {
    const CString type = xml.GetValueString(u"sourcetype", u"");
    const CString id = xml.GetValueString(u"sourceid", u"");
    settings.sourceKind = type == u"videoitem"         ? kOutputSourceItem
                          : type == u"videoitemsource" ? kOutputSourceItemSource
                          : type == u"scene"           ? kOutputSourceScene
                                                       : kOutputSourceView;
    if (settings.sourceKind != kOutputSourceView) {
        settings.sourceId = id;
        return S_OK;
    }
    const LONG view = type == u"view" ? ParseLong(id.GetString(), 10) : 0;
    if (view < 0) {
        return E_INVALIDARG;
    }
    settings.sourceId = ViewPictureId(static_cast<UINT>(view));
    return S_OK;
}

INT NonNegative(CJXXMLParser2& xml, const WCHAR* path) {
    return std::max<LONG>(0, ParseLong(xml.GetValueString(path, u"0").GetString(), 10));
}

}  // namespace

HRESULT RunSwitchSource(OutputCommand& command) {
    OutputEntry& output = command.output;
    if (!output.composition || output.composition->noise != 0) {
        return E_UNEXPECTED;
    }
    CZorvicStreamingOutputSet settings =
        static_cast<const CZorvicStreamingOutputSet&>(*output.composition.Get());
    HRESULT hr = ReadSwitchedSource(command.xml, settings);
    if (FAILED(hr)) {
        return hr;
    }
    CJXXMLParser2& xml = command.xml;
    settings.aspectMode = xml.GetValueString(u"configuration\\video\\aspectmode", u"smart");
    settings.padColour = static_cast<UINT>(ParseInt64(
        xml.GetValueString(u"configuration\\video\\pad\\color", u"4278190080").GetString(), 10));
    settings.padLeft = NonNegative(xml, u"configuration\\video\\pad\\left");
    settings.padTop = NonNegative(xml, u"configuration\\video\\pad\\top");
    settings.padRight = NonNegative(xml, u"configuration\\video\\pad\\right");
    settings.padBottom = NonNegative(xml, u"configuration\\video\\pad\\bottom");

    CHaldorDlg& dialog = command.dialog;
    CompositionRef composition;
    hr = dialog.UpdateOutputComposition(&composition, settings);
    if (FAILED(hr)) {
        return hr;
    }
    IRenderObject* const picture = composition->m_sceneObject.Get();
    bool feedsWriter = false;
    if (output.hwEncoderObject) {
        CAutoLock renderLock(&dialog.m_renderLock);
        hr = output.hwEncoderObject->SetTextProperty(u"data\\value", composition->Id());
    } else if (output.encoderGraph) {
        hr = output.encoderGraph->AttachObject(u"Splitter:SourceVideoGraph", 0, picture);
    } else {
        output.writerSource = picture;
        hr = output.writer.writerGraph->AttachObject(u"Splitter:SourceVideoGraph", 0, picture);
        feedsWriter = true;
    }
    if (FAILED(hr)) {
        return hr;
    }
    output.composition = composition;
    if (output.ctxshareid.IsEmpty()) {
        return S_OK;
    }
    ForEachOutput(dialog, [&](const CString&, OutputEntry& other) {
        if (&other == &output || other.ctxshareid != output.ctxshareid) {
            return false;
        }
        other.writerSource = output.writerSource;
        other.composition = output.composition;
        if (feedsWriter && other.writer.writerGraph) {
            other.writer.writerGraph->AttachObject(u"Splitter:SourceVideoGraph", 0, picture);
        }
        return false;
    });
    return S_OK;
}
