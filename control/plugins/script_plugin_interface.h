/* The contract between the program and its script plug-in libraries, for plug-in authors.
 *
 * A plug-in is a shared library built apart from the program, in any language that can export C
 * functions, so this header is C and the contract is binary: the export names, the order of the
 * operations in each table and their argument types never change.
 *
 * Texts are UTF-16 (char16_t). A ZorvicBstr is a counted text: a 32-bit byte length, the code
 * units, then a NUL unit, pointed at its first unit; it is made and freed only with the Sys*
 * functions below, from the program's text library (libplatform_bstr.so), which plug-ins link:
 * a text one side allocates, the other side frees.
 *
 * The two objects the program hands over are C structs whose first member points to a table of
 * functions. Each function takes the object itself first. The first three entries keep the
 * object's reference count; a plug-in that keeps an object past the call that handed it over
 * takes a reference (AddRef) and gives it back (Release) when done.
 */
#ifndef HALDOR_SCRIPT_PLUGIN_INTERFACE_H
#define HALDOR_SCRIPT_PLUGIN_INTERFACE_H

#include <stdint.h>

/* A plug-in states its version with HALDOR_LIBRARY_VERSION_NOTE("1.2.3.4"); at file scope; the
 * program reads it from the file without loading the library. */
#include "platform/module/library_version_note.h"

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

typedef char16_t ZorvicChar;
typedef ZorvicChar* ZorvicBstr;
/* 0 and 1 succeed; negative values are failures. */
typedef int32_t ZorvicResult;

typedef struct ZorvicInterfaceId {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} ZorvicInterfaceId;

/* Counted texts. A null text is the empty one. */
ZorvicBstr SysAllocString(const ZorvicChar* text);
ZorvicBstr SysAllocStringLen(const ZorvicChar* text, uint32_t length);
void SysFreeString(ZorvicBstr text);
uint32_t SysStringLen(ZorvicBstr text);

/* The caller a plug-in answers through: the page, script or client that made the call. */
typedef struct ZorvicScriptDllContext ZorvicScriptDllContext;
typedef struct ZorvicScriptDllContextFunctions {
    ZorvicResult (*QueryInterface)(ZorvicScriptDllContext* self, const ZorvicInterfaceId* id,
                                   void** object);
    uint32_t (*AddRef)(ZorvicScriptDllContext* self);
    uint32_t (*Release)(ZorvicScriptDllContext* self);
    /* Delivers an answer: a function name and `count` texts (`texts` may be null when `count`
     * is 0; single texts may be null). */
    ZorvicResult (*Callback)(ZorvicScriptDllContext* self, const ZorvicChar* function,
                             const ZorvicChar* const* texts, uint32_t count);
    /* *value is the handle of an event the context sets once it can no longer call back. */
    ZorvicResult (*IsValid)(ZorvicScriptDllContext* self, uintptr_t* value);
    /* 0 when `other` stands for this same context. */
    ZorvicResult (*IsSameContext)(ZorvicScriptDllContext* self, void* other);
} ZorvicScriptDllContextFunctions;
struct ZorvicScriptDllContext {
    const ZorvicScriptDllContextFunctions* functions;
};

/* The program's store of named texts, shared by every plug-in. */
typedef struct ZorvicScriptDllPropertyBag ZorvicScriptDllPropertyBag;
typedef struct ZorvicScriptDllPropertyBagFunctions {
    ZorvicResult (*QueryInterface)(ZorvicScriptDllPropertyBag* self, const ZorvicInterfaceId* id,
                                   void** object);
    uint32_t (*AddRef)(ZorvicScriptDllPropertyBag* self);
    uint32_t (*Release)(ZorvicScriptDllPropertyBag* self);
    /* The new depth of the update bracket. */
    uint32_t (*BeginUpdate)(ZorvicScriptDllPropertyBag* self);
    uint32_t (*EndUpdate)(ZorvicScriptDllPropertyBag* self);
    /* *value is a new text the plug-in frees (null after a failure). */
    ZorvicResult (*Get)(ZorvicScriptDllPropertyBag* self, const ZorvicChar* name,
                        ZorvicBstr* value);
    ZorvicResult (*Put)(ZorvicScriptDllPropertyBag* self, const ZorvicChar* name,
                        const ZorvicChar* value);
    /* The program's folder, its full path and its configuration text, each a new text. */
    ZorvicResult (*GetFolder)(ZorvicScriptDllPropertyBag* self, ZorvicBstr* text);
    ZorvicResult (*GetModulePath)(ZorvicScriptDllPropertyBag* self, ZorvicBstr* text);
    ZorvicResult (*GetAppConfiguration)(ZorvicScriptDllPropertyBag* self, ZorvicBstr* text);
} ZorvicScriptDllPropertyBagFunctions;
struct ZorvicScriptDllPropertyBag {
    const ZorvicScriptDllPropertyBagFunctions* functions;
};

/* The exports of a plug-in library. A library is taken only when it exports the call and destroy
 * functions and at least one of the two initialisations.
 *
 * Initialisation runs once while the library is loaded in the program, however many script
 * contexts list it; the second form is preferred and is given the property bag (may be null).
 * Non-zero means success; on zero the library is unloaded again. */
#define ZORVIC_SCRIPT_PLUGIN_INIT "ZorvicScriptPluginInit"
#define ZORVIC_SCRIPT_PLUGIN_INIT2 "ZorvicScriptPluginInit2"
typedef int32_t (*ZorvicScriptPluginInitFunction)(void);
typedef int32_t (*ZorvicScriptPluginInit2Function)(ZorvicScriptDllPropertyBag* bag);

/* Offered every call made to a context that lists the library: the caller (may be null), the
 * function name, `count` arguments (null when 0) and the result the plug-in may set. Answer 0 when
 * the function is not this plug-in's; any other answer ends the offer and reaches the caller,
 * who frees the result. A result set with an answer of 0 is freed by the program.
 *
 * A context offers one call at a time: calls made to it from other threads wait until the
 * running one has returned. A plug-in may call back into the program on its own thread, this
 * context included, but must not wait for another thread that calls the same context: that
 * thread waits for the plug-in. */
#define ZORVIC_SCRIPT_PLUGIN_CALL "ZorvicScriptPluginCall"
typedef int32_t (*ZorvicScriptPluginCallFunction)(ZorvicScriptDllContext* caller,
                                                  ZorvicBstr function, ZorvicBstr* arguments,
                                                  uint32_t count, ZorvicBstr* result);

/* Runs when the last context that listed the library lets it go, before it is unloaded. */
#define ZORVIC_SCRIPT_PLUGIN_DESTROY "ZorvicScriptPluginDestroy"
typedef void (*ZorvicScriptPluginDestroyFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* HALDOR_SCRIPT_PLUGIN_INTERFACE_H */
