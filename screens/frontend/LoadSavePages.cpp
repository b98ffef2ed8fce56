// LoadGame and SaveGame.
#include "screens/frontend/LoadSavePages.h"

#include <algorithm>
#include <utility>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "framework/app/GameApp.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/ListBox.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/TextBox.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UISound.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "world/NewGameSettings.h"
#include "world/SaveHeader.h"

namespace {

using ui::kPressSound;
// ListSaves cuts this many bytes off the end of each file name: "first.sav" has 9, 9 - 4 = 5 stay,
// and the save is listed as "first".
constexpr std::string_view kSaveExtension = ".sav";

// Saving times compared down to the minute: day of week, seconds and milliseconds do not count.
bool Earlier(const SystemTime& a, const SystemTime& b)
{
    // The tie compares the year first and the minute last, each field only when those before it
    // are equal. 10:05:59 and 10:05:10 on the same day give equal keys, so neither is earlier than
    // the other.
    const auto key = [](const SystemTime& t) { return std::tie(t.year, t.month, t.day, t.hour, t.minute); };
    return key(a) < key(b);
}

// Folds only A to Z: Q becomes q, while digits and accented letters come back unchanged, so names
// that differ in the case of an accented letter count as different.
char16_t Fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has and
    // would run past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Fold(x) == Fold(y); });
}

} // namespace

// --- LoadGame ----------------------------------------------------------------------------------

void LoadGame::Build()
{
    // The panel marks a built page: a second call would add the controls again. SaveGame::Build
    // makes the same test before it calls this one.
    if (panel_)
        return;
    const int click = frontend::LoadSound(kPressSound);
    CreateSubPagePanel(u"LoadGame", 279);
    info_ = CreateLabel(u"load_info", 265, 50, 500, frontend::Text(60), true);
    ScrollBar* bar = CreateScrollBar(u"sb1", frontend::LoadPicture(u"menu\\small_scrollbk.pic"),
                                     frontend::LoadPicture(u"menu\\small_scroll.pic"),
                                     frontend::LoadPicture(u"menu\\ScrollArrow.pic"), 525, 75, 0, 1, 1, true);
    list_ = CreateListBox(u"lsb1", frontend::LoadPicture(u"menu\\listbox.pic"), 275, 75, bar, -1);
    list_->SetHandler(kEventValueChanged, &LoadGame::OnSelect, Self());
    // Save names and the names inside saves are the players' own texts, shown as they are.
    list_->SetPlainText(true);
    textBoxMarginX = 10;
    textBoxMarginY = 8;
    fileBox_ = CreateTextBox(u"loadfile", Manager().TextBoxImage(), 275, 510, nullptr, -1);
    fileBox_->SetMaxLength(kMaxName);
    fileBox_->SetColor(0xFF000000);
    // Disabled here, since the name to load comes from the list through OnSelect. SaveGame enables
    // the box so that a new name can be typed.
    fileBox_->Enable(false);
    avatar_ = CreatePicture(u"avt", -1, 700, 100);
    name_ = CreateLabel(u"name", 660, 260, 100, u"", false);
    name_->SetPlainText(true);
    turn_ = CreateLabel(u"turn", 660, 280, 100, frontend::Text(61), false);
    time_ = CreateLabel(u"ftime", 660, 300, 100, u"", false);
    hoverColour = 0xFFFFFFFF;
    CreateCmdButton(u"cmdCancel", Manager().ButtonImage(), frontend::Text(50), 240, 610, click, -1)
        ->SetHandler(kEventClick, &MainMenuPage::OnBack, Self());
    loadButton_ = CreateCmdButton(u"cmdLoad", frontend::LoadPicture(u"menu\\button.pic"), frontend::Text(62),
                                  460, 610, click, -1);
    loadButton_->SetHandler(kEventClick, &LoadGame::OnLoad, Self());
    ShowSaveInfo(std::nullopt);
}

void LoadGame::Show(bool show)
{
    MainMenuPage::Show(show);
    // Filled at each showing, so that saves written since the last visit appear.
    if (show)
        FillList();
}

std::vector<std::u16string> LoadGame::ListSaves()
{
    const std::string folder = GetDataPath(u"").string();
    std::vector<std::pair<std::u16string, SystemTime>> saves;
    int found = 0;
    for (const std::string& file : platform::ListFolder(folder, "*.sav")) {
        // The count goes up for each file found, valid or not: files 1 to 255 are looked at and
        // the 256th ends the search, so files left out below use up places too.
        if (found++ == kMaxSaves)
            break;
        std::u16string name = platform::Utf8ToUtf16(file.substr(0, file.size() - kSaveExtension.size()));
        if (!IsValidSaveName(name))
            continue;
        SaveHeader header;
        try {
            header.Peek(SaveFileName(name));
        } catch (const Exception&) {
            continue; // not a saved game: left out of the list
        }
        saves.emplace_back(std::move(name), header.time);
    }
    // A bubble sort: neighbours swap only when the second is strictly earlier, so saves of the
    // same minute keep the order of the search.
    for (std::size_t pass = 0; pass + 1 < saves.size(); ++pass)
        for (std::size_t i = 0; i + 1 < saves.size() - pass; ++i)
            if (Earlier(saves[i + 1].second, saves[i].second))
                std::swap(saves[i], saves[i + 1]);
    std::vector<std::u16string> names;
    for (auto& save : saves)
        names.push_back(std::move(save.first));
    return names;
}

void LoadGame::FillList()
{
    list_->Clear();
    const std::vector<std::u16string> names = ListSaves();
    // ListSaves gives the oldest first, so walking backwards adds the newest first, and the row
    // selected below is the newest save. Saves of the same minute come in the reverse of the
    // search order.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        list_->AddItem(*it, 0);
    // Selecting fires the list's value event, which fills the name box and the information.
    if (!names.empty())
        list_->Select(0);
}

void LoadGame::ShowSaveInfo(std::optional<std::u16string_view> name)
{
    SaveHeader header;
    // The name is checked before a file is touched. No name and a name that is not valid end the
    // same way, with the four controls hidden.
    bool shown = name.has_value() && IsValidSaveName(*name);
    if (shown) {
        try {
            header.Peek(SaveFileName(*name));
        } catch (const Exception&) {
            shown = false; // the file changed since the list was made
        }
    }
    for (Control* control : std::initializer_list<Control*>{avatar_, name_, turn_, time_})
        control->Show(shown);
    if (!shown)
        return;
    // The previous save's avatar is unloaded before the next is loaded, so browsing the list does
    // not pile up pictures. A handle of -1 unloads nothing.
    frontend::UnloadPicture(avatar_->Image());
    int avatar = -1;
    // A save's picture path is the player's data: it is used only inside the data root, and a
    // missing picture is left out.
    const std::string avatarPath = platform::Utf16ToUtf8(header.avatarPicture);
    if (!avatarPath.empty() && platform::IsConfinedPath(avatarPath)) {
        try {
            avatar = frontend::LoadPicture(header.avatarPicture);
        } catch (const Exception&) {
            avatar = -1;
        }
    }
    avatar_->SetImage(avatar);
    name_->SetText(header.playerName);
    turn_->SetText(platform::FillFormat(frontend::Text(58), {header.day}));
    time_->SetText(platform::FillFormat(frontend::Text(59),
                                        {int(header.time.month), int(header.time.day), int(header.time.year),
                                         int(header.time.hour), int(header.time.minute)}));
}

void LoadGame::OnSelect(std::u16string_view, const EventArgs& args)
{
    LoadGame* page = frontend::PageOf<LoadGame>(args);
    const char16_t* text = page->list_->GetItemText(page->list_->Selected());
    if (!text)
        return;
    page->fileBox_->SetText(text);
    page->ShowSaveInfo(std::u16string_view(text));
}

void LoadGame::OnLoad(std::u16string_view, const EventArgs& args)
{
    LoadGame* page = frontend::PageOf<LoadGame>(args);
    const std::u16string name = page->fileBox_->Text();
    if (!IsValidSaveName(name)) {
        page->Ask(56, false);
        return;
    }
    GameApp* app = GameApp::Instance();
    if (!app)
        return;
    // The load needs a running game, so one with default settings is started when there is none.
    // The question is put only when a game is already running, and a false answer leaves that game
    // alone.
    if (!app->IsGameRunning())
        app->StartGame(NewGameSettings{});
    else if (!page->Ask(57, true))
        return;
    try {
        page->Manager().Services().LoadGame(name);
    } catch (const Exception& error) {
        // The engine put the game back as it was; one bad file does not end the program.
        MsgBox& box = page->Box();
        box.SetText(error.Description());
        box.LayoutOk();
        box.ShowModal();
        // Returns before EnterGame, so after a failed load the player stays on this page.
        return;
    }
    app->EnterGame();
}

// --- SaveGame ----------------------------------------------------------------------------------

void SaveGame::Build()
{
    if (panel_)
        return;
    // Builds the whole load page; the lines below change what differs. OnSelect stays the list's
    // handler, so choosing a row puts its name in the box, ready to be saved over.
    LoadGame::Build();
    info_->Show(false);
    fileBox_->Enable(true);
    caption_->SetText(frontend::Text(280));
    caption_->SetPos((ui::kScreenWidth - caption_->Width()) / 2 - MainMenuManager::kSubPageX, 0);
    CreateLabel(u"load_info", 265, 50, 500, frontend::Text(63), true);
    // Hidden, not removed: the save button takes its place at 460, 610.
    loadButton_->Show(false);
    saveButton_ = CreateCmdButton(u"cmdSave", frontend::LoadPicture(u"menu\\button.pic"), frontend::Text(55),
                                  460, 610, frontend::LoadSound(kPressSound), -1);
    saveButton_->SetHandler(kEventClick, &SaveGame::OnSave, Self());
    ShowSaveInfo(std::nullopt);
}

bool SaveGame::HasSave(std::u16string_view name) const
{
    // Looks at the list's rows, not at the folder, so it knows the saves as they were when the
    // list was last filled.
    for (int i = 0; i < list_->GetCount(); ++i)
        if (const char16_t* row = list_->GetItemText(i); row && EqualNoCase(row, name))
            return true;
    return false;
}

void SaveGame::OnSave(std::u16string_view, const EventArgs& args)
{
    SaveGame* page = frontend::PageOf<SaveGame>(args);
    const std::u16string name = page->fileBox_->Text();
    // A name that would leave the save folder is treated as no name at all.
    if (!IsValidSaveName(name)) {
        page->Ask(52, false);
        return;
    }
    // A new name is saved at once. The question comes only for a name already in the list, and a
    // false answer ends here with nothing written.
    if (page->HasSave(name) && !page->Ask(53, true))
        return;
    try {
        page->Manager().Services().SaveGame(name);
    } catch (const Exception&) {
        page->Ask(54, false);
        return;
    }
    if (GameApp* app = GameApp::Instance())
        app->EnterGame();
}
