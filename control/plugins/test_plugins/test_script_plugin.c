/* A script plug-in for the host's tests, written against the public interface alone and built
 * once per variant: PLUGIN_NAME names it, PLUGIN_EXPORTS_INIT and PLUGIN_EXPORTS_INIT2 say which
 * initialisations it exports, PLUGIN_INIT_ANSWER is what they answer, PLUGIN_VERSION (when
 * defined) is the version it carries.
 *
 * Every initialisation and destruction adds one to a count in the environment
 * ("HALDOR_TEST_PLUGIN_<name>_<export>"), which outlives the library being unloaded. The second
 * initialisation also puts "initialised" = its name into the bag it is given, and the destruction
 * "destroyed" = its name into that bag, so that a test's bag can call back into the host from
 * inside either.
 *
 * Functions it handles:
 * - "name": the result is its name; answers 1.
 * - "abandon": writes a result, then answers 0 as if it had not handled the call.
 * - "replace": replaces the text in the result slot (freeing what was there), then answers 0.
 * - "callback": hands its arguments to the caller's Callback; answers 3.
 * - "bag": the result is the bag's value "greeting", read through the bag it was initialised
 *   with; answers 4.
 * - "exclusive": hands its arguments to the caller's Callback (when there is a caller) while it
 *   counts itself running; answers 5, or 6 when another "exclusive" call was running already.
 * - "<name>": answers 10 plus the number of arguments, the result the first argument. */
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

#include "control/plugins/script_plugin_interface.h"

#ifdef PLUGIN_VERSION
HALDOR_LIBRARY_VERSION_NOTE(PLUGIN_VERSION);
#endif

#define WIDEN_(text) u##text
#define WIDEN(text) WIDEN_(text)

static ZorvicScriptDllPropertyBag* g_bag;
static atomic_int g_exclusiveRunning;

static void Count(const char* what) {
    char name[128];
    char value[32];
    snprintf(name, sizeof name, "HALDOR_TEST_PLUGIN_%s_%s", PLUGIN_NAME, what);
    const char* old = getenv(name);
    snprintf(value, sizeof value, "%d", (old != NULL ? atoi(old) : 0) + 1);
    setenv(name, value, 1);
}

static int Is(ZorvicBstr function, const ZorvicChar* name) {
    uint32_t i = 0;
    const uint32_t length = SysStringLen(function);
    for (; i < length && name[i] != 0; ++i) {
        if (function[i] != name[i]) {
            return 0;
        }
    }
    return i == length && name[i] == 0;
}

#if PLUGIN_EXPORTS_INIT
int32_t ZorvicScriptPluginInit(void) {
    Count("Init");
    return PLUGIN_INIT_ANSWER;
}
#endif

#if PLUGIN_EXPORTS_INIT2
int32_t ZorvicScriptPluginInit2(ZorvicScriptDllPropertyBag* bag) {
    Count("Init2");
    if (bag != NULL) {
        bag->functions->AddRef(bag);
    }
    g_bag = bag;
    if (bag != NULL) {
        bag->functions->Put(bag, u"initialised", WIDEN(PLUGIN_NAME));
    }
    return PLUGIN_INIT_ANSWER;
}
#endif

void ZorvicScriptPluginDestroy(void) {
    Count("Destroy");
    if (g_bag != NULL) {
        g_bag->functions->Put(g_bag, u"destroyed", WIDEN(PLUGIN_NAME));
        g_bag->functions->Release(g_bag);
        g_bag = NULL;
    }
}

int32_t ZorvicScriptPluginCall(ZorvicScriptDllContext* caller, ZorvicBstr function,
                               ZorvicBstr* arguments, uint32_t count, ZorvicBstr* result) {
    if (Is(function, u"name")) {
        *result = SysAllocString(WIDEN(PLUGIN_NAME));
        return 1;
    }
    if (Is(function, u"abandon")) {
        *result = SysAllocString(u"left behind by " WIDEN(PLUGIN_NAME));
        return 0;
    }
    if (Is(function, u"replace")) {
        SysFreeString(*result);
        *result = SysAllocString(u"replaced by " WIDEN(PLUGIN_NAME));
        return 0;
    }
    if (Is(function, u"callback") && caller != NULL) {
        caller->functions->Callback(caller, WIDEN(PLUGIN_NAME), (const ZorvicChar* const*)arguments,
                                    count);
        return 3;
    }
    if (Is(function, u"exclusive")) {
        const int others = atomic_fetch_add(&g_exclusiveRunning, 1);
        if (caller != NULL) {
            caller->functions->Callback(caller, WIDEN(PLUGIN_NAME),
                                        (const ZorvicChar* const*)arguments, count);
        }
        atomic_fetch_sub(&g_exclusiveRunning, 1);
        return others == 0 ? 5 : 6;
    }
    if (Is(function, u"bag") && g_bag != NULL) {
        g_bag->functions->Get(g_bag, u"greeting", result);
        return 4;
    }
    if (Is(function, WIDEN(PLUGIN_NAME))) {
        if (count > 0) {
            *result = SysAllocStringLen(arguments[0], SysStringLen(arguments[0]));
        }
        return 10 + (int32_t)count;
    }
    return 0;
}
