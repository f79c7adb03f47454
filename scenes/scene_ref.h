// How commands, properties and scene-reference items name a scene: by its position in the
// presentation's list, or by id for a scene that is not listed.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct SceneRef {
    static constexpr INT kNone = -1;
    static constexpr INT kById = -2;

    // No scene.
    SceneRef() = default;
    // The listed scene at `number`; a number below kNone names no scene.
    explicit SceneRef(INT listed) : number(listed < kNone ? kNone : listed) {}
    // The scene that is not listed and has the id `sceneId`.
    explicit SceneRef(const CString& sceneId) : number(kById), id(sceneId) {}

    INT number = kNone;  // 0 or more: a listed scene; kNone: no scene; kById: the scene `id`
    CString id;          // the scene's id text when `number` is kById

    bool operator==(const SceneRef&) const = default;
};

// A scene reference text in GUID form names no listed, internal or nested scene.
constexpr HRESULT kSceneRefNotFound = MakeHresult(0x80040230);

// The reference as scene events and script calls write it back: the decimal number for kNone
// and listed scenes, "i" and the id for a scene named by id.
CString FormatSceneRefText(const SceneRef& ref);
// Reads that form back: "i" and an id names the scene by id; any other text must start with a
// decimal number of kNone or more (read as a "%d" scan reads it). E_INVALIDARG for anything
// else (and a null text), `ref` untouched.
HRESULT ParseSceneRefText(SceneRef& ref, const WCHAR* text);
