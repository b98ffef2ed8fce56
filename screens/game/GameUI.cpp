// The in-game page base and the small helpers the pages share for pictures and sounds.
#include "screens/game/GameUI.h"

#include "framework/graphic/Engine.h"
#include "framework/media/SoundManager.h"
#include "framework/ui/UISound.h"

// Gives in-game pages their common starting look, and loads and plays their pictures and sounds
// through the engine singletons, with -1 as the id when the singleton is absent.
GameUI::GameUI()
{
    font = 3;
    style = 0;
    textColour = 0xFF000000;
    hoverColour = 0xFF3CFF41;
    thirdColour = 0xFF000000;
}

int LoadPagePicture(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, false) : -1;
}

int LoadPageSound(std::u16string_view path)
{
    sound::SoundManager* sounds = sound::SoundManager::Instance();
    return sounds ? sounds->Load(path, ui::kInterfaceSoundChannel) : -1;
}

void PlayPageSound(int soundId)
{
    // The -1 that LoadPageSound gives without an audio manager stops here, so pages can pass their
    // stored id unchecked.
    if (soundId < 0)
        return;
    if (ui::UISound* player = ui::GetUISound())
        player->PlaySound(soundId, ui::kInterfaceSoundChannel, false);
}
