// The sample scenario's game for the talk pages' reference frames, reached without the world's
// headers (see TestGame.h): a new game of "GameData\Cities\Tutorial" with its compiled scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class GameHost;
class EventEngine;

namespace screentest {

class TalkFrameGame
{
public:
    explicit TalkFrameGame(GameHost& host);
    ~TalkFrameGame();
    std::int32_t Citizen(std::u16string_view name) const;

private:
    std::unique_ptr<EventEngine> engine_;
};

} // namespace screentest
