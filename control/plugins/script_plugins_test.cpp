// The plug-in host with real plug-in libraries (test_plugins/test_script_plugin.c), signed in the
// test by certificate authorities the test makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/script_dll_property_bag_factory.h"
#include "app/script_dll_property_bag_xml.h"
#include "control/plugins/global_script_context.h"
#include "control/plugins/global_script_context_testing.h"
#include "control/plugins/plugin_module_uses.h"
#include "htmlui/script_dll_context.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/crypto/library_signing.h"
#include "platform/crypto/test_certificates_test_support.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/module/modules_testing.h"
#include "platform/text/convert.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALDOR_TEST_LEAK_CHECKER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define HALDOR_TEST_LEAK_CHECKER 1
#endif
#ifdef HALDOR_TEST_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using haldor::crypto::testing::IssueCertificate;
using haldor::crypto::testing::TestIdentity;
namespace fs = std::filesystem;

struct Identities {
    TestIdentity root = IssueCertificate({.commonName = "Plug-in Root", .authority = true});
    TestIdentity signer = IssueCertificate({.commonName = "Plug-in Maker"}, &root);
    // The maker's own authority and certificate, with the names the built-in context wants.
    TestIdentity makerRoot =
        IssueCertificate({.commonName = "Zorvic Code Signing Authority 2026", .authority = true});
    TestIdentity maker = IssueCertificate({.commonName = "Zorvic Studio Software"}, &makerRoot);
    TestIdentity expired = IssueCertificate(
        {.commonName = "Plug-in Maker", .validFromDays = -60, .validUntilDays = -30}, &root);
    // An authority of someone's own making that copies the maker's names: the names are right,
    // the trust is not.
    TestIdentity lookAlikeRoot =
        IssueCertificate({.commonName = "Zorvic Code Signing Authority 2026", .authority = true});
    TestIdentity lookAlike =
        IssueCertificate({.commonName = "Zorvic Studio Software"}, &lookAlikeRoot);
};

const Identities& Ids() {
    static const Identities* identities = new Identities;
    return *identities;
}

const char* const kPluginNames[] = {"alpha", "beta", "gamma", "delta"};
const char* const kExports[] = {"Init", "Init2", "Destroy"};

std::string RunsVariable(const std::string& plugin, const std::string& exportName) {
    return "HALDOR_TEST_PLUGIN_" + plugin + "_" + exportName;
}

// How often a test plug-in's export ran since the count was last reset.
int Runs(const std::string& plugin, const std::string& exportName) {
    const char* count = std::getenv(RunsVariable(plugin, exportName).c_str());
    return count != nullptr ? std::atoi(count) : 0;
}

void ResetRuns() {
    for (const char* plugin : kPluginNames) {
        for (const char* exportName : kExports) {
            unsetenv(RunsVariable(plugin, exportName).c_str());
        }
    }
}

// Whether the leak checker finds memory that nothing points to any more; false in a build
// without one.
bool LeaksFound() {
#ifdef HALDOR_TEST_LEAK_CHECKER
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

std::vector<BYTE> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string ModelPath(const fs::path& path) {
    return Utf8ToUtf16(path.string());
}

// A caller context whose callback runs what the test gives it.
class CallbackContext : public ComObject<IZorvicScriptDllContext> {
public:
    explicit CallbackContext(std::function<void(const WCHAR* function)> onCallback)
        : m_onCallback(std::move(onCallback)) {}
    HRESULT Callback(const WCHAR* function, const WCHAR* const*, UINT) override {
        m_onCallback(function);
        return S_OK;
    }
    HRESULT IsValid(UINT_PTR* value) override {
        *value = 0;
        return S_OK;
    }
    HRESULT IsSameContext(IUnknown*) override { return E_NOTIMPL; }

private:
    std::function<void(const WCHAR*)> m_onCallback;
};

// A property bag whose Put runs what the test gives it: the test plug-ins' second
// initialisation puts "initialised" and their destruction "destroyed", so this is a way back into
// the host from inside either.
class CallbackBag : public ComObject<IZorvicScriptDllPropertyBag> {
public:
    explicit CallbackBag(std::function<void()> onInitialised,
                         std::function<void()> onDestroyed = {})
        : m_onInitialised(std::move(onInitialised)), m_onDestroyed(std::move(onDestroyed)) {}
    ULONG BeginUpdate() override { return 0; }
    ULONG EndUpdate() override { return 0; }
    HRESULT Get(const WCHAR*, BSTR* value) override {
        *value = nullptr;
        return E_INVALIDARG;
    }
    HRESULT Put(const WCHAR* name, const WCHAR*) override {
        if (std::u16string_view(name) == u"initialised") {
            m_onInitialised();
        }
        if (std::u16string_view(name) == u"destroyed" && m_onDestroyed) {
            m_onDestroyed();
        }
        return S_OK;
    }
    HRESULT GetFolder(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetModulePath(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetAppConfiguration(BSTR*) override { return E_NOTIMPL; }

private:
    std::function<void()> m_onInitialised;
    std::function<void()> m_onDestroyed;
};

class ScriptPluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_root = fs::path(HALDOR_TEST_PLUGIN_SCRATCH) /
                 ("scratch-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(Folder());
        fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        fs::permissions(Folder(), fs::status(m_root).permissions());
        // The store is trusted only when nobody else may change it, whatever the umask.
        const fs::path store = m_root / "trusted_signers";
        fs::create_directory(store);
        fs::permissions(store, fs::status(m_root).permissions());
        std::ofstream(store / "root.pem") << Ids().root.certificatePem;
        std::ofstream(store / "maker.pem") << Ids().makerRoot.certificatePem;
        for (const char* name : {"root.pem", "maker.pem"}) {
            fs::permissions(store / name, fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
        }
        module_testing::SetExecutableFolder(ModelPath(m_root));
        ResetRuns();
    }
    void TearDown() override {
        module_testing::SetBeforeCheckedLibraryLoad({});
        module_testing::ResetExecutableFolder();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path Folder() const { return m_root / "plugins"; }

    // A copy of the built plug-in as `name` in the plug-in folder, signed by `signer` (unsigned
    // when null); its path.
    CString Place(const char* library, const std::string& name,
                  const TestIdentity* signer = &Ids().signer) const {
        std::vector<BYTE> bytes = ReadFile(library);
        if (signer != nullptr) {
            std::vector<BYTE> signedBytes;
            EXPECT_EQ(haldor::crypto::SignLibrary(bytes, signer->keyPem, signer->certificatePem, {},
                                                  &signedBytes),
                      S_OK);
            bytes = signedBytes;
        }
        // A new file rather than new bytes in the old one, which may still be mapped.
        const fs::path path = Folder() / name;
        fs::remove(path);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read);
        return CString(ModelPath(path));
    }

    // A context with the policy, the list loaded.
    static ComPtr<CGlobalScriptContext> Context(const CString& list, BOOL allowUnsigned = 0,
                                                BOOL signerNameCheck = 0,
                                                const CString& folder = {}) {
        ComPtr<CGlobalScriptContext> context;
        EXPECT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
        context->SetLoadPolicy(allowUnsigned, folder);
        context->SetSignerNameCheck(signerNameCheck);
        context->SetLibraryList(list);
        EXPECT_EQ(context->LoadPlugins(), S_OK);
        return context;
    }

    fs::path m_root;
};

// Offers `function` to the context; the answer, with the result text in *result.
INT Call(CGlobalScriptContext& context, const std::u16string& function,
         const std::vector<std::u16string>& arguments = {}, std::u16string* resultText = nullptr,
         IZorvicScriptDllContext* caller = nullptr) {
    BSTR name = SysAllocString(function.c_str());
    std::vector<BSTR> texts;
    for (const std::u16string& argument : arguments) {
        texts.push_back(SysAllocString(argument.c_str()));
    }
    BSTR result = nullptr;
    const INT answer = context.CallPlugins(caller, name, texts.empty() ? nullptr : texts.data(),
                                           static_cast<UINT>(texts.size()), &result);
    if (resultText != nullptr) {
        *resultText = result != nullptr ? std::u16string(result, SysStringLen(result)) : u"";
    }
    SysFreeString(result);
    for (BSTR text : texts) {
        SysFreeString(text);
    }
    SysFreeString(name);
    return answer;
}

TEST_F(ScriptPluginsTest, ASignedPluginLoadsAndAnswersCalls) {
    ComPtr<CGlobalScriptContext> context = Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    ASSERT_EQ(context->LoadedModuleCount(), 1u);
    std::u16string result;
    EXPECT_EQ(Call(*context, u"alpha", {u"first", u"second"}, &result), 12);
    EXPECT_EQ(result, u"first");
    EXPECT_EQ(Call(*context, u"name", {}, &result), 1);
    EXPECT_EQ(result, u"alpha");
    EXPECT_EQ(Call(*context, u"nobody's", {}, &result), 0);
    EXPECT_EQ(result, u"");
}

TEST_F(ScriptPluginsTest, LibrariesWithoutATrustedSignatureAreRefusedUnlessUnsignedAreAllowed) {
    const Identities& ids = Ids();
    const struct {
        const char* what;
        const TestIdentity* signer;
    } cases[] = {
        {"unsigned", nullptr},
        {"expired signer", &ids.expired},
        {"signer of an untrusted authority with the maker's names", &ids.lookAlike},
        {"self-signed with the maker's names", &ids.lookAlikeRoot},
    };
    // Listed beside a library the trust store accepts, so a refusal is seen to be this one
    // library's, not a context that loads nothing.
    const CString trusted = Place(HALDOR_TEST_PLUGIN_beta, "beta.so");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString list = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so", c.signer) + u"," + trusted;
        const int started = Runs("alpha", "Init2");
        for (const BOOL nameCheck : {0, 1}) {
            ComPtr<CGlobalScriptContext> context = Context(list, 0, nameCheck);
            EXPECT_EQ(Call(*context, u"alpha"), 0) << "refused";
            // The maker's name check refuses the test signer's beta as well.
            EXPECT_EQ(Call(*context, u"beta"), nameCheck != 0 ? 0 : 10);
        }
        EXPECT_EQ(Runs("alpha", "Init2"), started) << "refused before any of its code ran";
        ComPtr<CGlobalScriptContext> allowing = Context(list, 1);
        EXPECT_EQ(Call(*allowing, u"alpha"), 10);
        EXPECT_EQ(Call(*allowing, u"beta"), 10);
        allowing = nullptr;
        EXPECT_EQ(Runs("alpha", "Init2"), started + 1);
        EXPECT_EQ(Runs("alpha", "Destroy"), started + 1);
    }
}

TEST_F(ScriptPluginsTest, ALibrarySwappedInAfterTheCheckIsNotWhatRuns) {
    const CString path = Place(HALDOR_TEST_PLUGIN_alpha, "plugin.so");
    Place(HALDOR_TEST_PLUGIN_beta, "unsigned.so", nullptr);
    module_testing::SetBeforeCheckedLibraryLoad(
        [&] { fs::rename(Folder() / "unsigned.so", Folder() / "plugin.so"); });
    ComPtr<CGlobalScriptContext> context = Context(path);
    std::u16string result;
    EXPECT_EQ(Call(*context, u"name", {}, &result), 1);
    EXPECT_EQ(result, u"alpha");
    EXPECT_EQ(Runs("beta", "Init"), 0);
}

TEST_F(ScriptPluginsTest, TheSignerNameCheckWantsTheMakersCertificate) {
    const CString byMaker = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so", &Ids().maker);
    const CString bySigner = Place(HALDOR_TEST_PLUGIN_beta, "beta.so", &Ids().signer);
    EXPECT_EQ(Context(byMaker, 0, 1)->LoadedModuleCount(), 1u);
    EXPECT_EQ(Context(bySigner, 0, 1)->LoadedModuleCount(), 0u);
    EXPECT_EQ(Context(bySigner, 0, 0)->LoadedModuleCount(), 1u);
}

TEST_F(ScriptPluginsTest, TheSecondInitialisationIsPreferredAndGivenTheBag) {
    ComPtr<CZorvicScriptDllPropertyBagXml> bag;
    ASSERT_EQ(haldor::app::CreatePropertyBag(bag.GetAddressOf()), S_OK);
    ASSERT_EQ(bag->Open(nullptr), S_OK);  // values in memory only
    ASSERT_EQ(bag->Put(u"greeting", u"hello"), S_OK);
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    context->SetPropertyBag(bag.Get());
    context->SetLibraryList(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so") + u"," +
                            Place(HALDOR_TEST_PLUGIN_beta, "beta.so"));
    context->LoadPlugins();
    EXPECT_EQ(Runs("alpha", "Init2"), 1);
    EXPECT_EQ(Runs("alpha", "Init"), 0);
    EXPECT_EQ(Runs("beta", "Init"), 1);
    std::u16string result;
    EXPECT_EQ(Call(*context, u"bag", {}, &result), 4);
    EXPECT_EQ(result, u"hello");
}

TEST_F(ScriptPluginsTest, LibrariesWithoutTheExportsOrWhoseInitialisationFailsAreLeftOut) {
    ComPtr<CGlobalScriptContext> context =
        Context(Place(HALDOR_TEST_PLUGIN_gamma, "gamma.so") + u"," +
                Place(HALDOR_TEST_PLUGIN_delta, "delta.so") + u",," + u"missing.so," +
                Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    EXPECT_EQ(context->LoadedModuleCount(), 1u);
    std::u16string result;
    EXPECT_EQ(Call(*context, u"name", {}, &result), 1);
    EXPECT_EQ(result, u"alpha") << "the one library that qualifies";
    EXPECT_EQ(Call(*context, u"gamma"), 0) << "no initialisation export";
    EXPECT_EQ(Call(*context, u"delta"), 0);
    EXPECT_EQ(Runs("delta", "Init2"), 1) << "refused by its own initialisation";
    EXPECT_EQ(Runs("delta", "Destroy"), 0) << "a library that never started is not destroyed";
    EXPECT_EQ(Runs("gamma", "Destroy"), 0);
}

// Within one load a library that failed is not tried again, however often the list names it
// and in whatever letter case: a crafted list of many names costs one attempt each.
TEST_F(ScriptPluginsTest, ALibraryThatFailsIsTriedOncePerLoadHoweverOftenItIsListed) {
    const CString delta = Place(HALDOR_TEST_PLUGIN_delta, "delta.so");
    CString shouted = delta;
    shouted.MakeUpper();
    CString list = delta;
    for (int repeat = 0; repeat < 20000; ++repeat) {
        list += u",missing.so,";
        list += repeat % 2 == 0 ? shouted : delta;
    }
    ComPtr<CGlobalScriptContext> context = Context(list);
    EXPECT_EQ(context->LoadedModuleCount(), 0u);
    EXPECT_EQ(Runs("delta", "Init2"), 1);
    // The next load tries again: the library or the policy may have changed since.
    context->LoadPlugins();
    EXPECT_EQ(Runs("delta", "Init2"), 2);
}

TEST_F(ScriptPluginsTest, ALibraryListedTwiceOrInAnotherCaseIsLoadedOnce) {
    // Both names are real files, so a table that told the letter cases apart would load two
    // libraries and initialise twice; relative to the plug-in folder, so the whole path is one
    // name in the other case.
    Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    Place(HALDOR_TEST_PLUGIN_alpha, "ALPHA.SO");
    ComPtr<CGlobalScriptContext> context =
        Context(u"alpha.so,ALPHA.SO,alpha.so", 0, 0, CString(ModelPath(Folder())));
    EXPECT_EQ(context->LoadedModuleCount(), 1u);
    EXPECT_EQ(Runs("alpha", "Init2"), 1);
    EXPECT_EQ(Call(*context, u"name"), 1);
    context = nullptr;
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);
}

TEST_F(ScriptPluginsTest, ContextsShareOneInitialisationAndTheLastUserDestroys) {
    const CString path = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    ComPtr<CGlobalScriptContext> first = Context(path);
    // The second names it relative to its plug-in folder: the same file, the same library.
    ComPtr<CGlobalScriptContext> second =
        Context(u"sub/../alpha.so", 0, 0, CString(ModelPath(Folder())));
    ASSERT_EQ(second->LoadedModuleCount(), 1u);
    EXPECT_EQ(Runs("alpha", "Init2"), 1);

    first->SetLibraryList(u"");
    first->LoadPlugins();
    EXPECT_EQ(Runs("alpha", "Destroy"), 0);
    EXPECT_EQ(Call(*second, u"name"), 1);

    second = nullptr;
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);

    // Loaded again after that, it starts again.
    first->SetLibraryList(path);
    first->LoadPlugins();
    EXPECT_EQ(Runs("alpha", "Init2"), 2);
}

TEST_F(ScriptPluginsTest, PluginsAreOfferedTheCallInPathOrderAndTheFirstAnswerWins) {
    // Listed beta first, but alpha's path sorts first.
    ComPtr<CGlobalScriptContext> context =
        Context(Place(HALDOR_TEST_PLUGIN_beta, "beta.so") + u"," +
                Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    std::u16string result;
    EXPECT_EQ(Call(*context, u"name", {}, &result), 1);
    EXPECT_EQ(result, u"alpha");
    EXPECT_EQ(Call(*context, u"beta", {u"x"}, &result), 11);
    EXPECT_EQ(result, u"x");
}

TEST_F(ScriptPluginsTest, AResultAPluginWritesButDoesNotAnswerForIsFreed) {
    ASSERT_FALSE(LeaksFound()) << "leaks from before this test";
    ComPtr<CGlobalScriptContext> context =
        Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so") + u"," +
                Place(HALDOR_TEST_PLUGIN_beta, "beta.so"));
    // Both plug-ins write a result and answer 0.
    BSTR name = SysAllocString(u"abandon");
    BSTR callerResult = SysAllocString(u"the caller's");
    BSTR result = callerResult;
    EXPECT_EQ(context->CallPlugins(nullptr, name, nullptr, 0, &result), 0);
    EXPECT_EQ(result, callerResult);
    EXPECT_EQ(std::u16string(result), u"the caller's");
    SysFreeString(callerResult);
    SysFreeString(name);
    EXPECT_FALSE(LeaksFound()) << "an abandoned result was not freed";
}

// The handling plug-in's result replaces the caller's text, which is freed; a caller that wants
// no result still hands the plug-ins a slot, and the handling plug-in's text is freed rather than
// written through a null pointer.
TEST_F(ScriptPluginsTest, AHandlingPluginsResultReplacesTheCallersTextOrIsFreed) {
    ASSERT_FALSE(LeaksFound()) << "leaks from before this test";
    ComPtr<CGlobalScriptContext> context = Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    BSTR name = SysAllocString(u"name");
    BSTR result = SysAllocString(u"the caller's");
    EXPECT_EQ(context->CallPlugins(nullptr, name, nullptr, 0, &result), 1);
    EXPECT_EQ(std::u16string(result), u"alpha");
    SysFreeString(result);
    EXPECT_EQ(context->CallPlugins(nullptr, name, nullptr, 0, nullptr), 1);
    SysFreeString(name);
    EXPECT_FALSE(LeaksFound()) << "a result or the caller's old text was not freed";
}

// A plug-in that frees or replaces what it finds in the result slot touches only a slot of its
// own: the caller's text stays whole and is freed once, by the caller.
TEST_F(ScriptPluginsTest, APluginReplacingTheResultCannotFreeTheCallersText) {
    ComPtr<CGlobalScriptContext> context = Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    BSTR name = SysAllocString(u"replace");
    BSTR callerResult = SysAllocString(u"the caller's");
    BSTR result = callerResult;
    EXPECT_EQ(context->CallPlugins(nullptr, name, nullptr, 0, &result), 0);
    EXPECT_EQ(result, callerResult);
    EXPECT_EQ(std::u16string(result), u"the caller's");
    SysFreeString(callerResult);
    SysFreeString(name);
}

TEST_F(ScriptPluginsTest, APluginCallingBackIntoTheHostLeavesItConsistent) {
    const CString alpha = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    const CString beta = Place(HALDOR_TEST_PLUGIN_beta, "beta.so");
    ComPtr<CGlobalScriptContext> context = Context(alpha + u"," + beta);
    std::u16string nested;
    // While alpha's call runs, its callback drops alpha from the context, reloads, and calls the
    // context again: alpha stays loaded until its own call returns.
    ComPtr<CallbackContext> caller(new CallbackContext([&](const WCHAR*) {
        context->SetLibraryList(beta);
        context->LoadPlugins();
        EXPECT_EQ(Runs("alpha", "Destroy"), 0);
        EXPECT_EQ(Call(*context, u"name", {}, &nested), 1);
    }));
    EXPECT_EQ(Call(*context, u"callback", {u"x"}, nullptr, caller.Get()), 3);
    EXPECT_EQ(nested, u"beta");
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);
    EXPECT_EQ(context->LoadedModuleCount(), 1u);
    EXPECT_EQ(Call(*context, u"alpha"), 0);
}

// One context serves one call at a time; a second caller waits for the first call to return.
TEST_F(ScriptPluginsTest, CallsFromTwoThreadsIntoOneContextNeverOverlap) {
    ComPtr<CGlobalScriptContext> context = Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    std::atomic<bool> otherReturned{false};
    INT otherAnswer = 0;
    std::thread other;
    // Inside its call the plug-in starts a second caller and lets it run until it waits for the
    // context or, were calls not kept apart, until its call went through beside the first.
    ComPtr<CallbackContext> caller(new CallbackContext([&](const WCHAR*) {
        other = std::thread([&] {
            otherAnswer = Call(*context, u"exclusive");
            otherReturned = true;
        });
        while (!otherReturned && haldor::plugins_testing::CallersWaitingFor(*context) == 0) {
            std::this_thread::yield();
        }
    }));
    EXPECT_EQ(Call(*context, u"exclusive", {}, nullptr, caller.Get()), 5);
    other.join();
    EXPECT_EQ(otherAnswer, 5) << "the second call ran while the first was running";
}

// A reload from another thread waits for the running call, so the library it drops is not
// pulled from under that call; another context's call runs beside it. (Waiting for a thread that
// calls or reloads the same context is what plug-ins are told not to do.)
TEST_F(ScriptPluginsTest, AReloadFromAnotherThreadWaitsForTheRunningCall) {
    const CString alpha = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    const CString beta = Place(HALDOR_TEST_PLUGIN_beta, "beta.so");
    ComPtr<CGlobalScriptContext> context = Context(alpha + u"," + beta);
    ComPtr<CGlobalScriptContext> another = Context(alpha);
    INT fromAnother = 0;
    std::atomic<bool> reloaded{false};
    std::thread reloader;
    ComPtr<CallbackContext> caller(new CallbackContext([&](const WCHAR*) {
        std::thread([&] { fromAnother = Call(*another, u"exclusive"); }).join();
        reloader = std::thread([&] {
            context->SetLibraryList(beta);
            context->LoadPlugins();
            reloaded = true;
        });
        while (!reloaded && haldor::plugins_testing::CallersWaitingFor(*context) == 0) {
            std::this_thread::yield();
        }
        EXPECT_FALSE(reloaded) << "the reload did not wait for the running call";
        EXPECT_EQ(Runs("alpha", "Destroy"), 0) << "unloaded under its running call";
        EXPECT_EQ(context->LoadedModuleCount(), 2u);
    }));
    EXPECT_EQ(Call(*context, u"exclusive", {}, nullptr, caller.Get()), 5);
    reloader.join();
    EXPECT_EQ(fromAnother, 6) << "another context's call runs beside this one";
    EXPECT_EQ(context->LoadedModuleCount(), 1u);
    EXPECT_EQ(Call(*context, u"alpha"), 0);
    EXPECT_EQ(Runs("alpha", "Destroy"), 0) << "the other context still lists it";
    another = nullptr;
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);
}

// Every path takes the call lock before the table lock. A call whose plug-in reloads the context
// while another thread waits to reload it, and an initialisation that calls into its own context,
// meet no lock taken the other way round: this would dead-lock were a reload to hold the table
// lock while it waited for the call lock.
TEST_F(ScriptPluginsTest, AnInitialisationCallingItsContextMeetsNoReloadWaitingTheOtherWay) {
    const CString alpha = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    const CString beta = Place(HALDOR_TEST_PLUGIN_beta, "beta.so");
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    INT fromInitialisation = -1;
    ComPtr<CallbackBag> bag(new CallbackBag([&] { fromInitialisation = Call(*context, u"beta"); }));
    context->SetPropertyBag(bag.Get());
    context->SetLibraryList(beta);
    context->LoadPlugins();
    std::thread reloader;
    ComPtr<CallbackContext> caller(new CallbackContext([&](const WCHAR*) {
        // The list names alpha, whose initialisation calls back into the context.
        context->SetLibraryList(beta + u"," + alpha);
        reloader = std::thread([&] { context->LoadPlugins(); });
        while (haldor::plugins_testing::CallersWaitingFor(*context) == 0) {
            std::this_thread::yield();
        }
        context->LoadPlugins();
    }));
    EXPECT_EQ(Call(*context, u"callback", {u"x"}, nullptr, caller.Get()), 3);
    reloader.join();
    EXPECT_EQ(fromInitialisation, 10);
    EXPECT_EQ(Runs("alpha", "Init2"), 1);
    EXPECT_EQ(context->LoadedModuleCount(), 2u);
}

// An initialisation that calls back into the host and reloads its own context: the reload is
// done once the running one has finished, so the table ends as the last list says and each
// library is initialised once.
TEST_F(ScriptPluginsTest, AReloadAskedForByAnInitialisationIsDoneAfterIt) {
    const CString alpha = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    const CString beta = Place(HALDOR_TEST_PLUGIN_beta, "beta.so");
    const struct {
        const char* what;
        CString listWrittenByInit;
        INT alphaAnswer;
        int alphaDestroys;
    } cases[] = {
        {"drops itself for another", beta, 0, 1},
        {"keeps itself and adds another", alpha + u"," + beta, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRuns();
        ComPtr<CGlobalScriptContext> context;
        ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
        size_t loadedInsideInit = 0;
        ComPtr<CallbackBag> bag(new CallbackBag([&] {
            context->SetLibraryList(c.listWrittenByInit);
            context->LoadPlugins();
            loadedInsideInit = context->LoadedModuleCount();
        }));
        context->SetPropertyBag(bag.Get());
        context->SetLibraryList(alpha);
        context->LoadPlugins();
        EXPECT_EQ(loadedInsideInit, 0u) << "the table changed under the running load";
        EXPECT_EQ(Call(*context, u"alpha"), c.alphaAnswer);
        EXPECT_EQ(Call(*context, u"beta"), 10);
        EXPECT_EQ(Runs("alpha", "Init2"), 1);
        EXPECT_EQ(Runs("beta", "Init"), 1);
        EXPECT_EQ(Runs("alpha", "Destroy"), c.alphaDestroys);
        context = nullptr;
    }
}

// An initialisation that waits for another thread calling its own context: the load holds no
// lock of the context while a plug-in initialises, so the call goes through.
TEST_F(ScriptPluginsTest, AnInitialisationWaitingForAThreadThatCallsItsContextFinishes) {
    haldor::testing::Watchdog watchdog;
    const CString alpha = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    const CString beta = Place(HALDOR_TEST_PLUGIN_beta, "beta.so");
    ComPtr<CGlobalScriptContext> context = Context(beta);
    std::atomic<INT> fromThread{-1};
    ComPtr<CallbackBag> bag(new CallbackBag(
        [&] { std::thread([&] { fromThread = Call(*context, u"beta"); }).join(); }));
    context->SetPropertyBag(bag.Get());
    context->SetLibraryList(beta + u"," + alpha);
    context->LoadPlugins();
    EXPECT_EQ(fromThread, 10);
    EXPECT_EQ(context->LoadedModuleCount(), 2u);
    EXPECT_EQ(Call(*context, u"alpha"), 10);
}

// A destruction that reloads another context while a second thread loads that context: the
// destruction holds no lock the load waits for, nor the load one the destruction needs.
TEST_F(ScriptPluginsTest, ADestructionReloadingAnotherContextMeetsNoLockTakenTheOtherWay) {
    haldor::testing::Watchdog watchdog;
    const CString alpha = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    const CString epsilon = Place(HALDOR_TEST_PLUGIN_epsilon, "epsilon.so");
    ComPtr<CGlobalScriptContext> other;
    ASSERT_EQ(CreateGlobalScriptContext(other.GetAddressOf()), S_OK);
    std::atomic<bool> epsilonInitialising{false};
    std::atomic<bool> reloadedFromDestruction{false};
    ComPtr<CallbackBag> otherBag(new CallbackBag([&] {
        epsilonInitialising = true;
        haldor::testing::WaitUntil([&] { return reloadedFromDestruction.load(); });
    }));
    other->SetPropertyBag(otherBag.Get());
    other->SetLibraryList(epsilon);

    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    std::thread loader;
    ComPtr<CallbackBag> bag(new CallbackBag([] {},
                                            [&] {
                                                loader = std::thread([&] { other->LoadPlugins(); });
                                                haldor::testing::WaitUntil(
                                                    [&] { return epsilonInitialising.load(); });
                                                other->LoadPlugins();
                                                reloadedFromDestruction = true;
                                            }));
    context->SetPropertyBag(bag.Get());
    context->SetLibraryList(alpha);
    context->LoadPlugins();
    context->SetLibraryList(u"");
    context->LoadPlugins();
    loader.join();
    EXPECT_TRUE(reloadedFromDestruction);
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);
    EXPECT_EQ(other->LoadedModuleCount(), 1u);
    EXPECT_EQ(Call(*other, u"epsilon"), 10);
}

// Two contexts whose plug-ins call each other from two threads: the second call that would wait
// for the other thread is refused (answered 0) instead of waiting for ever, and the first goes
// through once the other thread's call is over.
TEST_F(ScriptPluginsTest, CallsAcrossTwoContextsFromTwoThreadsDoNotDeadlock) {
    haldor::testing::Watchdog watchdog;
    ComPtr<CGlobalScriptContext> first = Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    ComPtr<CGlobalScriptContext> second = Context(Place(HALDOR_TEST_PLUGIN_beta, "beta.so"));
    std::atomic<int> inside{0};
    INT answers[2] = {-1, -1};
    auto crossCaller = [&](CGlobalScriptContext& target, const char16_t* function, INT& answer) {
        return ComPtr<CallbackContext>(new CallbackContext([&, function](const WCHAR*) {
            ++inside;
            haldor::testing::WaitUntil([&] { return inside.load() == 2; });
            answer = Call(target, function);
        }));
    };
    ComPtr<CallbackContext> fromFirst = crossCaller(*second, u"beta", answers[0]);
    ComPtr<CallbackContext> fromSecond = crossCaller(*first, u"alpha", answers[1]);
    std::thread other([&] { Call(*second, u"callback", {u"x"}, nullptr, fromSecond.Get()); });
    Call(*first, u"callback", {u"x"}, nullptr, fromFirst.Get());
    other.join();
    EXPECT_EQ(std::min(answers[0], answers[1]), 0) << "one of the crossing calls is refused";
    EXPECT_EQ(std::max(answers[0], answers[1]), 10) << "the other goes through";
}

// A plug-in may drop every other reference to its context while the context is using it (a
// script removed from inside its own call or initialisation): the context goes once the call or
// the load is over, outside its locks, and then lets go of the plug-in.
TEST_F(ScriptPluginsTest, AContextWhoseLastReferenceGoesDuringItsOwnCallOutlivesTheCall) {
    ComPtr<CGlobalScriptContext> context = Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    CGlobalScriptContext* const borrowed = context.Get();
    ComPtr<CallbackContext> caller(new CallbackContext([&](const WCHAR*) { context = nullptr; }));
    EXPECT_EQ(Call(*borrowed, u"exclusive", {}, nullptr, caller.Get()), 5);
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);
}

TEST_F(ScriptPluginsTest, AContextWhoseLastReferenceGoesDuringItsOwnLoadOutlivesTheLoad) {
    ComPtr<CGlobalScriptContext> context;
    ASSERT_EQ(CreateGlobalScriptContext(context.GetAddressOf()), S_OK);
    CGlobalScriptContext* const borrowed = context.Get();
    ComPtr<CallbackBag> bag(new CallbackBag([&] { context = nullptr; }));
    borrowed->SetPropertyBag(bag.Get());
    borrowed->SetLibraryList(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so"));
    EXPECT_EQ(borrowed->LoadPlugins(), S_OK);
    EXPECT_EQ(Runs("alpha", "Init2"), 1);
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);
}

}  // namespace

#undef HALDOR_TEST_LEAK_CHECKER
