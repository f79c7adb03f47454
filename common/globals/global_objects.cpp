#include "common/globals/global_objects.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/util/string_cipher.h"
#include "platform/module/executable_folder.h"

namespace {

GlobalObjects* liveObjects = nullptr;

[[noreturn]] void FailGlobals(const char* message) {
    std::fputs(message, stderr);
    std::abort();
}

KnownFilterTable MakeKnownFilterTable() {
    KnownFilterTable table;
    BuildKnownFilterTable(table);
    return table;
}

// For the slots the program fills while it runs: they start empty.
template <class T>
GlobalSlotFiller<T> ReleaseOnly(GlobalSlotFiller<T> filler) {
    filler.build = nullptr;
    return filler;
}

}  // namespace

GlobalObjects::LiveRegistration::LiveRegistration(GlobalObjects* objects) {
    if (liveObjects != nullptr) {
        FailGlobals("the global objects are built twice\n");
    }
    liveObjects = objects;
}

GlobalObjects::LiveRegistration::~LiveRegistration() {
    liveObjects = nullptr;
}

GlobalObjects::GlobalObjects(GlobalObjectFillers fillers)
    : live_(this),
      stringCipherLock(StringCipherLock()),
      pageFunctions{{{kNewDialog2PageFunction, true, std::move(fillers.newDialog2)}}},
      easingFunctions(GetEasingFunctionTable()),
      knownFilters(MakeKnownFilterTable()),
      rawVideoSubtypes(RawVideoSubtypeMap),
      appXml(std::move(fillers.appXml)),
      commandLine(std::move(fillers.commandLine)),
      mainDialog(ReleaseOnly(std::move(fillers.mainDialog))),
      shellPageDialog(ReleaseOnly(std::move(fillers.shellPageDialog))),
      errorLog(std::move(fillers.errorLog)),
      comModule(std::move(fillers.comModule)),
      app(std::move(fillers.app)),
      sharedPropertyBag(ReleaseOnly(std::move(fillers.sharedPropertyBag))),
      bt601Tables(Bt601Tables) {}

void GlobalObjects::FillExecutableTexts() {
    const CString fileName(GetExecutableFileName());
    if (fileName.IsEmpty()) {
        return;
    }
    executableFolder = CString(GetExecutableFolder());
    executableFileName = fileName;
    executablePath = executableFolder;
    executablePath += CString(u"\\");
    executablePath += executableFileName;
}

GlobalObjects& Globals() {
    if (liveObjects == nullptr) {
        FailGlobals("the global objects are used outside their scope\n");
    }
    return *liveObjects;
}

GlobalObjectsScope::GlobalObjectsScope(GlobalObjectFillers fillers)
    : objects_(std::make_unique<GlobalObjects>(std::move(fillers))) {}

GlobalObjectsScope::~GlobalObjectsScope() = default;
