#include "engines/render/changed_area.h"

#include <algorithm>

#include "engines/render/picture_placement.h"

namespace haldor::render {
namespace {

// References nest this deep at most before the walk gives up (and the whole canvas is drawn):
// a cycle of references goes no deeper either.
constexpr int kMaxDepth = 16;

class AreaWalk {
public:
    AreaWalk(const EngineState& state, std::uint64_t since, int width, int height)
        : m_state(state), m_since(since), m_width(width), m_height(height) {}

    // Adds the places of `owner`'s children whose pictures changed, drawn within `frame`; false
    // when a child cannot be drawn in part.
    bool AddChangedDraws(const ObjectData& owner, const Placement& frame, int depth) {
        if (depth > kMaxDepth) {
            return false;
        }
        for (const DrawnChild& child : owner.description.children) {
            if (child.invisible) {
                continue;
            }
            const Placement where = ChildPlacement(frame, child);
            if (child.kind == DrawnChild::Kind::kRect || child.kind == DrawnChild::Kind::kLine ||
                (child.kind == DrawnChild::Kind::kFillRect && where.quad)) {
                return false;
            }
            const ObjectData* target = ReferencedBy(child);
            if (target == nullptr) {
                continue;
            }
            if (target->description.type == ObjectType::kBackBuffer) {
                // It may show the canvas being drawn: only a whole canvas draws it as before.
                return false;
            }
            if (target->description.type == ObjectType::kSceneObjects) {
                // A group draws its items straight into this canvas.
                if (!AddChangedDraws(*target, where, depth + 1)) {
                    return false;
                }
            } else if (const std::optional<PixelRect> inner =
                           ChangedPartOf(child, *target, depth)) {
                // A scene drawn here changed only in part: so does its draw.
                if (!inner->Empty()) {
                    m_area = BoundingUnion(
                        m_area, DrawnFrom(m_width, m_height, target->composed, where, *inner));
                }
            } else if (DrawChanged(child, *target, depth + 1)) {
                m_area = BoundingUnion(m_area, DrawnBounds(m_width, m_height, where));
            }
        }
        return true;
    }

    // Whether anything `owner` draws (at any place) changed.
    bool AnyDrawChanged(const ObjectData& owner, int depth) const {
        if (depth > kMaxDepth) {
            return true;
        }
        return std::any_of(owner.description.children.begin(), owner.description.children.end(),
                           [&](const DrawnChild& child) {
                               const ObjectData* target =
                                   child.invisible ? nullptr : ReferencedBy(child);
                               if (target == nullptr) {
                                   return false;
                               }
                               return target->description.type == ObjectType::kSceneObjects
                                          ? AnyDrawChanged(*target, depth + 1)
                                          : DrawChanged(child, *target, depth + 1);
                           });
    }

    PixelRect Area() const { return m_area; }

private:
    // The part of a scene drawn by `child` that changed, in the scene's own pixels; null when
    // it cannot be told, or the draw may take more than the scene's picture (a shader).
    std::optional<PixelRect> ChangedPartOf(const DrawnChild& child, const ObjectData& scene,
                                           int depth) const {
        if (scene.description.type != ObjectType::kScene || child.shader || !CanDrawInPart(scene)) {
            return std::nullopt;
        }
        AreaWalk inner(m_state, m_since, scene.composed.width, scene.composed.height);
        Placement frame;
        frame.right = scene.composed.width;
        frame.bottom = scene.composed.height;
        if (!inner.AddChangedDraws(scene, frame, depth + 1)) {
            return std::nullopt;
        }
        return inner.Area();
    }

    const ObjectData* ReferencedBy(const DrawnChild& child) const {
        return child.kind == DrawnChild::Kind::kReference && !child.id.empty()
                   ? m_state.Find(child.id)
                   : nullptr;
    }

    // Whether the child's draw of `target` changed: its picture, or the picture its shader
    // takes beside it.
    bool DrawChanged(const DrawnChild& child, const ObjectData& target, int depth) const {
        if (PictureChanged(target, depth)) {
            return true;
        }
        if (!child.shader || child.shader->addonObject.empty()) {
            return false;
        }
        const ObjectData* addon = m_state.Find(FirstId(child.shader->addonObject));
        return addon != nullptr && PictureChanged(*addon, depth);
    }

    bool PictureChanged(const ObjectData& object, int depth) const {
        switch (object.description.type) {
            case ObjectType::kBitmap:
                // New pixels come only with an update, which is no source's frame.
                return false;
            case ObjectType::kVideo:
            case ObjectType::kCef:
            case ObjectType::kThreeDs:
                return object.frameChange > m_since;
            case ObjectType::kScene:
                return object.composedLive || AnyDrawChanged(object, depth);
            case ObjectType::kEncode: {
                const ObjectData* scene = m_state.Find(object.description.dataValue);
                return scene != nullptr && (depth > kMaxDepth || PictureChanged(*scene, depth + 1));
            }
            case ObjectType::kBackBuffer:
            case ObjectType::kScreen:
            case ObjectType::kScreenW8:
            case ObjectType::kScreenW10:
            case ObjectType::kGame:
                return true;
            default:
                // No picture of their own.
                return false;
        }
    }

    const EngineState& m_state;
    std::uint64_t m_since;
    int m_width;
    int m_height;
    PixelRect m_area;
};

}  // namespace

bool CanDrawInPart(const ObjectData& scene) {
    const ObjectDescription& description = scene.description;
    const Picture& last = scene.composed;
    return scene.hasComposed && !scene.composedLive && description.clearEachFrame &&
           description.postProcess.empty() && !last.Empty() &&
           last.width == description.header.width &&
           last.height == description.header.AbsoluteHeight();
}

std::u16string_view FirstId(std::u16string_view list) {
    return list.substr(0, list.find(u','));
}

std::optional<PixelRect> ChangedArea(const EngineState& state, const ObjectData& scene) {
    if (!CanDrawInPart(scene) || state.layoutChanges > scene.composedChanges) {
        return std::nullopt;
    }
    const Picture& last = scene.composed;
    AreaWalk walk(state, scene.composedChanges, last.width, last.height);
    Placement frame;
    frame.right = last.width;
    frame.bottom = last.height;
    if (!walk.AddChangedDraws(scene, frame, 0)) {
        return std::nullopt;
    }
    return walk.Area();
}

}  // namespace haldor::render
