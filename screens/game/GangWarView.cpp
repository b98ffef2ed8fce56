// The gang war controller: opening and closing the war with its pages, the frame, and the copy of
// the model onto the pages.
#include "screens/game/GangWarView.h"

#include "core/Trace.h"
#include "framework/app/GameApp.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/AnimCtrl.h"
#include "framework/ui/Label.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIManager.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/gfx/MessageQueue.h"
#include "screens/game/AttackerBar.h"
#include "screens/game/AttackerInfo.h"
#include "screens/game/GWActPanel.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/GangQueue.h"
#include "screens/game/GangWarMain.h"
#include "world/EventEngine.h"
#include "world/GangWar.h"
#include "world/GangWarPolicy.h"

// The values an information panel shows, to tell when they change.
struct GangWarView::InfoShown
{
    bool shown = false;
    // Identifiers are kept instead of pointers, so comparing never touches a citizen or weapon
    // that is gone. Real values such as a health of 0 differ from these -1 defaults, so after a
    // reset SyncInfo fills the panel again.
    std::int32_t citizen = -1, weapon = -1;
    std::int32_t damage = -1, range = -1, shots = -1, health = -1;
    bool operator==(const InfoShown&) const = default;
};

namespace {

GangWarView& ViewOf(const EventArgs& args)
{
    // The parameter is the view's own address, given to SetHandler in CreatePages.
    return *reinterpret_cast<GangWarView*>(args.param);
}

void Place(GameUI& page, int x, int y)
{
    if (Panel* panel = page.GetPanel())
        panel->SetPos(x, y);
}

// For the whole-program check: the gangsters the player may pick now, each with the middle of its
// row on the screen.
void TracePick(const GangWar& war, const GangQueue& queue)
{
    if (!core::TraceEnabled())
        return;
    // Counts rows of the page, not entries of the model. SyncQueue leaves out entries without a
    // citizen, so they are not counted here either, while a wounded gangster is not traced but
    // still takes a row. With A, a missing citizen and B waiting, B is row 1.
    int row = 0;
    for (const GangQueueRow& waiting : war.Queue(kPlayerSide)) {
        const Citizen* citizen = waiting.citizen.Get();
        if (!citizen)
            continue;
        int x = 0, y = 0;
        if (citizen->hitPoint >= GangWar::kWoundedHealth && queue.RowCentre(row, x, y))
            core::Trace("gangwar pick", platform::FormatWide("%d %d ", x, y) + citizen->citName);
        ++row;
    }
}

// For the whole-program check: the player's turn, with the distance and the fighter's range, and
// where on the screen a click on the battle line steps forward and where it attacks.
void TraceTurn(const GangWar& war, const AttackerBar& bar)
{
    if (!core::TraceEnabled())
        return;
    core::Trace("gangwar turn",
                platform::FormatWide("distance %d range %d forward %d attack %d y %d", war.Distance(),
                                     war.Line(kPlayerSide).range, bar.ScreenXOf(1), bar.ScreenXOf(0),
                                     bar.GetPanelY() + bar.Top() + bar.Height() / 2));
}

} // namespace

// The model exists from the start, so the methods use war_ without a test. The pages stay null
// until CreatePages.
GangWarView::GangWarView()
    : war_(std::make_unique<GangWar>()), playerShown_(std::make_unique<InfoShown>()),
      enemyShown_(std::make_unique<InfoShown>())
{
}

// Must be defined in this file: InfoShown is complete only here, and the unique_ptrs that hold it
// need the full type to delete it.
GangWarView::~GangWarView() = default;

bool GangWarView::IsOpen() const
{
    return war_->IsOpen();
}

void GangWarView::CreatePages()
{
    // Without a UI manager the flag stays false, so a later call can still build the pages, and
    // until then Open fights the war without them.
    if (pagesBuilt_ || !UIManager::Instance())
        return;
    if (graphic::Engine* engine = graphic::Engine::Instance())
        background_ = engine->LoadImage(kBackground, false);

    actions_ = std::make_unique<GWActPanel>();
    actions_->Build();
    // Out of turn the order is refused before it reaches the war, and the panel gets false.
    actions_->onOrder = [this](std::u16string_view id) { return PlayerTurn() && war_->ChooseAction(id); };
    main_ = std::make_unique<GangWarMain>();
    main_->Build();
    AttackerBar& bar = *main_->Bar();
    // The battle line sends two events: a click is an attack, a changed value is a step whose size
    // comes in args.value.
    bar.SetHandler(kEventClick, &GangWarView::OnAttack, reinterpret_cast<std::uintptr_t>(this));
    bar.SetHandler(kEventValueChanged, &GangWarView::OnStep, reinterpret_cast<std::uintptr_t>(this));

    playerInfo_ = std::make_unique<AttackerInfo>();
    playerInfo_->BuildSide(AttackerInfo::kPlainSide);
    Place(*playerInfo_, kPlayerInfoX, kInfoY);
    enemyInfo_ = std::make_unique<AttackerInfo>();
    enemyInfo_->BuildSide(AttackerInfo::kMirroredSide);
    Place(*enemyInfo_, kEnemyInfoX, kInfoY);

    playerQueue_ = std::make_unique<GangQueue>();
    playerQueue_->Build();
    Place(*playerQueue_, GangWar::kPlayerQueueX, GangWar::kQueueTargetY);
    playerQueue_->onRowClick = [this](int row) {
        // The pages are copied again only when the war took the pick. SyncPages may rebuild the
        // very list that was clicked.
        if (war_->ClickQueueRow(row))
            SyncPages();
    };
    enemyQueue_ = std::make_unique<GangQueue>();
    enemyQueue_->Build();
    Place(*enemyQueue_, GangWar::kEnemyQueueX, GangWar::kQueueTargetY);

    outcomeBox_ = std::make_unique<MsgBox>();
    outcomeBox_->Build();
    // Runs before pagesBuilt_ is set, so that hiding the new pages does not also make the game's
    // own interface visible.
    ShowPages(false);
    pagesBuilt_ = true;
}

void GangWarView::ClearForNewGame()
{
    // A war still running is closed first, through Open, so its pages are hidden before the model
    // is emptied.
    if (war_->IsOpen())
        Open(false);
    war_->ClearForNewGame();
    war_->SetWorld(EventEngine::Instance());
    // There is no action panel when the pages were never built.
    if (actions_)
        actions_->ClearTabs();
    playerRows_.clear();
    enemyRows_.clear();
}

// Opening blocks: it runs a nested message loop, in which Tick plays the war, and returns the
// result once the war is closed. Closing returns the result the model holds. Without a game it
// returns 0 and no war is opened.
int GangWarView::Open(bool open)
{
    if (!open) {
        // When the war ended by itself, Tick has already hidden the pages, so they are not hidden
        // a second time here.
        if (war_->IsOpen()) {
            war_->Open(false);
            ShowPages(false);
        }
        return war_->Result();
    }
    EventEngine* engine = EventEngine::Instance();
    war_->SetWorld(engine && engine->HasGame() ? engine : nullptr);
    if (!war_->World())
        return 0;
    if (!pagesBuilt_)
        return FightWithoutPages();

    war_->Open(true);
    if (UIManager* ui = UIManager::Instance())
        ui->SetBackground(background_, kBackgroundFadeFrames);
    ShowPages(true);
    // The clock starts afresh here, so the time before the war does not count as animation frames
    // in the first Tick.
    lastTicks_ = platform::TickCount();
    pendingMs_ = 0;
    // Tells Tick that a nested loop is waiting for its end message.
    running_ = true;
    // The war decides when this is over: if a loop run ends normally while the war is still open,
    // another run starts.
    while (war_->IsOpen()) {
        bool ended = false;
        // loop_, when set, takes the place of the application's loop. With neither of them, ended
        // stays false and the war is called off as for a quit.
        if (loop_)
            ended = loop_();
        else if (GameApp* app = GameApp::Instance())
            ended = app->Run();
        if (!ended) {
            // A quit inside the war: it is called off and the quit goes on to the outer loop.
            platform::gfx::PostQuitMessage(0);
            // The war is still open at this point; Open(false) below closes it and hides the
            // pages.
            break;
        }
    }
    running_ = false;
    // Read before Open(false), so closing the war cannot change what is returned.
    const int result = war_->Result();
    Open(false);
    return result;
}

int GangWarView::FightWithoutPages()
{
    SimpleGangWarPolicy policy;
    war_->Open(true);
    const int result = war_->RunToEnd(policy);
    // The war is closed on return even if the run left it open, as after a war with pages.
    if (war_->IsOpen())
        war_->Open(false);
    return result;
}

void GangWarView::ShowPages(bool show)
{
    if (!main_)
        return;
    GameUIManager* pages = GameUIManager::Instance();
    if (show) {
        if (pages)
            pages->SetGameUIVisible(false);
        // The remembered rows and values must be reset together with the page lists. If only the
        // lists were cleared, SyncQueue would find nothing changed and leave them empty.
        playerRows_.clear();
        enemyRows_.clear();
        *playerShown_ = InfoShown{};
        *enemyShown_ = InfoShown{};
        playerQueue_->Clear();
        enemyQueue_->Clear();
        main_->ClearLog();
        actions_->ShowRoot();
        // ShowRoot has just drawn the panel, so its version is noted to spare SyncPages a second
        // refresh.
        actionVersion_ = war_->ActionPanelVersion();
        // Matches the AcceptInput(false) below. SyncPages acts only when this flag differs from
        // the war's, so flag and queue must start out equal.
        queueInput_ = false;
        turnShown_ = false;
        playerQueue_->AcceptInput(false);
        // The pages are filled before they are shown. The two information panels are not shown
        // below, because SyncInfo shows or hides them by the model's own flag.
        SyncPages();
        main_->Show(true);
        actions_->Show(true);
        playerQueue_->Show(true);
        enemyQueue_->Show(true);
        return;
    }
    for (GameUI* page :
         std::initializer_list<GameUI*>{actions_.get(), main_.get(), playerInfo_.get(), enemyInfo_.get(),
                                        playerQueue_.get(), enemyQueue_.get()})
        page->Show(false);
    if (UIManager* ui = UIManager::Instance()) {
        // Removed at once, a fade that has not finished included.
        ui->SetBackground(-1, 1);
        ui->SetBackground(-1, 0);
    }
    if (graphic::Engine* engine = graphic::Engine::Instance(); engine && background_ >= 0)
        engine->UnloadImage(background_);
    // pagesBuilt_ is still false while CreatePages hides its new pages, and the game's interface
    // is then left as it is.
    if (pages && pagesBuilt_)
        pages->SetGameUIVisible(true);
}

void GangWarView::Tick()
{
    if (!war_->IsOpen())
        return;
    // The fighters' animations run on the clock, one frame every 30 ms.
    const std::uint32_t now = platform::TickCount();
    pendingMs_ += now - lastTicks_;
    lastTicks_ = now;
    // Whole frames are played and the rest is carried over. 100 ms give 3 frames and leave 10 ms;
    // 25 ms more make 35, which gives 1 frame and leaves 5. Dropping the rest would slow the
    // animations down.
    war_->AdvanceAnimations(static_cast<std::int32_t>(pendingMs_ / kAnimationFrameMs));
    pendingMs_ %= kAnimationFrameMs;

    war_->Tick();
    // The war may have closed within its own Tick, so it is asked again before the pages are
    // copied.
    if (war_->IsOpen() && pagesBuilt_) {
        SyncPages();
        // Acts only when the input opens or closes, so a turn is traced once and not at each
        // frame.
        if (war_->InputOpen() != turnShown_) {
            turnShown_ = war_->InputOpen();
            if (turnShown_)
                TraceTurn(*war_, *main_->Bar());
        }
        // Frames can go on while the modal box is up and come back here with the same outcome
        // pending; the flag keeps them from opening a second box.
        if (war_->PendingOutcome() && !showingOutcome_)
            ShowOutcome();
    }
    // Reached when the war closed in its Tick or on the acknowledgement of its outcome. The end
    // message is posted only while Open's loop runs; otherwise it could end a loop that is not the
    // war's.
    if (!war_->IsOpen()) {
        ShowPages(false);
        if (running_)
            platform::gfx::PostMessage(platform::gfx::kWmEndNestedLoop);
    }
}

void GangWarView::ShowOutcome()
{
    showingOutcome_ = true;
    // Copied first, so the text outlasts the pending outcome, which is acknowledged below.
    lastOutcome_ = war_->PendingOutcome()->message;
    outcomeBox_->SetText(lastOutcome_);
    outcomeBox_->LayoutOk();
    // Whatever ends the box (OK, a quit, another modal panel already up), the war goes on to its
    // end: it never waits for a box that is not there.
    outcomeBox_->ShowModal();
    war_->AcknowledgeOutcome();
    // Cleared only after the acknowledgement; the other way round, a frame in between could show
    // the same outcome again.
    showingOutcome_ = false;
}

// ---- The model onto the pages ----

void GangWarView::SyncPages()
{
    const bool input = war_->InputOpen();
    main_->GetPanel()->Enable(input);
    actions_->GetPanel()->Enable(input);
    // AcceptInput is called on a change only, because closing the queue also scrolls its list
    // back.
    if (war_->QueueAcceptsInput() != queueInput_) {
        queueInput_ = war_->QueueAcceptsInput();
        playerQueue_->AcceptInput(queueInput_);
        if (queueInput_)
            TracePick(*war_, *playerQueue_);
    }
    if (war_->ActionPanelVersion() != actionVersion_) {
        actionVersion_ = war_->ActionPanelVersion();
        actions_->Refresh();
    }
    for (bool side : {kPlayerSide, kEnemySide}) {
        const GangWarPortrait& portrait = war_->PortraitOf(side);
        Picture* picture = main_->Portrait(side);
        Citizen* citizen = portrait.citizen.Get();
        // -1 stands for no picture when the side has no fighter at the moment.
        const int image = citizen ? citizen->GetPicture(0) : -1;
        if (picture->Image() != image)
            picture->SetImage(image);
        // Set at each call, since the horizontal position comes from the model and may change
        // without a change of picture.
        picture->SetPos(portrait.x, GangWarMain::kPortraitY);
        SyncQueue(side);
        SyncInfo(side);
    }
    SyncBar();
    SyncLog();
    Picture* hint = main_->SwitchHint();
    hint->Show(war_->HintShown());
    hint->alphaReduction = war_->HintAlphaReduction();
}

void GangWarView::SyncQueue(bool side)
{
    GangQueue& page = *Queue(side);
    Place(page, war_->QueueX(side), war_->QueueY(side));
    // Health is part of the comparison, so a wound rebuilds the list even when the same gangsters
    // wait in the same order.
    QueueRows rows;
    for (const GangQueueRow& row : war_->Queue(side))
        rows.emplace_back(row.citizen.Id(), row.health);
    QueueRows& shown = side ? playerRows_ : enemyRows_;
    // An unchanged queue keeps its row controls; otherwise the list would be cleared and refilled
    // at every frame.
    if (rows == shown)
        return;
    shown = rows;
    page.Clear();
    for (const GangQueueRow& row : war_->Queue(side)) {
        Citizen* citizen = row.citizen.Get();
        if (!citizen)
            continue;
        page.AddAttacker(row.citizen.Id(), citizen->GetPicture(1), citizen->citName, citizen->ability,
                         row.health);
    }
}

void GangWarView::SyncInfo(bool side)
{
    const AttackerInfoValues& values = war_->Info(side);
    InfoShown now{values.shown, values.citizen.Id(), values.weapon.Id(), values.damage,
                  values.range, values.shots,        values.health};
    InfoShown& shown = side ? *playerShown_ : *enemyShown_;
    if (now == shown)
        return;
    shown = now;
    AttackerInfo& page = *Info(side);
    // Without a citizen the old name stays on the panel, while the other values are still brought
    // up to date.
    if (Citizen* citizen = values.citizen.Get())
        page.SetName(citizen->citName);
    page.SetHealth(values.health);
    if (GameItem* weapon = values.weapon.Get())
        page.SetWeapon(true, weapon->GetPicture(1), weapon->itemName, values.range);
    else
        page.SetWeapon(false, -1, {}, values.range);
    page.SetDamage(values.damage);
    page.SetShots(values.shots);
    page.Show(values.shown);
}

void GangWarView::SyncBar()
{
    AttackerBar& bar = *main_->Bar();
    for (bool side : {kPlayerSide, kEnemySide}) {
        const BattleSide& line = war_->Line(side);
        bar.SetCell(side, line.cell, line.pixel);
        bar.SetRange(side, line.range);
        bar.SetFlags(side, line.meleeFlags);
        std::uint32_t& started = side ? playerAnimation_ : enemyAnimation_;
        // Compares the count of starts, not the strip, so the same strip started twice plays
        // again: a count going from 4 to 5 is enough. If several starts fall between two calls,
        // only the latest is played.
        if (line.animation.starts != started) {
            started = line.animation.starts;
            bar.PlayFighter(side, line.animation.strip, line.animation.looping);
        }
    }
}

void GangWarView::SyncLog()
{
    const std::deque<std::u16string>& lines = war_->Log();
    // Any difference reprints the whole log, which also moves the list back to the newest line. An
    // unchanged log is left alone, so the player's scrolling survives the next frames.
    if (lines == main_->LogLines())
        return;
    main_->ClearLog();
    for (const std::u16string& line : lines)
        main_->PrintLog(line);
}

// ---- The player's clicks ----

bool GangWarView::PlayerTurn() const
{
    // The input of a frame ends with the first move: a second click of the same frame does nothing.
    return war_->InputOpen() && war_->State() == kGwsInput;
}

void GangWarView::OnAttack(std::u16string_view, const EventArgs& args)
{
    GangWarView& view = ViewOf(args);
    if (!view.PlayerTurn())
        return;
    view.war_->PlayerAttack();
    // Copied at once, so the result of the click and the state of the input show without waiting
    // for the next Tick.
    view.SyncPages();
}

void GangWarView::OnStep(std::u16string_view, const EventArgs& args)
{
    GangWarView& view = ViewOf(args);
    if (!view.PlayerTurn())
        return;
    // The step is handed on as the battle line sent it; this method does not check its size.
    view.war_->MoveInRow(args.value);
    view.SyncPages();
}
