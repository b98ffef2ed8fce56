// The menu manager and its slides, the menu page base, the main page, the background page, the
// smoke and the credits.
#include "screens/frontend/MainMenu.h"

#include <algorithm>

#include "core/StringTable.h"
#include "framework/app/GameApp.h"
#include "framework/graphic/Engine.h"
#include "framework/graphic/Particles2D.h"
#include "framework/media/SoundManager.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UISound.h"
#include "platform/gfx/MessageQueue.h"
#include "screens/frontend/LoadSavePages.h"
#include "screens/frontend/NewGamePages.h"
#include "screens/frontend/OptionsPage.h"

namespace frontend {

// Returns -1 when there is no engine, the value the menu uses for "no picture". UnloadPicture
// ignores negative handles, so callers can pass the result on without testing it.
int LoadPicture(std::u16string_view path, bool now)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, now) : -1;
}

void UnloadPicture(int image)
{
    if (graphic::Engine* engine = graphic::Engine::Instance(); engine && image >= 0)
        engine->UnloadImage(image);
}

int LoadSound(std::u16string_view path)
{
    sound::SoundManager* manager = sound::SoundManager::Instance();
    return manager ? manager->Load(path, ui::kInterfaceSoundChannel) : -1;
}

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

} // namespace frontend

namespace {

// Set by the constructor of MainMenuManager, so the one made last is found by Instance.
MainMenuManager* gInstance = nullptr;
// Not an owner: the control belongs to the panel it was added to. DeletePages sets this to null,
// so that the menu does not reach for a smoke whose page is gone.
SmokeCtrl* gSmoke = nullptr;

constexpr int kScreenW = ui::kScreenWidth;
constexpr int kScreenH = ui::kScreenHeight;

// The main page's buttons are grey while no game runs.
constexpr std::uint32_t kEnabledCaption = 0xFF000000;
constexpr std::uint32_t kDisabledCaption = 0xFF787878;

// False as well when there is no application.
bool GameRunning()
{
    const GameApp* app = GameApp::Instance();
    return app && app->IsGameRunning();
}

} // namespace

SmokeCtrl* CurrentSmoke()
{
    return gSmoke;
}
void SetCurrentSmoke(SmokeCtrl* smoke)
{
    gSmoke = smoke;
}

// --- MainMenuPage ------------------------------------------------------------------------------

MainMenuPage::MainMenuPage(MainMenuManager& manager) : manager_(&manager)
{
    font = 1;
    textColour = 0xFF000000;
}

void MainMenuPage::CreateSubPagePanel(std::u16string_view name, int captionText)
{
    // The panel has no picture of its own (-1). The background is a child picture placed at minus
    // the panel's resting position, so it lines up with the screen's corner once the page has slid
    // in, and it travels with the page during the slide.
    CreatePanel(name, -1, MainMenuManager::kSubPageX, MainMenuManager::kSubPageY);
    panel_->SetSize(kScreenW, kScreenH);
    CreatePicture(u"bk", manager_->SubPageBackground(), -MainMenuManager::kSubPageX,
                  -MainMenuManager::kSubPageY);
    // Font, style and colour are members that the Create calls share. They are changed for the
    // caption alone and then put back, or the controls that the page creates next would take the
    // caption's look.
    const int keptFont = font;
    const std::uint32_t keptStyle = style, keptColour = textColour;
    font = 7;
    style = 0;
    textColour = 0xFF000000;
    caption_ = CreateLabel(u"cap", 0, 0, 200, frontend::Text(captionText), false);
    font = keptFont;
    style = keptStyle;
    textColour = keptColour;
    // The width is known only once the label has its text, so the caption is centred afterwards.
    // Label positions count from the panel, hence the subtraction: if the screen were 1000 wide,
    // the caption 200 and kSubPageX 150, x would be 400 - 150 = 250.
    caption_->SetPos((kScreenW - caption_->Width()) / 2 - MainMenuManager::kSubPageX, 0);
}

MsgBox& MainMenuPage::Box()
{
    // Made at the first question and then kept, so a page that never asks has no box. As the box
    // is reused, its text and layout must be set before each ShowModal, as Ask does.
    if (!box_) {
        box_ = std::make_unique<MsgBox>();
        box_->Build();
    }
    return *box_;
}

// Blocks until the box is closed and hands on its answer. Callers that pass withClose as true go
// on only when the result is true; with the OK button alone they ignore it.
bool MainMenuPage::Ask(int text, bool withClose)
{
    MsgBox& box = Box();
    box.SetText(frontend::Text(text));
    if (withClose)
        box.LayoutOkClose();
    else
        box.LayoutOk();
    return box.ShowModal();
}

void MainMenuPage::OnBack(std::u16string_view, const EventArgs& args)
{
    if (auto* page = frontend::PageOf<MainMenuPage>(args))
        page->Manager().SlideBack();
}

// --- SmokeCtrl ---------------------------------------------------------------------------------

SmokeCtrl::SmokeCtrl(std::u16string_view name) : Control(name)
{
    mouseTransparent_ = true;
    graphic::Particles2DManager* particles = graphic::Particles2DManager::Instance();
    // Without a particle manager the control stays without emitters, and the other methods test
    // for the manager again before they use them.
    if (!particles)
        return;
    const int image = frontend::LoadPicture(u"smoke1.png");
    struct Spawn
    {
        int left, right;
    };
    // The left and right ends of two separate columns of smoke, one for each emitter.
    static constexpr Spawn kSpawns[2] = {{225, 335}, {660, 784}};
    for (std::size_t i = 0; i < emitters_.size(); ++i) {
        emitters_[i] = particles->AddEmitter(150, 2, image, true);
        graphic::Particles2D* emitter = particles->Get(emitters_[i]);
        if (!emitter)
            continue;
        emitter->SetFrameCount(4);
        emitter->speed = 2.0f;
        emitter->shortestLife = 3.5f;
        emitter->longestLife = 7.0f;
        emitter->fadeThreshold = 3.0f;
        emitter->directionX = 0.0f;
        // Screen y grows downwards, so -1 sends the particles up.
        emitter->directionY = -1.0f;
        // A line below the bottom of the screen, so that the smoke rises into view.
        emitter->spawnLeft = kSpawns[i].left;
        emitter->spawnRight = kSpawns[i].right;
        emitter->spawnTop = emitter->spawnBottom = 850;
    }
}

void SmokeCtrl::Start()
{
    // Undoes both halves of Stop: an emitter that was only unpaused would move its old particles
    // but make no new ones.
    if (graphic::Particles2DManager* particles = graphic::Particles2DManager::Instance())
        for (int emitter : emitters_) {
            particles->SetPaused(emitter, false);
            particles->StopEmitting(emitter, false);
        }
}

void SmokeCtrl::Stop()
{
    if (graphic::Particles2DManager* particles = graphic::Particles2DManager::Instance())
        for (int emitter : emitters_) {
            particles->SetPaused(emitter, true);
            particles->StopEmitting(emitter, true);
        }
}

void SmokeCtrl::Show(bool show)
{
    // Passes the state to the emitters only; the control's own shown state is not changed here.
    if (graphic::Particles2DManager* particles = graphic::Particles2DManager::Instance())
        for (int emitter : emitters_)
            particles->SetVisible(emitter, show);
}

void SmokeCtrl::Draw(int panelX, int panelY, int)
{
    graphic::Particles2DManager* particles = graphic::Particles2DManager::Instance();
    if (!particles)
        return;
    // The condition is optional: without one the smoke is drawn. It is asked once per draw, so
    // both emitters get the same answer.
    const bool hidden = hidden_ && hidden_();
    for (int emitter : emitters_)
        if (graphic::Particles2D* e = particles->Get(emitter)) {
            // Covered smoke is not drawn, but its faded particles are still dropped, so they do
            // not gather while the cover lasts.
            if (hidden)
                e->DropFaded();
            else
                e->Draw(panelX, panelY);
        }
}

// --- CreditCtrl --------------------------------------------------------------------------------

CreditCtrl::CreditCtrl(std::u16string_view name) : Control(name)
{
    SetPos(0, 0);
    SetSize(kScreenW, kScreenH);
    Restart();
}

void CreditCtrl::SetLines(const std::u16string_view* lines, int count)
{
    // Replaces the earlier lines and copies the texts, so the caller's array need not outlive the
    // call. Lines beyond kMaxLines are dropped.
    lines_.clear();
    if (count > kMaxLines)
        count = kMaxLines;
    for (int i = 0; i < count; ++i) {
        const std::u16string_view source = lines[i];
        Line line;
        // The first character picks the look: # gives font 3, * gives font 8, both in red, and |
        // makes an empty row. An empty source gets the null mark, since front() must not be called
        // on it.
        const char16_t mark = source.empty() ? u'\0' : source.front();
        if (mark == u'#') {
            line.font = 3;
            line.colour = 0xFFFF0000;
        } else if (mark == u'*') {
            line.font = 8;
            line.colour = 0xFFFF0000;
        } else if (mark == u'|') {
            line.blank = true;
        }
        if (!line.blank) {
            line.text = std::u16string(source.empty() ? source : source.substr(1));
            // Centred with the control's width at this moment, so SetSize has to come before
            // SetLines. In a control 630 wide, a text 230 wide starts at (630 - 230) / 2 = 200. A
            // later resize does not move the lines.
            line.offsetX = (Width() - ui::MeasureText(line.font, line.text, 0).width) / 2;
        }
        lines_.push_back(std::move(line));
    }
}

void CreditCtrl::Draw(int panelX, int panelY, int)
{
    // The viewport is in screen coordinates and cuts off lines that have scrolled out of the
    // control. It must be reset after the loop, or whatever is drawn next would be cut too.
    const Rect clip{panelX + left_, panelY + top_, panelX + right_, panelY + bottom_};
    ui::SetViewport(&clip);
    int y = scroll_;
    for (const Line& line : lines_) {
        if (!line.blank)
            ui::DrawText(line.font, line.text, float(panelX + left_ + line.offsetX), float(panelY + y),
                         line.colour, 0);
        // Empty rows take up a full row as well; that is how they part the sections.
        y += spacing_;
    }
    ui::SetViewport(nullptr);
    // Here y is the place just below the last line. Once it is more than 50 above the panel's top,
    // the roll begins again. With 32 lines and a spacing of 20 that would be when scroll_ falls
    // below -690, as -690 + 640 = -50.
    if (y < -50)
        Restart();
}

void CreditCtrl::Update()
{
    // One step for each update, whatever time has passed. Draw only reads the position and
    // restarts the roll.
    scroll_ -= speed_;
}

void CreditCtrl::OnMouseDown(int, int, int)
{
    FireEvent(kEventClick, EventArgs{});
}

const std::vector<std::u16string_view>& CreditLines()
{
    // Made at the first call and kept. The views point at string literals, which live as long as
    // the program.
    static const std::vector<std::u16string_view> lines = {
        u"#Korvane",
        u"*A game of the city's underworld",
        u"|",
        u"#Design",
        u"*The Korvane team",
        u"*Night shift writers",
        u"|",
        u"#Programming",
        u"*Script engine crew",
        u"*World and turn crew",
        u"*Screens crew",
        u"*3D city crew",
        u"|",
        u"#Pictures",
        u"*Drawn with Cairo",
        u"*Dark city palette",
        u"|",
        u"#Sounds",
        u"*Synthesised in the build",
        u"|",
        u"#Fonts",
        u"*DejaVu typefaces",
        u"|",
        u"#Testing",
        u"*Everyone who lost a gang war",
        u"|",
        u"#Thanks",
        u"*Our families",
        u"*The late-night cafe",
        u"|",
        u"Thank you for playing",
        u"|",
    };
    return lines;
}

// --- MainPage ----------------------------------------------------------------------------------

void MainPage::Build()
{
    CreatePanel(u"MainPage", frontend::LoadPicture(u"menu\\background1.pic"), 0, 0);
    panel_->SetSize(kScreenW, kScreenH);
    SetCurrentSmoke(panel_->Add(std::make_unique<SmokeCtrl>(u"smoke1")));
    credits_ = panel_->Add(std::make_unique<CreditCtrl>(u"credit"));
    // Position and size are set before SetLines, which centres each line by the control's width.
    credits_->SetPos(190, 0);
    credits_->SetSize(630, 750);
    credits_->Show(false);
    const auto& lines = CreditLines();
    credits_->SetLines(lines.data(), static_cast<int>(lines.size()));
    credits_->Restart();

    const int hover = frontend::LoadSound(u"sound\\hover.wav");
    const int click = frontend::LoadSound(u"sound\\click.wav");
    const int picture = frontend::LoadPicture(u"menu\\main_but.pic");
    font = 7;
    hoverColour = 0xFF000000;
    struct Entry
    {
        int y, caption;
        EventHandler handler;
    };
    // One row for each button: its y, 75 apart, its caption's text number and its click handler.
    static constexpr Entry kButtons[] = {
        {120, 310, &MainPage::OnNewGame}, {195, 316, &MainPage::OnResume},  {270, 311, &MainPage::OnLoad},
        {345, 312, &MainPage::OnSave},    {420, 313, &MainPage::OnOptions}, {495, 314, &MainPage::OnCredits},
        {570, 315, &MainPage::OnExit},
    };
    for (const Entry& entry : kButtons) {
        CmdButton* button =
            CreateCmdButton(u"new", picture, frontend::Text(entry.caption), 40, entry.y, click, hover);
        button->SetHandler(kEventClick, entry.handler, Self());
        // The buttons all share one name, so the handler tells which are the two that Show has to
        // enable and disable later.
        if (entry.handler == &MainPage::OnResume)
            resume_ = button;
        else if (entry.handler == &MainPage::OnSave)
            save_ = button;
    }
    resume_->Enable(false);
}

void MainPage::Show(bool show)
{
    MainMenuPage::Show(show);
    // Uses the current smoke, which after MainMenuManager::Build is the one of the background
    // page, built last.
    if (SmokeCtrl* smoke = CurrentSmoke()) {
        smoke->Show(show);
        if (show)
            smoke->Start();
        else
            smoke->Stop();
    }
    // Read again at each call, so the buttons follow a game that has started or ended since.
    // RaiseMainPage comes through here too.
    const bool running = GameRunning();
    for (CmdButton* button : {resume_, save_}) {
        // The buttons are null until Build has made them.
        if (!button)
            continue;
        button->Enable(running);
        button->SetColors(running ? kEnabledCaption : kDisabledCaption, hoverColour);
    }
}

void MainPage::OnNewGame(std::u16string_view, const EventArgs& args)
{
    frontend::PageOf<MainPage>(args)->Manager().SlideTo(MainMenuManager::kNewGame1);
}

void MainPage::OnResume(std::u16string_view, const EventArgs& args)
{
    // Hidden now, so that the credits are not still rolling when the menu is next shown.
    frontend::PageOf<MainPage>(args)->credits_->Show(false);
    if (GameApp* app = GameApp::Instance())
        app->EnterGame();
}

void MainPage::OnLoad(std::u16string_view, const EventArgs& args)
{
    frontend::PageOf<MainPage>(args)->Manager().SlideTo(MainMenuManager::kLoad);
}

void MainPage::OnSave(std::u16string_view, const EventArgs& args)
{
    // The button is disabled while no game runs; the page is never reached then.
    if (GameRunning())
        frontend::PageOf<MainPage>(args)->Manager().SlideTo(MainMenuManager::kSave);
}

void MainPage::OnOptions(std::u16string_view, const EventArgs& args)
{
    frontend::PageOf<MainPage>(args)->Manager().SlideTo(MainMenuManager::kOptions);
}

void MainPage::OnCredits(std::u16string_view, const EventArgs& args)
{
    MainPage* page = frontend::PageOf<MainPage>(args);
    page->credits_->Show(true);
    page->credits_->Restart();
    MainMenuManager& manager = page->Manager();
    // A sub page that is open or on its way in has to slide out, as the credits belong to the main
    // page. SlideBack(false) returns before it raises the main page, so that is done below.
    if (manager.Entering() >= 0)
        manager.SlideBack(false);
    manager.RaiseMainPage();
}

void MainPage::OnExit(std::u16string_view, const EventArgs&)
{
    // Only posts the message, with exit code 0; the handler returns as usual and the program ends
    // when the message is taken from the queue.
    platform::gfx::PostQuitMessage(0);
}

// --- MainMenuBk --------------------------------------------------------------------------------

void MainMenuBk::Build()
{
    CreatePanel(u"mmbk", -1, 0, 0);
    panel_->SetSize(kScreenW, kScreenH);
    SmokeCtrl* smoke = panel_->Add(std::make_unique<SmokeCtrl>(u"smoke1"));
    // Most of the time the main page's picture covers this smoke: filling its pixels would cost
    // the frame as much as the main page's own smoke, for nothing seen.
    smoke->SetHiddenWhen([manager = &Manager()] { return manager->MainPageHidesBackground(); });
    // The manager builds this page after the main page, so this smoke replaces the main page's as
    // the current one, which SlideTo and SlideBack stop and start.
    SetCurrentSmoke(smoke);
}

// --- MainMenuManager ---------------------------------------------------------------------------

MainMenuManager::MainMenuManager(std::unique_ptr<MenuServices> services) : services_(std::move(services))
{
    gInstance = this;
}

MainMenuManager::~MainMenuManager()
{
    DeletePages();
    // Cleared only when it still points here, so that destroying an older manager does not take
    // away a newer one.
    if (gInstance == this)
        gInstance = nullptr;
}

MainMenuManager* MainMenuManager::Instance()
{
    return gInstance;
}

MainMenuPage* MainMenuManager::Page(int index) const
{
    // The value -1 in entering_ and leaving_ means no page and gives null here, as does a page not
    // made yet, so callers test the result and not the index.
    if (index < 0 || index >= kPageCount)
        return nullptr;
    return pages_[static_cast<std::size_t>(index)].get();
}

void MainMenuManager::Build()
{
    // The pictures are loaded before the pages, because the pages ask the manager for these
    // handles while they build.
    background_ = frontend::LoadPicture(u"menu\\background2.pic");
    textBox_ = frontend::LoadPicture(u"menu\\textbox.pic");
    rightArrow_ = frontend::LoadPicture(u"menu\\RightArrow.pic");
    leftArrow_ = frontend::LoadPicture(u"menu\\LeftArrow.pic");
    for (int& button : buttons_)
        button = frontend::LoadPicture(u"menu\\button.pic");

    auto make = [this](int index, std::unique_ptr<MainMenuPage> page) {
        // The page is stored before it is built, so that Page() already finds it during its own
        // Build.
        pages_[static_cast<std::size_t>(index)] = std::move(page);
        pages_[static_cast<std::size_t>(index)]->Build();
    };
    make(kNewGame1, std::make_unique<NewGame1>(*this));
    make(kNewGame2, std::make_unique<NewGame2>(*this));
    make(kNewGame3, std::make_unique<NewGame3>(*this));
    make(kOptions, std::make_unique<GameOption>(*this));
    make(kLoad, std::make_unique<LoadGame>(*this));
    make(kSave, std::make_unique<SaveGame>(*this));
    make(kMain, std::make_unique<MainPage>(*this));
    make(kBackground, std::make_unique<MainMenuBk>(*this));
    // The background is shown first and the main page second, so that the main page's panel ends
    // up on top, the order MainPageHidesBackground looks for.
    Page(kBackground)->Show(true);
    Page(kMain)->Show(true);
}

void MainMenuManager::Show(bool show)
{
    if (show) {
        if (MainMenuPage* background = Page(kBackground))
            background->Show(true);
        if (MainMenuPage* main = Page(kMain)) {
            main->Show(true);
            // A slide to a sub page leaves the main page one screen to the left, so it is put back
            // at the corner.
            main->GetPanel()->SetPos(0, 0);
        }
        return;
    }
    for (auto& page : pages_)
        if (page)
            page->Show(false);
    // Forgets the pages of any slide: they are hidden now and must not be moved on when the menu
    // is shown again.
    entering_ = leaving_ = -1;
    // The application sets the screen's background for what comes next.
    hiddenScreenBackground_ = -1;
    UnloadImages();
}

void MainMenuManager::UnloadImages()
{
    for (int image : {textBox_, rightArrow_, leftArrow_, background_})
        frontend::UnloadPicture(image);
    for (int button : buttons_)
        frontend::UnloadPicture(button);
}

void MainMenuManager::DeletePages()
{
    // The pages' panels stay with the UI manager; the smoke they made goes with them.
    SetCurrentSmoke(nullptr);
    // The slots stay, empty, so Page() gives null for each index from here on.
    for (auto& page : pages_)
        page.reset();
}

void MainMenuManager::RaiseMainPage()
{
    if (MainMenuPage* main = Page(kMain)) {
        // Hiding and showing again puts the panel on top of the others. It also runs
        // MainPage::Show, which starts the current smoke and refreshes the two buttons, so a
        // caller that wants the smoke stopped must stop it afterwards.
        main->Show(false);
        main->Show(true);
    }
}

bool MainMenuManager::MainPageHidesBackground() const
{
    const MainMenuPage* main = Page(kMain);
    const MainMenuPage* background = Page(kBackground);
    UIManager* ui = UIManager::Instance();
    graphic::Engine* engine = graphic::Engine::Instance();
    if (!main || !background || !ui || !engine || !main->IsShown() || !background->IsShown())
        return false;
    const Panel* panel = main->GetPanel();
    const graphic::ImageRecord* picture = engine->GetImage(panel->Background());
    // The picture hides the page below only if it covers each pixel: at the corner, not faded, not
    // stretched, at least as large as the screen and opaque. One slide step to the left already
    // bares a strip at the right edge and gives false.
    if (panel->Left() != 0 || panel->Top() != 0 || panel->Fade() != 0 || panel->IsStretched() || !picture ||
        picture->width < kScreenW || picture->height < kScreenH || !engine->IsOpaque(panel->Background()))
        return false;
    // Panels draw in this order, the last on top.
    const std::vector<Panel*> panels = ui->VisiblePanels();
    const auto above = std::find(panels.begin(), panels.end(), panel);
    const auto below = std::find(panels.begin(), panels.end(), background->GetPanel());
    // Both panels must be in the list, and the background must come earlier, which means drawn
    // below.
    return above != panels.end() && below != panels.end() && below < above;
}

void MainMenuManager::SlideTo(int index)
{
    MainMenuPage* page = Page(index);
    if (!page || index == kMain || index == kBackground)
        return;
    // Asking for the page that is already open or coming in does not start the slide again.
    // Otherwise the open page, if there is one, becomes the leaving one: with the options open, a
    // click on load gives leaving_ = kOptions and entering_ = kLoad.
    if (index != entering_) {
        leaving_ = entering_;
        entering_ = index;
        sliding_ = true;
        // Placed at the start of the slide before it is shown, so that it does not appear for a
        // frame where it last stood.
        page->GetPanel()->SetPos(kSlideInStartX, kSubPageY);
        page->Show(true);
    }
    RaiseMainPage();
    // Must follow RaiseMainPage, which has just started the smoke through MainPage::Show.
    if (SmokeCtrl* smoke = CurrentSmoke())
        smoke->Stop();
    if (auto* main = PageAs<MainPage>(kMain); main && main->Credits())
        main->Credits()->Show(false);
}

void MainMenuManager::SlideBack(bool startSmoke)
{
    // With no sub page open nothing has to move, but the main page is still raised below.
    if (entering_ >= 0) {
        leaving_ = entering_;
        entering_ = -1;
        sliding_ = true;
    }
    if (!startSmoke)
        return;
    RaiseMainPage();
    if (SmokeCtrl* smoke = CurrentSmoke())
        smoke->Start();
}

void MainMenuManager::Update()
{
    // The slide comes first, so that the test for a covered background sees the positions of this
    // frame.
    Slide();
    HideCoveredScreenBackground();
}

void MainMenuManager::HideCoveredScreenBackground()
{
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    if (MainPageHidesBackground()) {
        // Remembered only when there is one to take away: on the next updates the background is
        // already -1 and must not replace the remembered handle.
        if (ui->Background() >= 0) {
            hiddenScreenBackground_ = ui->Background();
            ui->SetBackground(-1, 0);
        }
    } else if (hiddenScreenBackground_ >= 0) {
        // Put back only if none has been set in the meantime; a background set by others stays.
        // Either way the remembered one is forgotten.
        if (ui->Background() < 0)
            ui->SetBackground(hiddenScreenBackground_, 0);
        hiddenScreenBackground_ = -1;
    }
}

void MainMenuManager::Slide()
{
    if (!sliding_)
        return;
    MainMenuPage* main = Page(kMain);
    if (!main)
        return;
    Panel* mainPanel = main->GetPanel();
    // The leaving page goes first, one step to the right per update. The entering page waits in
    // the other branch until the leaving one is past the right edge and leaving_ is -1.
    if (MainMenuPage* leaving = Page(leaving_)) {
        Panel* panel = leaving->GetPanel();
        panel->SetPos(panel->Left() + kSlideStep, panel->Top());
        if (panel->Left() > kScreenW) {
            leaving->Show(false);
            leaving_ = -1;
        }
    } else if (MainMenuPage* entering = Page(entering_)) {
        Panel* panel = entering->GetPanel();
        panel->SetPos(panel->Left() - kSlideStep, panel->Top());
        // The main page is pushed out to the left in step with the entering page. When one sub
        // page follows another it is already off the screen and moves further off until the slide
        // ends.
        mainPanel->SetPos(mainPanel->Left() - kSlideStep, 0);
        if (panel->Left() <= kSubPageX) {
            // The last step can overshoot, so both panels are set to their exact resting places
            // before the slide ends.
            panel->SetPos(kSubPageX, panel->Top());
            mainPanel->SetPos(-kScreenW, 0);
            sliding_ = false;
        }
    }
    // Not an else: on the way back the main page returns from the left in the same updates in
    // which the leaving page goes out to the right. From -5 a step of 20 would give 15, which is
    // set to 0.
    if (entering_ == -1) {
        mainPanel->SetPos(mainPanel->Left() + kSlideStep, 0);
        if (mainPanel->Left() >= 0)
            mainPanel->SetPos(0, 0);
    }
}
