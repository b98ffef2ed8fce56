// The stand-in pages, the city map stand-in and the gang war controller.
#include "screens/game/StandInPages.h"

#include "framework/graphic/Engine.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIManager.h"
#include "platform/Text.h"
#include "screens/game/GameUIManager.h"

void CityMap::SetCameraMode(std::u16string_view line)
{
    for (std::string_view command : {"CHASECAM TOP", "CHASECAM FREE", "CHASECAM OFF"})
        if (platform::EqualsNoCase(platform::Utf16ToUtf8(line), command))
            cameraMode = line;
}

void CityMap::Draw(int, int, int)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    if (!engine)
        return;
    if (picture_ < 0)
        picture_ = engine->LoadImage(u"menu\\Back.pic", false);
    engine->BeginPostCapture();
    engine->DrawImageRect(picture_, Rect{0, 0, 1024, 768}, 255);
    engine->EndPostCapture();
}

StandInPage::StandInPage(std::u16string_view panelName, int width, int height)
    : panelName_(panelName), width_(width), height_(height)
{
}

void StandInPage::Build()
{
    CreatePanel(panelName_, -1, 0, 0)->SetSize(width_, height_);
}

MapPage::MapPage() : StandInPage(u"MapPage", 1024, 768) {}

void MapPage::Build()
{
    StandInPage::Build();
    auto map = std::make_unique<CityMap>(u"citymap");
    map->SetSize(1024, 768);
    map_ = GetPanel()->Add(std::move(map));
    popup_.Build();
}

void TalkScreen::SetCitizen(std::int32_t citizenId)
{
    partnerId_ = citizenId;
    ++citizenShows;
}


