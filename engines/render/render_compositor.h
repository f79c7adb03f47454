// The composition walk of one frame: scenes draw their children in order, a reference draws
// the picture of the object it names (composed first), and a cycle of references is cut at the
// second visit, journaled once and left out. Runs under the engine mutex.
#pragma once

#include <optional>

#include "engines/render/picture_placement.h"
#include "engines/render/render_engine_state.h"

namespace haldor::render {

// Which frame a composition belongs to.
enum class CompositionFrame {
    // A new frame: pictures composed earlier are composed again on first use.
    kNew,
    // The last frame, for a picture asked for between frames: what that frame composed is taken
    // as it is, and only what it left out is composed.
    kLast,
};

class Compositor {
public:
    Compositor(EngineState& state, CompositionFrame frame);

    std::uint64_t Frame() const { return m_frame; }

    // The object's picture for this frame, composed when it is a scene not yet composed in this
    // frame. Null when the object has no picture (a cycle, a source with no frame yet).
    const Picture* PictureOf(ObjectData& object);
    // The scene as its window shows it: invisible children included.
    void ComposeForWindow(ObjectData& scene, Picture& out);

private:
    const Picture* EncodedPicture(ObjectData& encoder);
    // Composes the scene into `out`; with an `area`, `out` holds its last composition and
    // only that part of it is drawn again.
    void ComposeScene(ObjectData& scene, bool includeInvisible, Picture& out,
                      const std::optional<PixelRect>& area);
    // When the clear scene shows exactly one picture as it is, copies it into `out`; false
    // when it must be drawn.
    bool CopyOnlyPicture(ObjectData& scene, const Placement& frame, bool includeInvisible,
                         Picture& out);
    void DrawChildren(Picture& canvas, const Placement& frame, ObjectData& owner,
                      bool includeInvisible);
    void DrawReference(Picture& canvas, const Placement& where, const DrawnChild& child,
                       ObjectData& owner, bool includeInvisible);
    PixelShader ShaderFor(const ShaderPass& pass, ObjectData& owner);
    // Whether the scene's last composition is what composing it now would draw.
    bool ComposesAsBefore(const ObjectData& scene) const;
    void PostProcess(ObjectData& scene, Picture& canvas);
    bool Enter(ObjectData& object);

    EngineState& m_state;
    std::uint64_t m_frame;
    // Whether the scene being composed showed a picture that changes by itself.
    bool m_live = false;
    // The part of the canvas being drawn that is drawn, when only a part is.
    std::optional<PixelRect> m_clip;
};

// The serial naming the content of `picture`, the object's own, when it has one; 0 when the
// picture may change without a new serial.
std::uint64_t ContentSerial(const ObjectData& object, const Picture& picture);

}  // namespace haldor::render
