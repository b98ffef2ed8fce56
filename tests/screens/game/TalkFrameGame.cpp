// The sample scenario's game for the talk pages' reference frames.
#include "TalkFrameGame.h"

#include "world/Citizen.h"
#include "world/EventEngine.h"

namespace screentest {

TalkFrameGame::TalkFrameGame(GameHost& host) : engine_(std::make_unique<EventEngine>(host))
{
    engine_->NewGame(u"GameData\\Cities\\Tutorial", NewGameSettings{});
}

TalkFrameGame::~TalkFrameGame() = default;

std::int32_t TalkFrameGame::Citizen(std::u16string_view name) const
{
    ::Citizen* citizen = engine_->Citizens().FindCitizen(name);
    return citizen ? citizen->Id() : 0;
}

} // namespace screentest
