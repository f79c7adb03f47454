#include "engines/render/game_capture.h"

#include <algorithm>
#include <mutex>

#include "engines/render/render_capture_objects.h"
#include "engines/render/simulated_games.h"

namespace haldor::render {
namespace {

// The game at the object's pipe, or none.
std::optional<SimulatedGame> GameAt(ObjectData& object) {
    const std::u16string pipe = DataFilename(object);
    return pipe.empty() ? std::nullopt : FindSimulatedGame(pipe);
}

// The connected game the object captures, or none.
std::optional<SimulatedGame> ConnectedGame(ObjectData& object) {
    std::optional<SimulatedGame> game = GameAt(object);
    if (!game || !game->connected) {
        return std::nullopt;
    }
    return game;
}

LPARAM CurrentState(ObjectData& object) {
    const std::optional<SimulatedGame> game = ConnectedGame(object);
    if (game) {
        return UsableCaptureSize(game->width, game->height) ? kObjectReady : kGameCapturing;
    }
    return object.state == kGameNotFound ? kGameNotFound : kGameLeft;
}

// Takes the object to its current state and gives the notices of the way there: a game that
// connects passes through capturing before it is ready.
void UpdateState(ObjectData& object, std::vector<ObjectNotice>& notices) {
    const LPARAM state = CurrentState(object);
    if (state == object.state) {
        return;
    }
    std::vector<LPARAM> steps;
    if (state == kObjectReady && object.state != kGameCapturing) {
        steps.push_back(kGameCapturing);
    }
    steps.push_back(state);
    object.state = state;
    for (const LPARAM step : steps) {
        if (std::optional<ObjectNotice> notice = NoticeFor(object.document, step)) {
            notices.push_back(*notice);
        }
    }
}

void PostAll(const std::vector<ObjectNotice>& notices) {
    for (const ObjectNotice& notice : notices) {
        PostNotice(notice);
    }
}

}  // namespace

bool TakeGameFrame(ObjectData& object) {
    const std::optional<SimulatedGame> game = ConnectedGame(object);
    if (!game || !UsableCaptureSize(game->width, game->height)) {
        object.hasComposed = false;
        return false;
    }
    if (game->frozen) {
        return object.hasComposed;
    }
    const std::uint32_t pixel = PremultiplyArgb(game->color);
    Picture& frame = object.composed;
    // Frames of one game are all alike: only a new size or colour needs filling.
    if (!object.hasComposed || frame.width != game->width || frame.height != game->height ||
        frame.pixels.front() != pixel) {
        frame.Resize(game->width, game->height);
        FillPicture(frame, pixel);
    }
    object.hasComposed = true;
    ++object.frames;
    return true;
}

std::optional<SIZE> GameNativeSize(ObjectData& object) {
    const std::optional<SimulatedGame> game = ConnectedGame(object);
    if (object.state != kObjectReady || !game || !UsableCaptureSize(game->width, game->height)) {
        return std::nullopt;
    }
    return SIZE{game->width, game->height};
}

std::optional<LONG> GameSurfaceSharing(ObjectData& object) {
    const std::optional<SimulatedGame> game = GameAt(object);
    return game ? game->surfaceSharingCurrent : std::nullopt;
}

void FollowSimulatedGame(const std::shared_ptr<EngineState>& engine, ObjectData& object) {
    // Watched first, so that no change after the state is read goes unseen.
    WatchSimulatedGames(engine);
    std::vector<ObjectNotice> notices;
    {
        std::lock_guard guard(engine->lock);
        UpdateState(object, notices);
    }
    PostAll(notices);
}

void RefreshGameObjects(EngineState& engine, const std::vector<std::u16string>& pipeNames) {
    std::vector<ObjectNotice> notices;
    {
        std::lock_guard guard(engine.lock);
        for (const auto& [handle, object] : engine.objectsByHandle) {
            if (object->description.type != ObjectType::kGame) {
                continue;
            }
            const std::u16string pipe = DataFilename(*object);
            if (std::ranges::any_of(pipeNames, [&pipe](const std::u16string& changed) {
                    return SamePipeName(changed, pipe);
                })) {
                UpdateState(*object, notices);
            }
        }
    }
    PostAll(notices);
}

}  // namespace haldor::render
