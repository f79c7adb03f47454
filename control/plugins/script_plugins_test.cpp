// The plug-in host with real plug-in libraries (test_plugins/test_script_plugin.c), signed in the
// test by certificate authorities the test makes.
#include <gtest/gtest.h>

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
#include "control/plugins/plugin_module_uses.h"
#include "htmlui/script_dll_context.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/crypto/library_signing.h"
#include "platform/crypto/test_certificates_test_support.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/module/modules_testing.h"
#include "platform/text/convert.h"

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

// How often a test plug-in's export ran since the test began.
int Runs(const std::string& plugin, const std::string& exportName) {
    const char* count = std::getenv(("HALDOR_TEST_PLUGIN_" + plugin + "_" + exportName).c_str());
    return count != nullptr ? std::atoi(count) : 0;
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
        fs::create_directory(m_root / "trusted_signers");
        std::ofstream(m_root / "trusted_signers" / "root.pem") << Ids().root.certificatePem;
        std::ofstream(m_root / "trusted_signers" / "maker.pem") << Ids().makerRoot.certificatePem;
        module_testing::SetExecutableFolder(ModelPath(m_root));
        for (const char* plugin : kPluginNames) {
            for (const char* exportName : kExports) {
                unsetenv((std::string("HALDOR_TEST_PLUGIN_") + plugin + "_" + exportName).c_str());
            }
        }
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so", c.signer);
        const int started = Runs("alpha", "Init2");
        for (const BOOL nameCheck : {0, 1}) {
            EXPECT_EQ(Context(path, 0, nameCheck)->LoadedModuleCount(), 0u);
        }
        EXPECT_EQ(Runs("alpha", "Init2"), started);
        EXPECT_EQ(Context(path, 1)->LoadedModuleCount(), 1u);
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
                Place(HALDOR_TEST_PLUGIN_delta, "delta.so") + u",," + u"missing.so");
    EXPECT_EQ(context->LoadedModuleCount(), 0u);
    EXPECT_EQ(Runs("delta", "Init2"), 1);
    EXPECT_EQ(Runs("delta", "Destroy"), 0) << "a library that never started is not destroyed";
    EXPECT_EQ(Runs("gamma", "Destroy"), 0);
}

TEST_F(ScriptPluginsTest, ALibraryListedTwiceOrInAnotherCaseIsLoadedOnce) {
    const CString path = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    CString upper = path;
    upper.MakeUpper();
    // The folder holds only the lower-case file: the upper-case name is the same key and is
    // not looked for again.
    ComPtr<CGlobalScriptContext> context = Context(path + u"," + upper + u"," + path);
    EXPECT_EQ(context->LoadedModuleCount(), 1u);
    EXPECT_EQ(Runs("alpha", "Init2"), 1);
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
    ComPtr<CGlobalScriptContext> context =
        Context(Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so") + u"," +
                Place(HALDOR_TEST_PLUGIN_beta, "beta.so"));
    // Both plug-ins write a result and answer 0; the leak check sees any that is not freed.
    BSTR name = SysAllocString(u"abandon");
    BSTR callerResult = SysAllocString(u"the caller's");
    BSTR result = callerResult;
    EXPECT_EQ(context->CallPlugins(nullptr, name, nullptr, 0, &result), 0);
    EXPECT_EQ(result, callerResult);
    EXPECT_EQ(std::u16string(result), u"the caller's");
    SysFreeString(callerResult);
    SysFreeString(name);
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

TEST_F(ScriptPluginsTest, APluginWaitingForAnotherThreadThatUsesTheContextDoesNotDeadLock) {
    const CString alpha = Place(HALDOR_TEST_PLUGIN_alpha, "alpha.so");
    const CString beta = Place(HALDOR_TEST_PLUGIN_beta, "beta.so");
    ComPtr<CGlobalScriptContext> context = Context(alpha + u"," + beta);
    std::u16string fromThread;
    // The plug-in's call waits for a thread that reloads the context and calls it: with a lock
    // held across the call, that thread would wait for the call and the call for the thread.
    ComPtr<CallbackContext> caller(new CallbackContext([&](const WCHAR*) {
        std::thread other([&] {
            context->SetLibraryList(beta);
            context->LoadPlugins();
            Call(*context, u"name", {}, &fromThread);
        });
        other.join();
    }));
    EXPECT_EQ(Call(*context, u"callback", {}, nullptr, caller.Get()), 3);
    EXPECT_EQ(fromThread, u"beta");
    EXPECT_EQ(context->LoadedModuleCount(), 1u);
    EXPECT_EQ(Runs("alpha", "Destroy"), 1);
}

}  // namespace
