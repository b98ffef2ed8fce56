// The gang war without its drawing: the two sides, the per-frame state machine, the player's moves
// and the script calls' operations. The computer opponent (GangWarOpponent), the end-of-war changes
// (GangWarAftermath), a gangster's rules (GangWarEntry) and what the pages show (GangWarShown.h)
// have files of their own.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/GangWarEntry.h"
#include "world/GangWarOpponent.h"
#include "world/GangWarShown.h"

class GangWarPolicy;
class GangWarWorld;

// Every operation that takes a side takes a bool: true the player's, false the enemy's.
inline constexpr bool kPlayerSide = true;
inline constexpr bool kEnemySide = false;

// Results of a war.
enum GangWarResult : std::int32_t
{
    kWarGoingOn = 0,
    kWarPlayerWins = 1,
    kWarEnemyWins = 2,
    kWarPlayerFled = 3,
    kWarEnemyFled = 4,
    kWarPolice = 5, // only given by scripts
};

// The state register. 0..12 have the script names of GangWar::StateFromName.
enum GangWarState : std::int32_t
{
    kGwsStartUp = 0,
    kGwsEnd = 1,
    kGwsShowGangQueue = 2,
    kGwsShowAttacker = 3,
    kGwsProcessAi = 4,
    kGwsUser = 5,
    kGwsSwitchingGang = 6,
    kGwsSwitchPlayer = 7,
    kGwsSwitchEnemy = 8,
    kGwsMovePlayer = 9,
    kGwsMoveEnemy = 10,
    kGwsPlayerHealth = 11,
    kGwsEnemyHealth = 12,
    kGwsInput = 13,            // the player's turn: the main page and action panel take input
    kGwsWaitPlayerAttack = 14, // the player's attack animation plays, then the enemy's health counts
    kGwsWaitEnemyAttack = 15,  // the enemy's attack animation plays, then the player's health counts
    kGwsIdle = 16,
    kGwsStateCount = 17,
};

// One war at a time, kept by the host (GameHost::GetGangWar) from game to game.
//
// A host drives it so:
// - A new or loaded game: SetWorld(&engine) and ClearForNewGame(), since citizens are held by
//   identifier and a new game hands the same identifiers to other objects; SetWorld(nullptr) when
//   the engine goes away. What needs the game (attack power, the end-of-war changes) throws "The
//   gang war has no game attached" without one.
// - Opening (GameHost::OpenGangWar): Open(true), then frames until IsOpen() is false; the result
//   is Result(). A headless host lets RunToEnd fight it with a policy (it OKs each outcome itself).
//   A host with pages, every frame: AdvanceAnimations(n) for the n animation frames of 30 ms that
//   have passed, Tick(), and when PendingOutcome() is set, its message in a message box and
//   AcknowledgeOutcome() after the OK.
// - The script calls: "GWSetInfo" "Korvane" SetLeader; "GWGetInfo" and "GWGetAttacker" Info;
//   "GWEnableSwitch" BeginPlayerSwitch (true) or SwitchEnemyTo(0) (false); "GWPrintLog" PrintLog;
//   "GWAddToQueue" AddToQueue; "GWGetFromQueue" GetFromQueue; "GWMoveAttacker" MoveAttacker;
//   "GWDecreaseHealth" DecreaseHealth; "GWSetState" SetStateByName; "GWEndGangWar" ShowOutcome
//   (the message then waits for the host's OK); "HideUI" "gangwar" Open(false).
class GangWar
{
public:
    static constexpr std::int32_t kLineLength = 16;
    static constexpr std::int32_t kStartCell = 6;
    static constexpr std::int32_t kCellPixels = 46;
    static constexpr std::int32_t kDefaultRange = 2;
    // A gangster below this health is wounded: it cannot fight and counts as a casualty.
    static constexpr std::int32_t kWoundedHealth = 5;
    static constexpr std::int32_t kMaxLogLines = 16;
    static constexpr std::int32_t kWalkStep = 2;
    static constexpr std::int32_t kPortraitStep = 20;
    static constexpr std::int32_t kQueueStep = 30;
    static constexpr std::int32_t kHintFadeStep = 15;
    static constexpr std::int32_t kQueueTargetY = 405;
    static constexpr std::int32_t kQueueHiddenY = 768;
    static constexpr std::int32_t kPlayerQueueX = 10;
    static constexpr std::int32_t kEnemyQueueX = 745;
    static constexpr std::int32_t kPlayerPortraitX = 50;
    static constexpr std::int32_t kEnemyPortraitX = 865;
    static constexpr std::int32_t kPortraitHideOffset = 400;

    // The world may be attached later (SetWorld); operations that need it throw without one.
    explicit GangWar(GangWarWorld* world = nullptr);

    void SetWorld(GangWarWorld* world) { world_ = world; }
    GangWarWorld* World() const { return world_; }

    // ---- Opening, closing, the frame ----

    // true: opens the war (Setup); the host then runs its loop until IsOpen() is false. false:
    // closes it and resets both sides (also "HideUI" "gangwar"); closing a war that is not open
    // changes nothing.
    void Open(bool open);
    bool IsOpen() const { return open_; }
    // One frame of the state machine. Does nothing while an outcome waits for its OK.
    void Tick();
    // Advances both fighters' animations by that many animation frames.
    void AdvanceAnimations(std::int32_t frames);
    // Ends both fighters' play-once animations at once.
    void CompleteAnimations();
    // One headless frame: the animations advance one frame, the state machine ticks, and the policy
    // (when given) answers when the war waits for the player. Gives whether the war is still open.
    // An outcome is not acknowledged here.
    bool Step(GangWarPolicy* policy);
    // Fights the open war to its end: steps, acknowledging each outcome as the player's OK would.
    // Gives the result; kWarGoingOn when the war was not open or had not ended within maxFrames
    // (it is then left open).
    std::int32_t RunToEnd(GangWarPolicy& policy, std::int64_t maxFrames = 2'000'000);

    // Clears both sides, the log, the panels and both leaders: a new or loaded game must not reach
    // the citizens of the previous one.
    void ClearForNewGame();
    // Clears the queues, portraits, log, panels, entries and melee flags; state kGwsIdle.
    void Reset();

    // ---- Filling the sides (scripts) ----

    // "GWSetInfo" "Korvane".
    void SetLeader(bool side, Citizen* citizen);
    Citizen* Leader(bool side) const;
    // "GWAddToQueue": a new entry and a queue row; the side's melee flag, and with an Arm the
    // side's range. None is ignored.
    void AddToQueue(bool side, Citizen* citizen);
    // "GWGetFromQueue": the citizen of row i of the side's queue, none outside.
    Citizen* GetFromQueue(bool side, std::int32_t row) const;

    // ---- The state register ----

    std::int32_t State() const { return state_; }
    // Any number: one outside 0..16 does nothing but the hint fade.
    void SetState(std::int32_t state) { state_ = state; }
    // The number of a script state name ("GWS_START_UP" .. "GWS_ENEMY_HEALTH", exact).
    static std::optional<std::int32_t> StateFromName(std::u16string_view name);
    // "GWSetState": false (and no change) for an unknown name.
    bool SetStateByName(std::u16string_view name);

    // ---- Moves and attacks ----

    // "GWEnableSwitch" true: the player picks a gangster from the queue (state 6).
    void BeginPlayerSwitch();
    // "GWEnableSwitch" false (entry 0) and the computer opponent: brings in enemy entry i (state 8).
    // An index outside the entries is ignored.
    void SwitchEnemyTo(std::int32_t i);
    // Brings in player entry i (state 7). An index outside the entries is ignored.
    void SwitchPlayerTo(std::int32_t i);
    // "GWMoveAttacker": now places the side's fighter at the cell; else it walks there (state 9/10).
    void MoveAttacker(bool side, std::int32_t cell, bool now);
    // "GWDecreaseHealth": one attack with the hit on the side's current fighter (side true: the
    // enemy attacks the player). Without a fighter on that side nothing happens.
    void DecreaseHealth(bool side, std::int32_t hit);
    // The shots rule after an attack of the side's fighter: the gun is used up at 0 shots. Gives
    // whether it was.
    bool UseShot(bool side);
    // An rpg attack on the side: its fighter as DecreaseHealth, every waiting gangster the raw hit.
    void Explosion(bool side, std::int32_t hit);
    // After a fighter's health countdown: a fighter below 5 health is replaced or loses the war.
    void CheckWounded(bool side);
    // "GWEndGangWar" and the rules: the war's result and its message, waiting for the player's OK.
    void ShowOutcome(std::u16string_view who, std::int32_t result);
    // The player's OK of the outcome message: the next frame applies the end-of-war changes and
    // closes the war.
    void AcknowledgeOutcome();
    const std::optional<GangWarOutcome>& PendingOutcome() const { return outcome_; }
    // The end-of-war changes to the world; runs once per war.
    void ApplyOutcome();

    // ---- The player's input (the pages call these only while they accept input) ----

    // A click on the enemy fighter.
    void PlayerAttack();
    // A click on the battle line: a step of +1 or -1; a step that would leave no gap or pass the
    // safe point is refused (false).
    bool MoveInRow(std::int32_t step);
    // A click on row i of the player's queue while it accepts input: a gangster below 5 health is
    // ignored (false); else it is brought in.
    bool ClickQueueRow(std::int32_t row);
    // Looks the action up ignoring case and runs it; false for an unknown or refused action.
    bool ActionByName(std::u16string_view name);
    // Index 0 "GAV_SKIP_TURN" .. 4 "GAV_FLEED"; false when refused.
    bool DoPlayerAction(std::int32_t index);
    // An action chosen on the action panel: as ActionByName, and an accepted action during the
    // player's turn passes the turn to the computer opponent.
    bool ChooseAction(std::u16string_view name);

    // ---- The computer opponent ----

    std::int32_t GetSidePower(bool side) const;
    // The enemy entry to send in, -1 when the enemy side has none.
    std::int32_t PickEnemyAttacker() const;
    void EnemyTurn();
    std::int32_t OpponentAction() const { return opponent_.Action(); }
    void SetOpponentAction(std::int32_t action) { opponent_.SetAction(action); }

    // ---- Panels ----

    // Fills the side's information panel from entry i and sets the side's range.
    void ShowAttackerInfo(bool side, std::int32_t i);
    void SwapToFront(bool side, std::int32_t i);
    // Appends a combat log line ("GWPrintLog"); the log keeps the last 16.
    void PrintLog(std::u16string_view text);
    void ClearLog() { log_.clear(); }

    // ---- What the pages show ----

    const std::vector<GangWarEntry>& Entries(bool side) const
    {
        return side ? playerEntries_ : enemyEntries_;
    }
    std::vector<GangWarEntry>& Entries(bool side) { return side ? playerEntries_ : enemyEntries_; }
    // The side's current fighter (its entry 0), none before one is brought in.
    GangWarEntry* Fighter(bool side);
    const GangWarEntry* Fighter(bool side) const;
    const BattleSide& Line(bool side) const { return side ? playerLine_ : enemyLine_; }
    BattleSide& Line(bool side) { return side ? playerLine_ : enemyLine_; }
    // 16 - player cell - enemy cell.
    std::int32_t Distance() const { return kLineLength - playerLine_.cell - enemyLine_.cell; }
    const std::vector<GangQueueRow>& Queue(bool side) const { return side ? playerQueue_ : enemyQueue_; }
    std::int32_t QueueY(bool side) const { return side ? playerQueueY_ : enemyQueueY_; }
    std::int32_t QueueX(bool side) const { return side ? kPlayerQueueX : kEnemyQueueX; }
    // The player's queue takes clicks (after BeginPlayerSwitch, until a row is chosen).
    bool QueueAcceptsInput() const { return queueInput_; }
    const AttackerInfoValues& Info(bool side) const { return side ? playerInfo_ : enemyInfo_; }
    const GangWarPortrait& PortraitOf(bool side) const { return side ? playerPortrait_ : enemyPortrait_; }
    const std::deque<std::u16string>& Log() const { return log_; }
    bool HintShown() const { return hintShown_; }
    // 255 while hidden, fading to 0 while shown.
    std::int32_t HintAlphaReduction() const { return hintAlpha_; }
    bool PagesShown() const { return pagesShown_; }
    // The main page and the action panel take input during this frame (state 13 ticked).
    bool InputOpen() const { return inputOpen_; }
    // Goes up whenever the action panel must be refreshed.
    std::uint32_t ActionPanelVersion() const { return actionPanelVersion_; }

    std::int32_t Result() const { return result_; }
    std::int32_t TargetCell() const { return targetCell_; }
    std::int32_t HealthTarget() const { return healthTarget_; }
    std::int32_t SwitchIndex(bool side) const { return side ? playerSwitch_ : enemySwitch_; }
    bool SideWasEmpty(bool side) const { return side ? playerWasEmpty_ : enemyWasEmpty_; }
    float PlayerSkill() const;

private:
    bool SwitchTo(bool side, std::int32_t i);
    // Places both queues below the screen, hides the panels and portraits, starts the line and, for
    // a side without entries, lets its leader fight alone. A side left with nobody ends the war as
    // fled at once.
    void Setup();
    GangWarWorld& RequireWorld() const;
    void TickSwitch(bool side);
    void TickWalk(bool side);
    void TickHealth(bool side);
    // Whether any entry of the side has at least the wounded limit.
    std::int32_t HealthyCount(bool side) const;
    void RemoveQueueRow(bool side, const Citizen* citizen);
    void AddQueueRow(bool side, Citizen* citizen);
    void RefreshActionPanel() { ++actionPanelVersion_; }

    GangWarWorld* world_ = nullptr;

    std::int32_t state_ = kGwsUser;
    std::int32_t playerSwitch_ = -1;
    std::int32_t enemySwitch_ = -1;
    bool playerFighter_ = false;
    bool enemyFighter_ = false;
    bool open_ = false;
    std::int32_t targetCell_ = 0;
    std::int32_t healthTarget_ = 0;
    GangWarOpponent opponent_;
    std::int32_t result_ = kWarGoingOn;
    std::vector<GangWarEntry> playerEntries_;
    std::vector<GangWarEntry> enemyEntries_;
    ObjectRef<Citizen> playerLeader_;
    ObjectRef<Citizen> enemyLeader_;
    bool playerWasEmpty_ = false;
    bool enemyWasEmpty_ = false;
    bool outcomeApplied_ = false;
    std::optional<GangWarOutcome> outcome_;

    BattleSide playerLine_;
    BattleSide enemyLine_;
    std::vector<GangQueueRow> playerQueue_;
    std::vector<GangQueueRow> enemyQueue_;
    std::int32_t playerQueueY_ = kQueueTargetY;
    std::int32_t enemyQueueY_ = kQueueTargetY;
    bool queueInput_ = false;
    AttackerInfoValues playerInfo_;
    AttackerInfoValues enemyInfo_;
    GangWarPortrait playerPortrait_{
        kPlayerPortraitX, kPlayerPortraitX + kPortraitHideOffset, kPlayerPortraitX + kPortraitHideOffset, {}};
    GangWarPortrait enemyPortrait_{
        kEnemyPortraitX, kEnemyPortraitX - kPortraitHideOffset, kEnemyPortraitX - kPortraitHideOffset, {}};
    std::deque<std::u16string> log_;
    bool hintShown_ = false;
    std::int32_t hintAlpha_ = 255;
    bool pagesShown_ = false;
    bool inputOpen_ = false;
    std::uint32_t actionPanelVersion_ = 0;
};
