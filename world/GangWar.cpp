// The gang war's sides, its frame-by-frame state machine and the player's moves.
#include "world/GangWar.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "core/Exception.h"
#include "core/Trace.h"
#include "platform/Format.h"
#include "world/GangWarAftermath.h"
#include "world/GangWarPolicy.h"
#include "world/GangWarRules.h"
#include "world/GangWarWorld.h"
#include "world/WorldUtil.h"

namespace {

// A name's position is its GangWarState number, so the order must follow the enum from 0 to 12.
// States 13 to 16 have no entry and cannot be set by name.
constexpr std::array<const char16_t*, 13> kStateNames = {
    u"GWS_START_UP",     u"GWS_END",         u"GWS_SHOW_GANGQUEUE", u"GWS_SHOW_ATTACKER",
    u"GWS_PROCESS_AI",   u"GWS_USER",        u"GWS_SWITCHING_GANG", u"GWS_SWITCH_PLAYER",
    u"GWS_SWITCH_ENEMY", u"GWS_MOVE_PLAYER", u"GWS_MOVE_ENEMY",     u"GWS_PLAYER_HEALTH",
    u"GWS_ENEMY_HEALTH",
};

// The position of a name is the index handed to DoPlayerAction, so this list and PlayerAction must
// keep the same order.
constexpr std::array<const char16_t*, 5> kActionNames = {
    u"GAV_SKIP_TURN", u"GAV_SWITCH_GANG", u"GAV_RUN_AWAY", u"GAV_SURRENDER", u"GAV_FLEED",
};

enum PlayerAction : std::int32_t
{
    kActSkipTurn = 0,
    kActSwitchGang = 1,
    kActRunAway = 2,
    kActSurrender = 3,
    kActFlee = 4,
};

// The cell is widened to 64 bits before the multiplication, so a huge cell number from a caller
// cannot overflow it. The start cell 6 gives pixel 276.
std::int32_t PixelOf(std::int32_t cell)
{
    return gangwar::Saturate(std::int64_t{cell} * GangWar::kCellPixels);
}

// The health value an information panel shows.
std::int32_t ShownHealth(std::int32_t hitPoint)
{
    // Only the displayed number is limited; the citizen's own hitPoint keeps its value, even above
    // 100.
    return std::clamp(hitPoint, 0, 100);
}

} // namespace

GangWar::GangWar(GangWarWorld* world) : world_(world) {}

GangWarWorld& GangWar::RequireWorld() const
{
    if (!world_)
        KORV_THROW(u"The gang war has no game attached", u"GangWar", std::nullopt);
    return *world_;
}

float GangWar::PlayerSkill() const
{
    return RequireWorld().PlayerSkill();
}

// ---- Opening and closing ----

void GangWar::Open(bool open)
{
    if (open) {
        // Entries queued before the opening are kept: Setup resets the course of the war but does
        // not empty the sides.
        open_ = true;
        Setup();
        return;
    }
    // A closed war keeps what the scripts queued for the next one.
    if (!open_)
        return;
    // Reset leaves result_ and both leaders alone, so the host can still read Result() after the
    // war has closed.
    open_ = false;
    pagesShown_ = false;
    Reset();
}

void GangWar::Setup()
{
    playerQueueY_ = kQueueHiddenY;
    enemyQueueY_ = kQueueHiddenY;
    playerInfo_.shown = false;
    enemyInfo_.shown = false;
    for (GangWarPortrait* portrait : {&playerPortrait_, &enemyPortrait_}) {
        portrait->citizen.Set(nullptr);
        portrait->x = portrait->hiddenX;
    }

    result_ = kWarGoingOn;
    playerFighter_ = false;
    enemyFighter_ = false;
    playerSwitch_ = -1;
    enemySwitch_ = -1;
    targetCell_ = 0;
    healthTarget_ = 0;
    opponent_.SetAction(kAiDecide);
    // The opening sequence starts here: the queues slide in, kGwsStartUp follows, and then the
    // player is asked for a first gangster.
    state_ = kGwsShowGangQueue;
    outcome_.reset();
    outcomeApplied_ = false;
    queueInput_ = false;
    hintShown_ = false;
    hintAlpha_ = 255;

    // This must come before the leaders are added below, because AddToQueue may replace the
    // default range with that of the leader's arm.
    for (BattleSide* line : {&playerLine_, &enemyLine_}) {
        line->range = kDefaultRange;
        line->cell = kStartCell;
        line->pixel = PixelOf(kStartCell);
        line->animation.Loop(kStripIdle);
    }

    // The flags record that a side had no entries when the war opened. They are set even when
    // there is no leader to step in.
    playerWasEmpty_ = false;
    enemyWasEmpty_ = false;
    for (bool side : {kPlayerSide, kEnemySide}) {
        if (!Entries(side).empty())
            continue;
        // An empty side's leader fights alone.
        if (Citizen* leader = Leader(side))
            AddToQueue(side, leader);
        (side ? playerWasEmpty_ : enemyWasEmpty_) = true;
    }
    RefreshActionPanel();

    // A side with nobody at all could never take a turn: the war ends at once as that side's flight.
    if (playerEntries_.empty())
        ShowOutcome(u"You", kWarPlayerFled);
    else if (enemyEntries_.empty())
        ShowOutcome(u"Enemy", kWarEnemyFled);
}

// Empties everything that belongs to one war. The leaders, the result and a pending outcome stay,
// and positions on the line are left to the next Setup.
void GangWar::Reset()
{
    playerQueue_.clear();
    enemyQueue_.clear();
    for (GangWarPortrait* portrait : {&playerPortrait_, &enemyPortrait_}) {
        portrait->citizen.Set(nullptr);
        portrait->x = portrait->hiddenX;
    }
    log_.clear();
    playerInfo_ = AttackerInfoValues{};
    enemyInfo_ = AttackerInfoValues{};
    playerEntries_.clear();
    enemyEntries_.clear();
    playerLine_.meleeFlags.clear();
    enemyLine_.meleeFlags.clear();
    playerFighter_ = false;
    enemyFighter_ = false;
    playerSwitch_ = -1;
    enemySwitch_ = -1;
    queueInput_ = false;
    hintShown_ = false;
    hintAlpha_ = 255;
    state_ = kGwsIdle;
}

void GangWar::ClearForNewGame()
{
    // Open(false) would not do here: it returns early for a closed war and would leave citizens
    // that scripts had already queued for the next one.
    open_ = false;
    pagesShown_ = false;
    Reset();
    playerLeader_.Set(nullptr);
    enemyLeader_.Set(nullptr);
    outcome_.reset();
    result_ = kWarGoingOn;
}

// ---- Filling the sides ----

void GangWar::SetLeader(bool side, Citizen* citizen)
{
    (side ? playerLeader_ : enemyLeader_).Set(citizen);
}

Citizen* GangWar::Leader(bool side) const
{
    return (side ? playerLeader_ : enemyLeader_).Get();
}

// Entries and melee flags grow together, so a flag's index is its entry's index; code that
// reorders one must reorder the other. The queue rows have an order of their own.
void GangWar::AddToQueue(bool side, Citizen* citizen)
{
    if (!citizen)
        return;
    Entries(side).emplace_back(citizen);
    AddQueueRow(side, citizen);
    BattleSide& line = Line(side);
    const GameItem* arm = citizen->arm.Get();
    line.meleeFlags.push_back(arm ? 0 : 1);
    // The last armed gangster added decides the range for now; ShowAttackerInfo sets it again when
    // a fighter is brought in.
    if (arm)
        line.range = gangwar::TruncToInt(arm->itemPower2);
}

void GangWar::AddQueueRow(bool side, Citizen* citizen)
{
    GangQueueRow row;
    row.citizen.Set(citizen);
    // The row holds a copy of the health at this moment. Later changes to a waiting gangster must
    // be written to the row as well, as Explosion does.
    row.health = citizen->hitPoint;
    (side ? playerQueue_ : enemyQueue_).push_back(row);
}

// Rows are matched by identifier and only the first match goes, so a citizen queued twice keeps
// its second row. A citizen without a row changes nothing.
void GangWar::RemoveQueueRow(bool side, const Citizen* citizen)
{
    std::vector<GangQueueRow>& rows = side ? playerQueue_ : enemyQueue_;
    const std::int32_t id = PersistState::IdOf(citizen);
    auto it = std::find_if(rows.begin(), rows.end(),
                           [id](const GangQueueRow& row) { return row.citizen.Id() == id; });
    if (it != rows.end())
        rows.erase(it);
}

// The index counts queue rows, not entries. The two orders drift apart as fighters come and go, so
// it must not be used with Entries.
Citizen* GangWar::GetFromQueue(bool side, std::int32_t row) const
{
    const std::vector<GangQueueRow>& rows = Queue(side);
    if (row < 0 || row >= static_cast<std::int32_t>(rows.size()))
        return nullptr;
    return rows[row].citizen.Get();
}

// The fighter is entry 0, but only while the side's flag is set; during a switch there is none
// between the old one leaving and the new one arriving. The pointer goes into the entry vector, so
// adding an entry can invalidate it.
GangWarEntry* GangWar::Fighter(bool side)
{
    std::vector<GangWarEntry>& entries = Entries(side);
    return (side ? playerFighter_ : enemyFighter_) && !entries.empty() ? &entries.front() : nullptr;
}

const GangWarEntry* GangWar::Fighter(bool side) const
{
    return const_cast<GangWar*>(this)->Fighter(side);
}

// ---- The state register ----

std::optional<std::int32_t> GangWar::StateFromName(std::u16string_view name)
{
    for (std::size_t i = 0; i < kStateNames.size(); ++i)
        if (name == kStateNames[i])
            return static_cast<std::int32_t>(i);
    return std::nullopt;
}

bool GangWar::SetStateByName(std::u16string_view name)
{
    // Only the register changes. The switch index, target cell and health target that some states
    // work with keep their earlier values.
    const std::optional<std::int32_t> state = StateFromName(name);
    if (state)
        state_ = *state;
    return state.has_value();
}

// ---- The frame ----

void GangWar::Tick()
{
    // Input is granted for one frame at a time: only a tick that finds kGwsInput raises this
    // again.
    inputOpen_ = false;
    if (!outcome_) {
        switch (state_) {
        case kGwsStartUp:
            state_ = kGwsUser;
            pagesShown_ = true;
            // This replaces the kGwsUser set above with kGwsSwitchingGang, where the war waits
            // until a queue row is chosen.
            BeginPlayerSwitch();
            break;
        case kGwsEnd:
            // The changes must be applied before closing, because Open(false) empties both sides
            // and Apply is handed this war.
            ApplyOutcome();
            Open(false);
            break;
        case kGwsShowGangQueue:
            playerQueueY_ -= kQueueStep;
            enemyQueueY_ -= kQueueStep;
            // The queues start at 768 and rise 30 a frame: after 12 frames they are at 408, and
            // the 13th would put them at 378, so both are set to exactly 405.
            if (enemyQueueY_ <= kQueueTargetY) {
                playerQueueY_ = kQueueTargetY;
                enemyQueueY_ = kQueueTargetY;
                state_ = kGwsStartUp;
            }
            break;
        case kGwsProcessAi:
            // The state is set before the opponent plays, so a move it starts can replace it. If
            // it starts none, the turn goes back to the player.
            state_ = kGwsUser;
            EnemyTurn();
            break;
        case kGwsUser:
            state_ = kGwsInput;
            break;
        case kGwsSwitchPlayer:
            TickSwitch(kPlayerSide);
            break;
        case kGwsSwitchEnemy:
            TickSwitch(kEnemySide);
            break;
        case kGwsMovePlayer:
            TickWalk(kPlayerSide);
            break;
        case kGwsMoveEnemy:
            TickWalk(kEnemySide);
            break;
        case kGwsPlayerHealth:
            TickHealth(kPlayerSide);
            break;
        case kGwsEnemyHealth:
            TickHealth(kEnemySide);
            break;
        case kGwsInput:
            inputOpen_ = true;
            break;
        case kGwsWaitPlayerAttack:
            // Tick does not advance animations itself. This wait relies on AdvanceAnimations or
            // CompleteAnimations being called between ticks.
            if (playerLine_.animation.Stopped()) {
                state_ = kGwsEnemyHealth;
                playerLine_.animation.Loop(kStripIdle);
            }
            break;
        case kGwsWaitEnemyAttack:
            if (enemyLine_.animation.Stopped()) {
                state_ = kGwsPlayerHealth;
                enemyLine_.animation.Loop(kStripIdle);
            }
            break;
        default: // kGwsShowAttacker, kGwsSwitchingGang, kGwsIdle and unknown numbers wait
            break;
        }
    }
    // The fade also runs while an outcome is pending. From 255 in steps of 15 it takes 17 frames
    // to reach 0, and hiding the hint puts it back to 255 at once.
    hintAlpha_ = hintShown_ ? std::max(0, hintAlpha_ - kHintFadeStep) : 255;
}

// Works in two phases spread over many frames: while the side has a fighter its portrait slides
// out, and once the flag is down entry index slides in. The player's portrait goes from 50 to 450
// and back at 20 a frame, so a full exchange takes 40 frames and a first entry 20.
void GangWar::TickSwitch(bool side)
{
    GangWarPortrait& portrait = side ? playerPortrait_ : enemyPortrait_;
    bool& hasFighter = side ? playerFighter_ : enemyFighter_;
    std::int32_t& index = side ? playerSwitch_ : enemySwitch_;
    std::vector<GangWarEntry>& entries = Entries(side);
    // The player's portrait leaves to the right and comes in from the right; the enemy's mirrors it.
    const std::int32_t out = side ? kPortraitStep : -kPortraitStep;
    if (side)
        hintShown_ = false;

    // The flag can outlive the entries; without this check the code below would call front() on an
    // empty vector.
    if (hasFighter && entries.empty())
        hasFighter = false;
    if (hasFighter) {
        const std::int32_t next = portrait.x + out;
        if (side ? next >= portrait.hiddenX : next <= portrait.hiddenX) {
            portrait.x = portrait.hiddenX;
            // The old fighter returns to the end of the queue with its present health, and only
            // once its portrait is out of sight.
            if (Citizen* old = entries.front().GetCitizen())
                AddQueueRow(side, old);
            hasFighter = false;
            portrait.citizen.Set(nullptr);
        } else {
            portrait.x = next;
        }
        return;
    }
    // With no valid entry to bring in, the state stays as it is and the portrait does not move.
    if (index < 0 || index >= static_cast<std::int32_t>(entries.size()))
        return;

    GangWarEntry& incoming = entries[index];
    // Marked from the first frame of the slide in, and only for the player's side; setting it
    // again each frame changes nothing.
    if (side)
        incoming.fought = true;
    portrait.citizen.Set(incoming.GetCitizen());
    const std::int32_t next = portrait.x - out;
    if (side ? next > portrait.restingX : next < portrait.restingX) {
        portrait.x = next;
        return;
    }
    portrait.x = portrait.restingX;
    // A script may bring the current fighter in again: it went back to the queue on its way out,
    // and a fighter never waits in its own queue.
    RemoveQueueRow(side, incoming.GetCitizen());
    // This has to run before SwapToFront, while the newcomer is still at index; afterwards it is
    // entry 0.
    ShowAttackerInfo(side, index);
    (side ? playerInfo_ : enemyInfo_).shown = true;
    std::vector<std::int32_t>& flags = Line(side).meleeFlags;
    // The flags are swapped like the entries, so that flag 0 still describes the fighter.
    // DecreaseHealth picks the attack animation from it and UseShot changes it.
    if (!flags.empty() && index < static_cast<std::int32_t>(flags.size()))
        std::swap(flags[0], flags[index]);
    SwapToFront(side, index);
    hasFighter = true;
    index = -1;
    if (side) {
        RefreshActionPanel();
        // A completed switch costs the side its turn: after the player's the opponent plays, after
        // the enemy's the player does.
        state_ = kGwsProcessAi;
    } else {
        state_ = kGwsUser;
    }
}

void GangWar::TickWalk(bool side)
{
    // The cell keeps its old value until arrival, so Distance() does not change during the walk.
    // One cell is 46 pixels, or 23 frames at 2 pixels each.
    BattleSide& line = Line(side);
    const std::int32_t targetPixel = PixelOf(targetCell_);
    bool arrived;
    if (line.cell > targetCell_) {
        line.pixel -= kWalkStep;
        arrived = line.pixel <= targetPixel;
    } else {
        // A walk to the cell already occupied also comes here and ends in the same frame, because
        // the first step passes the target pixel.
        line.pixel += kWalkStep;
        arrived = line.pixel >= targetPixel;
    }
    if (!arrived)
        return;
    line.cell = targetCell_;
    // Sets the exact pixel, since the last step may have gone past it.
    line.pixel = targetPixel;
    state_ = side ? kGwsProcessAi : kGwsUser;
}

void GangWar::TickHealth(bool side)
{
    // The side whose health counts was the one attacked, so it moves next: the player after an
    // enemy attack, the opponent after the player's.
    const std::int32_t after = side ? kGwsUser : kGwsProcessAi;
    GangWarEntry* fighter = Fighter(side);
    Citizen* citizen = fighter ? fighter->GetCitizen() : nullptr;
    // Without a fighter there is nothing to count, and the turn moves on instead of stalling here.
    if (!citizen) {
        state_ = after;
        return;
    }
    // Health moves one point a frame in either direction: from 60 to a target of 45 takes 15
    // frames. After a miss the target equals the health and the count ends on its first frame.
    if (citizen->hitPoint < healthTarget_)
        ++citizen->hitPoint;
    else if (citizen->hitPoint > healthTarget_)
        --citizen->hitPoint;
    (side ? playerInfo_ : enemyInfo_).health = ShownHealth(citizen->hitPoint);
    if (citizen->hitPoint == healthTarget_) {
        // The next state must be set before CheckWounded, which may replace it with a gangster
        // choice or the end of the war.
        state_ = after;
        CheckWounded(side);
    }
}

void GangWar::AdvanceAnimations(std::int32_t frames)
{
    if (frames <= 0)
        return;
    // Looping animations never run out, so only those played once are counted down, and not below
    // zero.
    for (BattleSide* line : {&playerLine_, &enemyLine_})
        if (!line->animation.looping)
            line->animation.framesLeft = std::max(0, line->animation.framesLeft - frames);
}

void GangWar::CompleteAnimations()
{
    for (BattleSide* line : {&playerLine_, &enemyLine_})
        if (!line->animation.looping)
            line->animation.framesLeft = 0;
}

bool GangWar::Step(GangWarPolicy* policy)
{
    if (!open_)
        return false;
    AdvanceAnimations(1);
    Tick();
    // The war is tested again because the tick may have closed it or produced an outcome, and the
    // policy must not act on either.
    if (policy && open_ && !outcome_) {
        // Both conditions are needed: the tick that first enters kGwsInput leaves inputOpen_
        // false, so the policy answers one frame later, as pages would.
        if (state_ == kGwsInput && inputOpen_)
            policy->PlayTurn(*this);
        else if (state_ == kGwsSwitchingGang && queueInput_)
            policy->PickGangster(*this);
    }
    return open_;
}

std::int32_t GangWar::RunToEnd(GangWarPolicy& policy, std::int64_t maxFrames)
{
    // The frame limit stops a war in which neither side ever gets beaten. An acknowledged outcome
    // sets kGwsEnd, and the Step right after it closes the war within the same frame.
    for (std::int64_t frame = 0; open_ && frame < maxFrames; ++frame) {
        if (outcome_)
            AcknowledgeOutcome();
        Step(&policy);
    }
    return open_ ? kWarGoingOn : result_;
}

// ---- Moves and attacks ----

void GangWar::BeginPlayerSwitch()
{
    // The queue stays clickable until ClickQueueRow accepts a row; the hint goes away once
    // TickSwitch starts to run for the player.
    queueInput_ = true;
    state_ = kGwsSwitchingGang;
    hintShown_ = true;
}

void GangWar::SwitchEnemyTo(std::int32_t i)
{
    SwitchTo(kEnemySide, i);
}

void GangWar::SwitchPlayerTo(std::int32_t i)
{
    if (SwitchTo(kPlayerSide, i))
        RefreshActionPanel();
}

// Starts bringing entry i of a side in as its fighter; false for an index outside the entries.
bool GangWar::SwitchTo(bool side, std::int32_t i)
{
    std::vector<GangWarEntry>& entries = Entries(side);
    if (i < 0 || i >= static_cast<std::int32_t>(entries.size()))
        return false;
    (side ? playerInfo_ : enemyInfo_).shown = false;
    (side ? playerSwitch_ : enemySwitch_) = i;
    state_ = side ? kGwsSwitchPlayer : kGwsSwitchEnemy;
    // Without a fighter TickSwitch goes straight to sliding in, so the portrait has to start from
    // its hidden place. A present fighter's portrait is left where it is, to slide out first.
    if (!(side ? playerFighter_ : enemyFighter_)) {
        GangWarPortrait& portrait = side ? playerPortrait_ : enemyPortrait_;
        portrait.citizen.Set(nullptr);
        portrait.x = portrait.hiddenX;
    }
    RemoveQueueRow(side, entries[i].GetCitizen());
    return true;
}

void GangWar::MoveAttacker(bool side, std::int32_t cell, bool now)
{
    BattleSide& line = Line(side);
    // An immediate placement leaves the state alone and so costs no turn, while a walk ends in
    // TickWalk, which passes the turn on.
    if (now) {
        line.cell = cell;
        line.pixel = PixelOf(cell);
    } else {
        targetCell_ = cell;
        state_ = side ? kGwsMovePlayer : kGwsMoveEnemy;
    }
    line.animation.PlayOnce(kStripWalk);
}

void GangWar::DecreaseHealth(bool side, std::int32_t hit)
{
    GangWarEntry* defender = Fighter(side);
    const Citizen* citizen = defender ? defender->GetCitizen() : nullptr;
    if (!citizen)
        return;
    // The citizen's health is not touched here. Only the target is set; after the attack animation
    // TickHealth counts down to it. With health 60 and damage 15 the target is 45, and a larger
    // loss stops at 0.
    const std::int32_t damage = defender->ReduceDamage(hit, PlayerSkill());
    healthTarget_ = gangwar::Saturate(std::max<std::int64_t>(std::int64_t{citizen->hitPoint} - damage, 0));

    if (damage >= 1)
        PrintLog(platform::FormatWide(
            side ? "Enemy attacks you and make %d damage" : "You attack enemy and make %d damage", damage));
    else
        PrintLog(side ? u"Enemy miss you" : u"You miss the enemy");

    // The side given is the one being hit, so the animation belongs to the other line. A side
    // without melee flags plays the gun attack.
    BattleSide& attacker = Line(!side);
    const bool melee = !attacker.meleeFlags.empty() && attacker.meleeFlags.front() != 0;
    attacker.animation.PlayOnce(melee ? kStripMeleeAttack : kStripGunAttack);
    state_ = side ? kGwsWaitEnemyAttack : kGwsWaitPlayerAttack;
}

void GangWar::Explosion(bool side, std::int32_t hit)
{
    DecreaseHealth(side, hit);
    std::vector<GangWarEntry>& entries = Entries(side);
    std::vector<GangQueueRow>& rows = side ? playerQueue_ : enemyQueue_;
    // Starts at 1 because entry 0 is the fighter, dealt with above. The others lose the full hit
    // at once, without ReduceDamage or a countdown: a hit of 30 takes a gangster from 20 to 0.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        Citizen* citizen = entries[i].GetCitizen();
        if (!citizen)
            continue;
        citizen->hitPoint =
            gangwar::Saturate(std::max<std::int64_t>(std::int64_t{citizen->hitPoint} - hit, 0));
        // Switches reorder the queue rows against the entries: the row is found by its gangster.
        const std::int32_t id = entries[i].CitizenId();
        auto row = std::find_if(rows.begin(), rows.end(),
                                [id](const GangQueueRow& r) { return r.citizen.Id() == id; });
        if (row != rows.end())
            row->health = citizen->hitPoint;
    }
    PrintLog(platform::FormatWide("Explosion makes %d damage to all the gangsters", hit));
}

// The fighter is counted along with those waiting, which is why callers compare with different
// limits.
std::int32_t GangWar::HealthyCount(bool side) const
{
    const std::vector<GangWarEntry>& entries = Entries(side);
    return static_cast<std::int32_t>(
        std::count_if(entries.begin(), entries.end(), [](const GangWarEntry& entry) {
            const Citizen* citizen = entry.GetCitizen();
            return citizen && citizen->hitPoint >= kWoundedHealth;
        }));
}

void GangWar::CheckWounded(bool side)
{
    const GangWarEntry* fighter = Fighter(side);
    const Citizen* citizen = fighter ? fighter->GetCitizen() : nullptr;
    if (!citizen || citizen->hitPoint >= kWoundedHealth)
        return;
    if (side) {
        PrintLog(u"Your attacker is wounded. Select another gangster");
        // The fighter is already known to be wounded, so even a count of 1 means that somebody in
        // the queue can take over.
        if (HealthyCount(kPlayerSide) > 0)
            BeginPlayerSwitch();
        else
            ShowOutcome(u"Enemy", kWarEnemyWins);
    } else {
        PrintLog(u"Enemy attacker is wounded. Another gangster is sent");
        if (HealthyCount(kEnemySide) > 0)
            opponent_.SetAction(kAiSwitch);
        else
            ShowOutcome(u"You", kWarPlayerWins);
    }
}

bool GangWar::UseShot(bool side)
{
    GangWarEntry* fighter = Fighter(side);
    Citizen* citizen = fighter ? fighter->GetCitizen() : nullptr;
    if (!citizen || !citizen->arm)
        return false;
    // With 2 shots the first attack leaves 1 and the arm stays; the second leaves 0 and the arm is
    // taken away.
    fighter->shots -= 1;
    if (fighter->shots > 0)
        return false;
    fighter->shots = 0;
    citizen->arm.Set(nullptr);
    std::vector<std::int32_t>& flags = Line(side).meleeFlags;
    // From now on the fighter's attacks play the melee animation.
    if (!flags.empty())
        flags.front() = 1;
    return true;
}

void GangWar::ShowOutcome(std::u16string_view who, std::int32_t result)
{
    result_ = result;
    state_ = kGwsIdle;
    GangWarOutcome outcome;
    outcome.result = result;
    switch (result) {
    case kWarPlayerWins:
        outcome.message = std::u16string(who) + u" win the GangWar!";
        break;
    case kWarEnemyWins:
        outcome.message = std::u16string(who) + u" wins the GangWar. You lose!";
        break;
    case kWarPlayerFled:
        outcome.message = std::u16string(who) + u" has successfully run away from the GangWar.";
        break;
    case kWarEnemyFled:
        outcome.message = std::u16string(who) + u" has run away for his pathetic life!";
        break;
    case kWarPolice:
        outcome.message = u"Police arrives at the scene. Everybody runs away";
        break;
    default: // a script's own result: its text alone
        outcome.message = std::u16string(who);
        break;
    }
    outcome_ = std::move(outcome);
}

void GangWar::AcknowledgeOutcome()
{
    if (!outcome_)
        return;
    outcome_.reset();
    // The outcome can outlast the war, since closing does not clear it; a war already closed must
    // not be sent to kGwsEnd.
    if (open_)
        state_ = kGwsEnd;
}

// ---- The player's input ----

void GangWar::PlayerAttack()
{
    GangWarEntry* fighter = Fighter(kPlayerSide);
    if (!fighter || !fighter->GetCitizen())
        return;
    const float skill = PlayerSkill();
    const std::int32_t hit = fighter->RollHit(skill);
    // An attack out of range costs neither a shot nor the turn. At the start the distance is 16 -
    // 6 - 6 = 4, so a range of 2 needs two more steps between the sides.
    if (playerLine_.range < Distance()) {
        PrintLog(u"Out of range to attack the enemy. Move the attacker");
        return;
    }
    if (fighter->GetWeaponClass() == kWeaponRpg)
        Explosion(kEnemySide, hit);
    else
        DecreaseHealth(kEnemySide, hit);
    // The shot is used up after the attack has begun, so the last one still plays the gun
    // animation. The panel is refreshed next, which also updates the range if the arm is gone.
    UseShot(kPlayerSide);
    ShowAttackerInfo(kPlayerSide, 0);
}

bool GangWar::MoveInRow(std::int32_t step)
{
    const std::int64_t target = std::int64_t{playerLine_.cell} + step;
    // The gap is what would remain after the step. With the enemy at cell 6 the player may step to
    // 9, leaving 1, but not to 10. Backwards, cell -1 is the last one allowed.
    const std::int64_t gap = std::int64_t{kLineLength} - enemyLine_.cell - target;
    if (gap < 1 || target < -1)
        return false;
    targetCell_ = static_cast<std::int32_t>(target);
    state_ = kGwsMovePlayer;
    playerLine_.animation.PlayOnce(kStripWalk);
    return true;
}

bool GangWar::ClickQueueRow(std::int32_t row)
{
    if (!queueInput_)
        return false;
    const Citizen* citizen = GetFromQueue(kPlayerSide, row);
    if (!citizen || citizen->hitPoint < kWoundedHealth)
        return false;
    // The row number has to be turned into an entry index through the citizen's identifier,
    // because the two lists are ordered differently.
    const std::int32_t id = PersistState::IdOf(citizen);
    auto it = std::find_if(playerEntries_.begin(), playerEntries_.end(),
                           [id](const GangWarEntry& entry) { return entry.CitizenId() == id; });
    // A row whose gangster has no entry would leave the player without a pick: the queue stays open.
    if (it == playerEntries_.end())
        return false;
    SwitchPlayerTo(static_cast<std::int32_t>(it - playerEntries_.begin()));
    queueInput_ = false;
    return true;
}

bool GangWar::ActionByName(std::u16string_view name)
{
    for (std::size_t i = 0; i < kActionNames.size(); ++i)
        if (world::EqualsNoCase(name, kActionNames[i]))
            return DoPlayerAction(static_cast<std::int32_t>(i));
    return false;
}

bool GangWar::DoPlayerAction(std::int32_t index)
{
    switch (index) {
    case kActSkipTurn:
        // Accepted without any change here; ChooseAction is what hands over the turn.
        return true;
    case kActSwitchGang:
        // One healthy gangster may be the fighter itself, so a switch needs at least two.
        if (HealthyCount(kPlayerSide) > 1) {
            BeginPlayerSwitch();
            return true;
        }
        PrintLog(u"You cannot switch. All your attackers are wounded");
        return false;
    case kActFlee:
        // Cells 0 and -1 both count as far enough back to flee.
        if (playerLine_.cell < 1) {
            ShowOutcome(u"You", kWarPlayerFled);
            return true;
        }
        PrintLog(u"Cannot flee. All gangsters must be at Safe Point");
        return false;
    case kActRunAway:
    case kActSurrender:
    default:
        return false;
    }
}

bool GangWar::ChooseAction(std::u16string_view name)
{
    const bool accepted = ActionByName(name);
    // The state is tested after the action: a switch or a flight has already changed it, so only
    // an action that left kGwsInput in place, such as skipping, passes the turn here.
    if (accepted && state_ == kGwsInput)
        state_ = kGwsProcessAi;
    return accepted;
}

// ---- The computer opponent and the end of a war ----

std::int32_t GangWar::GetSidePower(bool side) const
{
    return GangWarOpponent::SidePower(*this, side);
}

std::int32_t GangWar::PickEnemyAttacker() const
{
    return GangWarOpponent::PickAttacker(*this);
}

void GangWar::EnemyTurn()
{
    opponent_.PlayTurn(*this);
}

void GangWar::ApplyOutcome()
{
    if (outcomeApplied_)
        return;
    // The flag is raised before the world is asked for. If that throws, the next tick skips the
    // changes and closes the war.
    outcomeApplied_ = true;
    GangWarAftermath::Apply(*this, RequireWorld());
}

// ---- Panels ----

void GangWar::ShowAttackerInfo(bool side, std::int32_t i)
{
    const std::vector<GangWarEntry>& entries = Entries(side);
    if (i < 0 || i >= static_cast<std::int32_t>(entries.size()))
        return;
    const GangWarEntry& entry = entries[i];
    AttackerInfoValues& info = side ? playerInfo_ : enemyInfo_;
    Citizen* citizen = entry.GetCitizen();
    info.citizen.Set(citizen);
    GameItem* weapon = nullptr;
    if (citizen)
        weapon = citizen->arm ? citizen->arm.Get() : citizen->weapon.Get();
    info.weapon.Set(weapon);
    info.range = weapon ? gangwar::TruncToInt(weapon->itemPower2) : kDefaultRange;
    // This is more than display: PlayerAttack compares this range with the distance, so the panel
    // must be refreshed whenever the fighter or its arm changes.
    Line(side).range = info.range;
    info.health = citizen ? ShownHealth(citizen->hitPoint) : 0;
    info.damage = std::max(0, entry.GetAttackPower(PlayerSkill()));
    info.shots = std::max(0, entry.shots);
}

// Only the entries are swapped. The melee flags have to be swapped by the caller, as TickSwitch
// does; index 0 or one outside the entries changes nothing.
void GangWar::SwapToFront(bool side, std::int32_t i)
{
    std::vector<GangWarEntry>& entries = Entries(side);
    if (i > 0 && i < static_cast<std::int32_t>(entries.size()))
        std::swap(entries[0], entries[i]);
}

void GangWar::PrintLog(std::u16string_view text)
{
    // The oldest line makes room before the new one is added, so the log never grows beyond its
    // limit.
    if (static_cast<std::int32_t>(log_.size()) >= kMaxLogLines)
        log_.pop_front();
    log_.emplace_back(text);
    core::Trace("gangwar log", text);
}
