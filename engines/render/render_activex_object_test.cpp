// "activex" objects: the system web-browser control they host is a recorder. The host sends it
// to addresses, finds its document's window, calls the page's functions through the document's
// script object, forwards input, and attaches the page's external object.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engines/render/render_test_support.h"
#include "engines/render/video_frame_sink.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_object.h"
#include "platform/com/variant.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/webbrowser/html_document.h"
#include "platform/webbrowser/ole_in_place.h"
#include "platform/webbrowser/web_browser.h"

namespace haldor::render::testing {
namespace {

template <class Interface>
ComPtr<Interface> Query(IUnknown* object) {
    ComPtr<Interface> answer;
    if (object != nullptr) {
        object->QueryInterface(uuidof<Interface>(),
                               reinterpret_cast<void**>(answer.GetAddressOf()));
    }
    return answer;
}

std::u16string Number(ULONG_PTR value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string TextOf(const VARIANT& value) {
    return value.vt == VT_BSTR && value.bstrVal != nullptr ? std::u16string(value.bstrVal)
                                                           : std::u16string();
}

// A value that frees itself.
struct Value {
    Value() { VariantInit(&v); }
    explicit Value(const char16_t* text) : Value() {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text);
    }
    ~Value() { VariantClear(&v); }
    VARIANT v;
};

class ActiveXObjects : public RenderEngineTest {
protected:
    void SetUp() override {
        RenderEngineTest::SetUp();
        host = ui::testing::CreateRecordingWindow();
    }
    void TearDown() override {
        DestroyWindow(host);
        ui::testing::PumpUntilIdle();
        RenderEngineTest::TearDown();
    }

    // The object as the host makes it for a page of the system web browser, its document
    // window hosted by `hostWindow`.
    ComPtr<IRenderObject> CreatePage(HWND hostWindow) {
        return Create(
            u"<object id=\"page\" type=\"activex\"><bitmapinfoheader biWidth=\"64\" "
            u"biHeight=\"36\"/><data filename=\"{8856F961-340A-11D0-A96B-00C04FD705A2}\" "
            u"value=\"" +
            Number(reinterpret_cast<ULONG_PTR>(hostWindow)) + u"\"/></object>");
    }

    // The document window as the host finds it: document, IHTMLDocument2, IOleWindow.
    static HRESULT FindDocumentWindow(IRenderObject* object, HWND* window) {
        ComPtr<IWebBrowser2> browser = Query<IWebBrowser2>(object);
        ComPtr<IDispatch> document;
        HRESULT hr = browser->get_Document(document.GetAddressOf());
        if (FAILED(hr)) {
            return hr;
        }
        ComPtr<IOleWindow> oleWindow =
            Query<IOleWindow>(Query<IHTMLDocument2>(document.Get()).Get());
        return oleWindow ? oleWindow->GetWindow(window) : E_FAIL;
    }

    static ComPtr<IDispatch> ScriptOf(IRenderObject* object) {
        ComPtr<IDispatch> document;
        EXPECT_EQ(Query<IWebBrowser2>(object)->get_Document(document.GetAddressOf()), S_OK);
        ComPtr<IHTMLDocument> html = Query<IHTMLDocument>(document.Get());
        ComPtr<IDispatch> script;
        EXPECT_TRUE(html);
        if (html) {
            EXPECT_EQ(html->get_Script(script.GetAddressOf()), S_OK);
        }
        return script;
    }

    static DISPID IdOf(IDispatch* script, const char16_t* name, HRESULT expected = S_OK) {
        std::u16string text = name;
        LPOLESTR names[] = {text.data()};
        DISPID id = 0;
        EXPECT_EQ(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), expected)
            << std::string(text.begin(), text.end());
        return id;
    }

    // A page function that keeps the texts it was called with and answers `answer`.
    static PageFunction Recording(UINT argumentCount, std::vector<std::u16string>& calls,
                                  LONG answer) {
        return PageFunction{argumentCount, [&calls, answer](const std::vector<VARIANT>& arguments,
                                                            VARIANT& result) {
                                for (const VARIANT& argument : arguments) {
                                    calls.push_back(TextOf(argument));
                                }
                                result.vt = VT_I4;
                                result.lVal = answer;
                                return S_OK;
                            }};
    }

    HWND host = nullptr;
};

TEST_F(ActiveXObjects, OnlyActiveXObjectsAnswerTheWebBrowser) {
    struct Case {
        const char16_t* xml;
        bool answers;
    };
    const Case cases[] = {
        {u"<object id=\"a\" type=\"activex\"/>", true},
        {u"<object id=\"c\" type=\"cef\"/>", false},
        {u"<object id=\"v\" type=\"video\"/>", false},
        {u"<object id=\"s\" type=\"scene\"/>", false},
    };
    for (const Case& c : cases) {
        ComPtr<IRenderObject> object = Create(c.xml);
        ASSERT_TRUE(object);
        const std::string xml(c.xml, c.xml + std::char_traits<char16_t>::length(c.xml));
        EXPECT_EQ(static_cast<bool>(Query<IWebBrowser2>(object.Get())), c.answers) << xml;
        EXPECT_EQ(static_cast<bool>(Query<IOleInPlaceObjectWindowless>(object.Get())), c.answers)
            << xml;
    }
    // The control is a part of its object: one identity, and the object's other interfaces
    // are reached from it.
    ComPtr<IRenderObject> object = CreatePage(host);
    ComPtr<IWebBrowser2> browser = Query<IWebBrowser2>(object.Get());
    ASSERT_TRUE(browser);
    EXPECT_EQ(Query<IUnknown>(browser.Get()).Get(), Query<IUnknown>(object.Get()).Get());
    EXPECT_EQ(Query<IRenderObject>(browser.Get()).Get(), object.Get());
    EXPECT_TRUE(Query<IOleInPlaceObjectWindowless>(browser.Get()));
    EXPECT_FALSE(Query<ICefBrowser>(object.Get()));
    EXPECT_FALSE(Query<IVideoFrameSink>(object.Get()));
}

TEST_F(ActiveXObjects, ThePageHasNoPictureAndNoSize) {
    ComPtr<IRenderObject> object = CreatePage(host);
    LONG width = 0;
    LONG height = 0;
    EXPECT_EQ(object->GetPair(u"NativeSize", &width, &height), E_FAIL);
    BYTE* block = nullptr;
    EXPECT_EQ(object->GrabPicture(&block), E_FAIL);
    EXPECT_EQ(block, nullptr);
}

TEST_F(ActiveXObjects, NavigationsAreRecorded) {
    ComPtr<IRenderObject> object = CreatePage(host);
    ComPtr<IWebBrowser2> browser = Query<IWebBrowser2>(object.Get());
    BSTR first = SysAllocString(u"http://127.0.0.1/page.html");
    BSTR second = SysAllocString(u"http://127.0.0.1/other.html");
    EXPECT_EQ(browser->Navigate(first, nullptr, nullptr, nullptr, nullptr), S_OK);
    Value flags;
    flags.v.vt = VT_I4;
    flags.v.lVal = 2;
    Value none;
    EXPECT_EQ(browser->Navigate(second, &flags.v, &none.v, &none.v, &none.v), S_OK);
    EXPECT_EQ(browser->Navigate(nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    hooks->Failures().Add("Navigate", E_ACCESSDENIED);
    EXPECT_EQ(browser->Navigate(first, nullptr, nullptr, nullptr, nullptr), E_ACCESSDENIED);
    SysFreeString(first);
    SysFreeString(second);

    const std::optional<std::vector<Navigation>> navigations = hooks->Navigations(u"page");
    ASSERT_TRUE(navigations.has_value());
    ASSERT_EQ(navigations->size(), 2u);
    EXPECT_EQ((*navigations)[0].url, u"http://127.0.0.1/page.html");
    EXPECT_FALSE((*navigations)[0].withOptions);
    EXPECT_EQ((*navigations)[1].url, u"http://127.0.0.1/other.html");
    EXPECT_TRUE((*navigations)[1].withOptions);

    const std::vector<JournalEntry> journaled = hooks->Journal().EntriesOf("Navigate");
    ASSERT_EQ(journaled.size(), 4u);
    EXPECT_EQ(journaled[0], (JournalEntry{"page", "Navigate", "http://127.0.0.1/page.html", S_OK}));
    EXPECT_EQ(journaled[2].result, E_INVALIDARG);
    EXPECT_EQ(journaled[3].result, E_ACCESSDENIED);
    EXPECT_FALSE(hooks->Navigations(u"nothing").has_value());
}

TEST_F(ActiveXObjects, TheDocumentWindowIsAChildOfTheHostWindowAndTakesForwardedInput) {
    ComPtr<IRenderObject> object = CreatePage(host);
    HWND window = nullptr;
    ASSERT_EQ(FindDocumentWindow(object.Get(), &window), S_OK);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), host);
    HWND sameWindow = nullptr;
    ASSERT_EQ(Query<IOleInPlaceObjectWindowless>(object.Get())->GetWindow(&sameWindow), S_OK);
    EXPECT_EQ(sameWindow, window);

    // The host sends input to the window when it has one, else through the in-place object.
    EXPECT_EQ(SendMessageW(window, WM_LBUTTONDOWN, 1, MAKELONG(10, 20)), 0);
    SendMessageW(window, WM_APP + 1, 0, 0);  // no input: not the page's business
    ComPtr<IOleInPlaceObjectWindowless> inPlace = Query<IOleInPlaceObjectWindowless>(object.Get());
    LRESULT answer = -1;
    EXPECT_EQ(inPlace->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELONG(11, 21), &answer), S_OK);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(inPlace->OnWindowMessage(WM_KEYDOWN, 0x41, 0, nullptr), S_OK);
    PostMessageW(window, WM_KEYUP, 0x41, 0);
    ui::testing::PumpUntilIdle();

    using Route = ForwardedMessage::Route;
    const std::vector<ForwardedMessage> expected = {
        {Route::kDocumentWindow, WM_LBUTTONDOWN, 1, MAKELONG(10, 20)},
        {Route::kWindowless, WM_MOUSEMOVE, 0, MAKELONG(11, 21)},
        {Route::kWindowless, WM_KEYDOWN, 0x41, 0},
        {Route::kDocumentWindow, WM_KEYUP, 0x41, 0},
    };
    EXPECT_EQ(hooks->ForwardedMessages(u"page"), expected);

    // The window goes with the object, whose references the in-place object's are.
    object.Reset();
    EXPECT_TRUE(IsWindow(window));
    inPlace.Reset();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ActiveXObjects, WithoutALiveHostWindowTheDocumentWindowIsTopLevel) {
    const HWND gone = ui::testing::CreateRecordingWindow();
    DestroyWindow(gone);
    for (HWND hostWindow : {HWND{nullptr}, gone}) {
        ComPtr<IRenderObject> object = CreatePage(hostWindow);
        HWND window = nullptr;
        ASSERT_EQ(FindDocumentWindow(object.Get(), &window), S_OK);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(GetParent(window), nullptr);
    }
}

TEST_F(ActiveXObjects, ADocumentKeptAfterItsWindowWentAnswersNoWindow) {
    ComPtr<IRenderObject> object = CreatePage(host);
    ComPtr<IDispatch> document;
    ASSERT_EQ(Query<IWebBrowser2>(object.Get())->get_Document(document.GetAddressOf()), S_OK);
    ComPtr<IOleWindow> oleWindow = Query<IOleWindow>(document.Get());
    ASSERT_TRUE(oleWindow);
    // The host window takes the document window with it.
    DestroyWindow(host);
    host = nullptr;
    HWND window = nullptr;
    EXPECT_EQ(oleWindow->GetWindow(&window), E_FAIL);
    // The document outlives its object, without a window and without keeping the object.
    object.Reset();
    EXPECT_EQ(oleWindow->GetWindow(&window), E_FAIL);
}

TEST_F(ActiveXObjects, AReleaseOnAnotherThreadClosesTheWindowOnItsOwn) {
    ComPtr<IRenderObject> object = CreatePage(host);
    HWND window = nullptr;
    ASSERT_EQ(FindDocumentWindow(object.Get(), &window), S_OK);
    std::thread([&object] { object.Reset(); }).join();
    // Closed at this thread's next pump, never from the releasing thread.
    EXPECT_TRUE(IsWindow(window));
    ui::testing::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ActiveXObjects, APageFunctionGetsItsTextsInOrderAndItsResultBecomesText) {
    ComPtr<IRenderObject> object = CreatePage(host);
    std::vector<std::u16string> calls;
    ASSERT_TRUE(hooks->SetPageFunction(u"page", u"UpdateLocalProperty", Recording(3, calls, 42)));
    ComPtr<IDispatch> script = ScriptOf(object.Get());
    ASSERT_TRUE(script);

    // As the host calls it: one name, the user's default locale, a method with the arguments
    // last first.
    const DISPID id = IdOf(script.Get(), u"UpdateLocalProperty");
    Value arguments[3] = {Value(u"item-7"), Value(u"red"), Value(u"color")};
    VARIANT values[3] = {arguments[0].v, arguments[1].v, arguments[2].v};
    DISPPARAMS parameters{values, nullptr, 3, 0};
    Value result(u"old text, freed");
    UINT argumentError = 0;
    ASSERT_EQ(script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                             &result.v, nullptr, &argumentError),
              S_OK);
    EXPECT_EQ(calls, (std::vector<std::u16string>{u"color", u"red", u"item-7"}));
    ASSERT_EQ(VariantChangeType(&result.v, &result.v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(TextOf(result.v), u"42");

    // A caller that wants no result gets none.
    EXPECT_EQ(script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                             nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(ActiveXObjects, ScriptCallsThatCannotBeMadeAreRefused) {
    ComPtr<IRenderObject> object = CreatePage(host);
    std::vector<std::u16string> calls;
    ASSERT_TRUE(hooks->SetPageFunction(u"page", u"GetConfiguration", Recording(0, calls, 1)));
    ASSERT_TRUE(hooks->SetPageFunction(
        u"page", u"Fails", PageFunction{0, [](const std::vector<VARIANT>&, VARIANT& result) {
                                            result.vt = VT_I4;
                                            return E_ACCESSDENIED;
                                        }}));
    ComPtr<IDispatch> script = ScriptOf(object.Get());
    const DISPID id = IdOf(script.Get(), u"GetConfiguration");
    EXPECT_EQ(IdOf(script.Get(), u"getconfiguration", DISP_E_UNKNOWNNAME), DISPID_UNKNOWN);
    EXPECT_EQ(IdOf(script.Get(), u"Missing", DISP_E_UNKNOWNNAME), DISPID_UNKNOWN);

    Value argument(u"x");
    DISPID named = 0;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPPARAMS one{&argument.v, nullptr, 1, 0};
    DISPPARAMS oneNamed{&argument.v, &named, 1, 1};
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        DISPPARAMS* parameters;
        HRESULT expected;
    };
    const Case cases[] = {
        {"property get", id, DISPATCH_PROPERTYGET, &none, DISP_E_MEMBERNOTFOUND},
        {"property put", id, DISPATCH_PROPERTYPUT, &one, DISP_E_MEMBERNOTFOUND},
        {"unknown id", 999, DISPATCH_METHOD, &none, DISP_E_MEMBERNOTFOUND},
        {"wrong count", id, DISPATCH_METHOD, &one, DISP_E_BADPARAMCOUNT},
        {"named argument", id, DISPATCH_METHOD, &oneNamed, DISP_E_NONAMEDARGS},
        {"no parameters", id, DISPATCH_METHOD, nullptr, E_INVALIDARG},
        {"the function's failure", IdOf(script.Get(), u"Fails"), DISPATCH_METHOD, &none,
         E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        Value result(u"untouched");
        EXPECT_EQ(script->Invoke(c.id, IID_NULL, LOCALE_USER_DEFAULT, c.flags, c.parameters,
                                 &result.v, nullptr, nullptr),
                  c.expected)
            << c.what;
        EXPECT_EQ(TextOf(result.v), u"untouched") << c.what;
    }
    EXPECT_TRUE(calls.empty());

    // A method call as script engines make it, with the property-get bit as well, is a call.
    Value result;
    EXPECT_EQ(
        script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                       &none, &result.v, nullptr, nullptr),
        S_OK);

    // Once the page drops its functions, their ids call nothing.
    ASSERT_TRUE(hooks->ClearPageFunctions(u"page"));
    EXPECT_EQ(script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                             nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    IdOf(script.Get(), u"GetConfiguration", DISP_E_UNKNOWNNAME);
}

TEST_F(ActiveXObjects, NamesAfterTheFirstAreUnknownButTheFirstIsResolved) {
    ComPtr<IRenderObject> object = CreatePage(host);
    std::vector<std::u16string> calls;
    ASSERT_TRUE(hooks->SetPageFunction(u"page", u"SetVolume", Recording(1, calls, 0)));
    ComPtr<IDispatch> script = ScriptOf(object.Get());
    std::u16string function = u"SetVolume";
    std::u16string argument = u"volume";
    LPOLESTR names[] = {function.data(), argument.data()};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(script->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids),
              DISP_E_UNKNOWNNAME);
    EXPECT_GT(ids[0], 0);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(ActiveXObjects, NullOutPointersAreRefused) {
    ComPtr<IRenderObject> object = CreatePage(host);
    ComPtr<IWebBrowser2> browser = Query<IWebBrowser2>(object.Get());
    ComPtr<IOleInPlaceObjectWindowless> inPlace = Query<IOleInPlaceObjectWindowless>(object.Get());
    EXPECT_EQ(browser->get_Document(nullptr), E_POINTER);
    EXPECT_EQ(inPlace->GetWindow(nullptr), E_POINTER);
    EXPECT_EQ(inPlace->GetDropTarget(nullptr), E_POINTER);
    ComPtr<IDispatch> document;
    ASSERT_EQ(browser->get_Document(document.GetAddressOf()), S_OK);
    EXPECT_EQ(Query<IHTMLDocument>(document.Get())->get_Script(nullptr), E_POINTER);
    EXPECT_EQ(Query<IOleWindow>(document.Get())->GetWindow(nullptr), E_POINTER);
    ComPtr<IDispatch> script = ScriptOf(object.Get());
    std::u16string name = u"Any";
    LPOLESTR names[] = {name.data()};
    EXPECT_EQ(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, nullptr), E_POINTER);
    EXPECT_EQ(script->GetTypeInfoCount(nullptr), E_POINTER);
}

// The page's external object as the host makes it: an IDispatch with methods by name.
class ExternalObject final : public ComObject<IDispatch> {
public:
    std::function<void(const std::vector<std::u16string>&)> onSetLocalProperty;

    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        ids[0] =
            count == 1 && std::u16string_view(names[0]) == u"SetLocalProperty" ? 5 : DISPID_UNKNOWN;
        return ids[0] == 5 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        if (id != 5 || (flags & DISPATCH_METHOD) == 0) {
            return DISP_E_MEMBERNOTFOUND;
        }
        std::vector<std::u16string> texts;
        for (UINT i = 0; i < parameters->cArgs; ++i) {
            texts.push_back(TextOf(parameters->rgvarg[i]));  // as they come: last first
        }
        onSetLocalProperty(texts);
        VariantClear(result);
        result->vt = VT_BOOL;
        result->boolVal = VARIANT_TRUE;
        return S_OK;
    }
};

TEST_F(ActiveXObjects, ThePageCallsItsExternalObjectWithTheEngineFree) {
    haldor::testing::Watchdog watchdog;  // a call made under the engine mutex would hang
    ComPtr<IRenderObject> object = CreatePage(host);
    ComPtr<ExternalObject> external(new ExternalObject);
    std::vector<std::u16string> received;
    external->onSetLocalProperty = [&](const std::vector<std::u16string>& texts) {
        received = texts;
        // Host code reaches the engine from inside the call: here it even detaches the very
        // object being called, which the call keeps alive.
        EXPECT_EQ(object->AttachObject(u"ActiveX:External", 0, nullptr), S_OK);
    };
    ASSERT_EQ(object->AttachObject(u"ActiveX:External", 0, external.Get()), S_OK);
    external.Reset();  // the engine holds the only reference now

    Value result;
    EXPECT_EQ(hooks->CallExternal(u"page", u"SetLocalProperty", {u"value", u"key"}, &result.v),
              S_OK);
    // A page script calls the method with the value first; dispatch arguments arrive last first.
    EXPECT_EQ(received, (std::vector<std::u16string>{u"key", u"value"}));
    EXPECT_EQ(result.v.vt, VT_BOOL);
    EXPECT_EQ(result.v.boolVal, VARIANT_TRUE);

    // Nothing attached any more.
    EXPECT_EQ(hooks->CallExternal(u"page", u"SetLocalProperty", {}, nullptr), E_FAIL);
    EXPECT_EQ(hooks->CallExternal(u"nothing", u"SetLocalProperty", {}, nullptr), E_INVALIDARG);
}

TEST_F(ActiveXObjects, ExternalCallsToUnknownMethodsOrObjectsWithoutDispatchFail) {
    ComPtr<IRenderObject> object = CreatePage(host);
    ComPtr<ExternalObject> external(new ExternalObject);
    ASSERT_EQ(object->AttachObject(u"ActiveX:External", 0, external.Get()), S_OK);
    EXPECT_EQ(hooks->CallExternal(u"page", u"GetVolume", {}, nullptr), DISP_E_UNKNOWNNAME);

    ComPtr<IUnknown> plain(static_cast<IUnknown*>(new ComObject<IUnknown>));
    ASSERT_EQ(object->AttachObject(u"ActiveX:External", 0, plain.Get()), S_OK);
    EXPECT_EQ(hooks->CallExternal(u"page", u"SetLocalProperty", {}, nullptr), E_NOINTERFACE);
}

TEST_F(ActiveXObjects, NothingOutlivesTheLastHostReference) {
    ComPtr<IRenderObject> object = CreatePage(host);
    ComPtr<IDispatch> script = ScriptOf(object.Get());
    ComPtr<IDispatch> document;
    ASSERT_EQ(Query<IWebBrowser2>(object.Get())->get_Document(document.GetAddressOf()), S_OK);
    // A page function may hold the page's own script object: the page drops its functions when
    // its object goes.
    ASSERT_TRUE(hooks->SetPageFunction(
        u"page", u"Self",
        PageFunction{0, [script](const std::vector<VARIANT>&, VARIANT&) { return S_OK; }}));
    EXPECT_GE(render_testing::LiveObjects().Count(),
              4u);  // engine, object and control, document, script
    // The browser interfaces are the object's references: holding one keeps it.
    ComPtr<IWebBrowser2> browser = Query<IWebBrowser2>(object.Get());
    object.Reset();
    EXPECT_TRUE(hooks->Navigations(u"page").has_value());
    browser.Reset();
    EXPECT_FALSE(hooks->Navigations(u"page").has_value());
    script.Reset();
    document.Reset();
    // The fixture checks the live-object registry is empty once the engine goes.
}

}  // namespace
}  // namespace haldor::render::testing
