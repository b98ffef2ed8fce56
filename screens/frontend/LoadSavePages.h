// The load and save pages: the saved games of the save folder, newest first, with the chosen
// game's avatar, name, turn and time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screens/frontend/MainMenu.h"

class ListBox;
class TextBox;

class LoadGame : public MainMenuPage
{
public:
    // The list takes at most this many saves, the first ones the folder search finds.
    static constexpr int kMaxSaves = 255;
    static constexpr int kMaxName = 20;

    using MainMenuPage::MainMenuPage;

    void Build() override;
    // Showing fills the list anew.
    void Show(bool show) override;
    void FillList();
    // The save names of the folder, oldest first; files that do not read as saved games are left
    // out, so one bad file never stops the list.
    static std::vector<std::u16string> ListSaves();
    // Shows the header of the save of that name, or hides the information for none (or for a
    // file that no longer reads as a saved game).
    void ShowSaveInfo(std::optional<std::u16string_view> name);

    static void OnSelect(std::u16string_view, const EventArgs& args);
    static void OnLoad(std::u16string_view, const EventArgs& args);

    ListBox* List() const { return list_; }
    TextBox* FileBox() const { return fileBox_; }
    Label* NameLabel() const { return name_; }
    Label* TurnLabel() const { return turn_; }
    Label* TimeLabel() const { return time_; }
    Picture* Avatar() const { return avatar_; }

protected:
    TextBox* fileBox_ = nullptr;
    CmdButton* loadButton_ = nullptr;
    ListBox* list_ = nullptr;
    Picture* avatar_ = nullptr;
    Label* name_ = nullptr;
    Label* turn_ = nullptr;
    Label* time_ = nullptr;
    Label* info_ = nullptr;
};

class SaveGame : public LoadGame
{
public:
    using LoadGame::LoadGame;

    void Build() override;
    // True when a row of the list equals the name without regard to case.
    bool HasSave(std::u16string_view name) const;

    static void OnSave(std::u16string_view, const EventArgs& args);

private:
    CmdButton* saveButton_ = nullptr;
};
