// The list pages' shared base.
#include "screens/game/Directory.h"

#include "framework/graphic/Engine.h"
#include "framework/ui/Panel.h"
#include "screens/game/CustListBox.h"
#include "screens/game/DirectoryItem.h"

// Builds the panel and list that the list pages share, and makes rows in the page's look. Build
// loads the two row pictures and keeps their ids for CreateItem, so a row made earlier gets -1 and
// draws no background. A new row belongs to the caller until it is added to a list.
int LoadListPicture(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

void Directory::Build()
{
    rowBackground_ = LoadListPicture(kRowBackground);
    rowHotTrack_ = LoadListPicture(kRowHotTrack);
    CreatePanel(u"Directory", -1, 743, 10);
    auto list = std::make_unique<CustListBox>(u"DirectoryList");
    list->SetPos(8, 60);
    list->SetSize(200, 415);
    list->SetColor(kTextColour);
    list->SetFont(font, style);
    // The panel takes ownership; list_ is a plain pointer for the pages' use.
    list_ = panel_->Add(std::move(list));
}

std::unique_ptr<DirectoryItem> Directory::CreateItem(std::u16string_view controlName, int picture,
                                                     std::u16string_view title) const
{
    auto item = std::make_unique<DirectoryItem>(controlName);
    item->SetImage(rowBackground_);
    item->SetHotTrackImage(rowHotTrack_);
    item->SetColor(textColour);
    item->SetFont(font, style);
    item->SetPicture(picture);
    item->SetTitle(title);
    return item;
}

void Directory::Clear()
{
    if (list_)
        list_->Clear();
}
