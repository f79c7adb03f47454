#include "engines/render/render_compositor.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engines/render/changed_area.h"
#include "engines/render/render_capture_objects.h"

namespace haldor::render {
namespace {

// Pixel positions of a fraction-placed primitive; values far outside are clamped so that the
// conversions stay defined.
int PixelOf(double position) {
    return static_cast<int>(std::floor(std::clamp(position, -1e8, 1e8)));
}

PixelRect PixelsOf(const Placement& where) {
    return {PixelOf(where.left + 0.5), PixelOf(where.top + 0.5), PixelOf(where.right + 0.5),
            PixelOf(where.bottom + 0.5)};
}

}  // namespace

std::uint64_t ContentSerial(const ObjectData& object, const Picture& picture) {
    // A bitmap's pixels and a scene's composition change only with a new serial; other
    // pictures may change in place.
    switch (object.description.type) {
        case ObjectType::kBitmap:
            return &picture == &object.bitmap ? object.bitmapSerial : 0;
        case ObjectType::kScene:
            return &picture == &object.composed ? object.composedSerial : 0;
        default:
            return 0;
    }
}

Compositor::Compositor(EngineState& state, CompositionFrame frame)
    : m_state(state),
      m_frame(frame == CompositionFrame::kNew ? ++state.frameNumber : state.frameNumber) {}

bool Compositor::ComposesAsBefore(const ObjectData& scene) const {
    return scene.hasComposed && !scene.composedLive && scene.composedChanges == m_state.changes;
}

bool Compositor::Enter(ObjectData& object) {
    if (!object.composing) {
        return true;
    }
    if (!object.cycleReported) {
        object.cycleReported = true;
        m_state.journal.Record(JournalText(object.description.id), "Compose",
                               "cycle of references cut", E_FAIL);
    }
    return false;
}

const Picture* Compositor::PictureOf(ObjectData& object) {
    switch (object.description.type) {
        case ObjectType::kBitmap:
            return &object.bitmap;
        case ObjectType::kEncode:
            return EncodedPicture(object);
        case ObjectType::kScene:
            if (object.composedFrame != m_frame || !object.hasComposed) {
                if (!Enter(object)) {
                    return nullptr;
                }
                if (!ComposesAsBefore(object)) {
                    const bool outerLive = std::exchange(m_live, false);
                    const std::optional<PixelRect> outerClip = std::exchange(m_clip, std::nullopt);
                    const std::optional<PixelRect> area = ChangedArea(m_state, object);
                    // With nothing it shows changed, the composition and its serial stay.
                    if (!area || !area->Empty()) {
                        ComposeScene(object, false, object.composed, area);
                        object.composedOver = area ? object.composedSerial : 0;
                        object.composedSerial = NextPictureSerial();
                        object.composedArea = area.value_or(
                            PixelRect{0, 0, object.composed.width, object.composed.height});
                    }
                    m_clip = outerClip;
                    object.composedChanges = m_state.changes;
                    // A canvas kept from the frame before may change under the same draws.
                    object.composedLive = m_live || !object.description.clearEachFrame;
                    m_live = outerLive;
                    object.hasComposed = true;
                }
                object.composedFrame = m_frame;
                ++object.frames;
            }
            m_live = m_live || object.composedLive;
            return &object.composed;
        case ObjectType::kBackBuffer: {
            // The named object's last picture as a window showed it, or as composed.
            m_live = true;
            ObjectData* named = m_state.Find(object.description.dataValue);
            if (named == nullptr) {
                return nullptr;
            }
            if (named->hasPresented) {
                return &named->presented;
            }
            return named->hasComposed ? &named->composed : nullptr;
        }
        case ObjectType::kVideo:
        case ObjectType::kCef:
        case ObjectType::kThreeDs:
            // The latest frame its graph or its browser delivered.
            return object.hasComposed ? &object.composed : nullptr;
        case ObjectType::kScreen:
        case ObjectType::kScreenW8:
        case ObjectType::kScreenW10:
        case ObjectType::kGame:
            m_live = true;
            return CapturedPicture(object, m_frame);
        default:
            // No picture of their own: shaders, item groups (drawn by whoever refers to them),
            // the web-browser control, which draws nothing, and external feeds, which nothing
            // feeds here.
            return nullptr;
    }
}

const Picture* Compositor::EncodedPicture(ObjectData& encoder) {
    // An encoder takes the composition its `data value` names, as it is this frame.
    if (encoder.composedFrame == m_frame && encoder.hasComposed) {
        m_live = m_live || encoder.composedLive;
        return &encoder.composed;
    }
    ObjectData* scene = m_state.Find(encoder.description.dataValue);
    if (scene == nullptr || !Enter(encoder)) {
        return nullptr;
    }
    encoder.composing = true;
    const bool outerLive = std::exchange(m_live, false);
    const Picture* picture = PictureOf(*scene);
    encoder.composedLive = m_live;
    m_live = outerLive || m_live;
    encoder.composing = false;
    if (picture == nullptr) {
        return nullptr;
    }
    // A composition reused from the frame before keeps its serial: the copy taken of it then
    // is still what it shows, and a 1080p copy each frame is a millisecond spent for nothing.
    const std::uint64_t serial = ContentSerial(*scene, *picture);
    if (serial == 0 || !encoder.hasComposed || encoder.composedSerial != serial) {
        encoder.composed = *picture;
        encoder.composedSerial = serial;
    }
    encoder.hasComposed = true;
    encoder.composedFrame = m_frame;
    ++encoder.frames;
    return &encoder.composed;
}

void Compositor::ComposeForWindow(ObjectData& scene, Picture& out) {
    if (!Enter(scene)) {
        out.Resize(0, 0);
        return;
    }
    const std::optional<PixelRect> outerClip = std::exchange(m_clip, std::nullopt);
    ComposeScene(scene, true, out, std::nullopt);
    m_clip = outerClip;
}

void Compositor::ComposeScene(ObjectData& scene, bool includeInvisible, Picture& out,
                              const std::optional<PixelRect>& area) {
    const PictureHeader& header = scene.description.header;
    const int width = std::clamp(header.width, 0, kMaxPictureSide);
    const int height = std::clamp(header.AbsoluteHeight(), 0, kMaxPictureSide);
    const bool sameSize = out.width == width && out.height == height;
    out.Resize(width, height);
    // Only a changed part is drawn over the last composition; a part that is the whole canvas
    // is drawn as the whole, which may be a mere copy.
    const bool partly = area && sameSize && *area != PixelRect{0, 0, width, height};
    // The window's own composition (with invisible children) starts clear every frame, whatever
    // the scene's own composition keeps from the frame before.
    const bool clear =
        !partly && (!sameSize || scene.description.clearEachFrame || includeInvisible);
    if (out.Empty()) {
        return;
    }
    scene.composing = true;
    Placement frame;
    frame.right = width;
    frame.bottom = height;
    if (partly) {
        FillRect(out, *area, 0);
        m_clip = area;
        DrawChildren(out, frame, scene, includeInvisible);
        m_clip.reset();
    } else if (!clear || !CopyOnlyPicture(scene, frame, includeInvisible, out)) {
        if (clear) {
            FillPicture(out, 0);
        }
        DrawChildren(out, frame, scene, includeInvisible);
        PostProcess(scene, out);
    }
    scene.composing = false;
}

bool Compositor::CopyOnlyPicture(ObjectData& scene, const Placement& frame, bool includeInvisible,
                                 Picture& out) {
    // An output's composition of the program at the program's size shows one picture as it is:
    // a copy instead of a clear and a blend of every pixel.
    if (!scene.description.postProcess.empty()) {
        return false;
    }
    const DrawnChild* only = nullptr;
    for (const DrawnChild& child : scene.description.children) {
        if (child.invisible && !includeInvisible) {
            continue;
        }
        if (only != nullptr) {
            return false;
        }
        only = &child;
    }
    if (only == nullptr || only->kind != DrawnChild::Kind::kReference || only->shader ||
        only->id.empty()) {
        return false;
    }
    ObjectData* target = m_state.Find(only->id);
    if (target == nullptr || target->description.type == ObjectType::kSceneObjects) {
        return false;
    }
    const Picture* picture = PictureOf(*target);
    // A back buffer of the scene itself draws the cleared canvas onto itself.
    if (picture == nullptr || picture == &out ||
        !DrawsAsCopy(out, *picture, ChildPlacement(frame, *only))) {
        return false;
    }
    std::copy(picture->pixels.begin(), picture->pixels.end(), out.pixels.begin());
    return true;
}

void Compositor::DrawChildren(Picture& canvas, const Placement& frame, ObjectData& owner,
                              bool includeInvisible) {
    for (const DrawnChild& child : owner.description.children) {
        if (child.invisible && !includeInvisible) {
            continue;
        }
        const Placement where = ChildPlacement(frame, child);
        const std::uint32_t color = PremultiplyArgb(child.color);
        switch (child.kind) {
            case DrawnChild::Kind::kFillRect:
                if (where.quad) {
                    FillQuadOver(canvas, *where.quad, color);
                } else {
                    FillRectOver(canvas,
                                 m_clip ? Intersection(PixelsOf(where), *m_clip) : PixelsOf(where),
                                 color);
                }
                break;
            case DrawnChild::Kind::kRect:
                OutlineRectOver(canvas, PixelsOf(where), color);
                break;
            case DrawnChild::Kind::kLine: {
                const PixelRect ends = PixelsOf(where);
                LineOver(canvas, ends.left, ends.top, std::max(ends.right - 1, ends.left),
                         std::max(ends.bottom - 1, ends.top), color);
                break;
            }
            case DrawnChild::Kind::kReference:
                DrawReference(canvas, where, child, owner, includeInvisible);
                break;
        }
    }
}

void Compositor::DrawReference(Picture& canvas, const Placement& where, const DrawnChild& child,
                               ObjectData& owner, bool includeInvisible) {
    ObjectData* target = child.id.empty() ? nullptr : m_state.Find(child.id);
    if (target == nullptr) {
        return;
    }
    if (target->description.type == ObjectType::kSceneObjects) {
        // A group of items draws straight into the referencing canvas, in the child's frame
        // (its rectangle: a group is not composed on its own, so it cannot be warped).
        if (!Enter(*target)) {
            return;
        }
        target->composing = true;
        DrawChildren(canvas, where, *target, includeInvisible);
        target->composing = false;
        return;
    }
    const Picture* picture = PictureOf(*target);
    if (picture == nullptr) {
        return;
    }
    Placement placement = where;
    placement.clip = m_clip;
    ShaderInputs inputs;
    if (child.shader) {
        const ShaderPass& pass = *child.shader;
        // The owner may override the registers of a named child.
        const std::u16string* regs = &pass.regs;
        if (!child.name.empty()) {
            if (const auto overridden = owner.childRegisters.find(child.name);
                overridden != owner.childRegisters.end()) {
                regs = &overridden->second;
            }
        }
        placement.shader = ShaderFor(pass, owner);
        if (placement.shader != PixelShader::kPassThrough) {
            inputs.b1 = ShaderRegisters::Parse(*regs);
            inputs.b2 = ShaderRegisters::Parse(pass.regs2);
            ObjectData* addon =
                pass.addonObject.empty() ? nullptr : m_state.Find(FirstId(pass.addonObject));
            inputs.addon = addon != nullptr && addon != target ? PictureOf(*addon) : nullptr;
            inputs.source = picture;
            placement.shaderInputs = &inputs;
        }
    }
    target->keptDraws.Draw(canvas, *picture, ContentSerial(*target, *picture), placement, m_frame);
}

PixelShader Compositor::ShaderFor(const ShaderPass& pass, ObjectData& owner) {
    const auto shader = PixelShaderFromText(pass.text);
    if (shader) {
        return *shader;
    }
    if (owner.reportedShaders.insert(pass.text).second) {
        m_state.journal.Record(JournalText(owner.description.id), "Shader",
                               "unknown " + JournalText(pass.text), S_FALSE);
    }
    return PixelShader::kPassThrough;
}

void Compositor::PostProcess(ObjectData& scene, Picture& canvas) {
    if (scene.description.postProcess.empty()) {
        return;
    }
    // The texture coordinates of a row, kept by the engine from frame to frame.
    std::vector<float>& u = m_state.shaderColumnsU;
    std::vector<float>& v = m_state.shaderColumnsV;
    u.resize(static_cast<std::size_t>(canvas.width));
    v.resize(u.size());
    for (int x = 0; x < canvas.width; ++x) {
        u[x] = (x + 0.5f) / canvas.width;
    }
    for (const ShaderPass& pass : scene.description.postProcess) {
        const PixelShader shader = ShaderFor(pass, scene);
        if (shader == PixelShader::kPassThrough) {
            continue;
        }
        ShaderInputs inputs;
        inputs.b1 = ShaderRegisters::Parse(pass.regs);
        ObjectData* addon =
            pass.addonObject.empty() ? nullptr : m_state.Find(FirstId(pass.addonObject));
        inputs.addon = addon != nullptr && addon != &scene ? PictureOf(*addon) : nullptr;
        inputs.source = &canvas;
        for (int y = 0; y < canvas.height; ++y) {
            std::fill(v.begin(), v.end(), (y + 0.5f) / canvas.height);
            RunPixelShader(shader,
                           {canvas.Row(y), u.data(), v.data(), canvas.width, 0, y, canvas.width,
                            canvas.height},
                           inputs);
        }
    }
}

}  // namespace haldor::render
