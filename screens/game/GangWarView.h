// The gang war controller: the one gang-war model, the pages that show it (main page with the
// battle line, two information panels, two queues, the action panel and the outcome message), and
// the nested loop the war runs in. Every frame it ticks the model, copies what the model holds onto
// the pages and passes the player's clicks back. A war that cannot be shown (no pages: no
// interface) is fought by the built-in player, so nothing ever waits for a page that cannot appear.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AttackerInfo;
class GangQueue;
class GangWar;
class GangWarMain;
class GWActPanel;
class MsgBox;
struct EventArgs;

class GangWarView
{
public:
    // Animation frames of the fighters last this long.
    static constexpr std::uint32_t kAnimationFrameMs = 30;
    // The war's background fades in over this many frames.
    static constexpr int kBackgroundFadeFrames = 180;
    static constexpr const char16_t* kBackground = u"menu\\GangWarBk.pic";
    // Where the information panels rest.
    static constexpr int kPlayerInfoX = 27, kEnemyInfoX = 522, kInfoY = 66;

    // The nested loop: returns false when it took a quit, true when it ended because the war
    // closed. Empty: the application's message loop.
    using Loop = std::function<bool()>;

    GangWarView();
    ~GangWarView();
    GangWarView(const GangWarView&) = delete;
    GangWarView& operator=(const GangWarView&) = delete;

    // Builds the pages once; needs the interface (the UI manager).
    void CreatePages();
    bool HasPages() const { return pagesBuilt_; }

    GangWar& War() { return *war_; }
    // true opens the war and runs its loop until it closes; the war's result. false closes an open
    // war (a closed one stays as it is).
    int Open(bool open);
    bool IsOpen() const;
    // One frame of the war: the model ticks, the pages follow it, an outcome is shown for its OK,
    // and a war that has just closed ends the nested loop.
    void Tick();
    void SetLoop(Loop loop) { loop_ = std::move(loop); }
    // A new or loaded game: nothing of the previous game's war stays.
    void ClearForNewGame();

    GangWarMain* Main() const { return main_.get(); }
    AttackerInfo* Info(bool playerSide) const { return playerSide ? playerInfo_.get() : enemyInfo_.get(); }
    GangQueue* Queue(bool playerSide) const { return playerSide ? playerQueue_.get() : enemyQueue_.get(); }
    GWActPanel* Actions() const { return actions_.get(); }
    MsgBox* OutcomeBox() const { return outcomeBox_.get(); }
    // The message of the last outcome shown.
    const std::u16string& LastOutcome() const { return lastOutcome_; }

    static void OnAttack(std::u16string_view name, const EventArgs& args);
    static void OnStep(std::u16string_view name, const EventArgs& args);

private:
    // The rows a queue page shows: citizen identifier and health.
    using QueueRows = std::vector<std::pair<std::int32_t, std::int32_t>>;
    struct InfoShown;

    int FightWithoutPages();
    // The player may move: the war waits for the player's turn in this frame.
    bool PlayerTurn() const;
    void ShowPages(bool show);
    void SyncPages();
    void SyncQueue(bool playerSide);
    void SyncInfo(bool playerSide);
    void SyncBar();
    void SyncLog();
    void ShowOutcome();

    std::unique_ptr<GangWar> war_;
    Loop loop_;
    bool running_ = false;
    bool pagesBuilt_ = false;
    bool showingOutcome_ = false;
    int background_ = -1;
    std::uint32_t lastTicks_ = 0;
    std::uint32_t pendingMs_ = 0;
    std::unique_ptr<GWActPanel> actions_;
    std::unique_ptr<GangWarMain> main_;
    std::unique_ptr<AttackerInfo> playerInfo_;
    std::unique_ptr<AttackerInfo> enemyInfo_;
    std::unique_ptr<GangQueue> playerQueue_;
    std::unique_ptr<GangQueue> enemyQueue_;
    std::unique_ptr<MsgBox> outcomeBox_;
    std::u16string lastOutcome_;
    // What the pages show now, so that they change only when the war does.
    QueueRows playerRows_, enemyRows_;
    std::unique_ptr<InfoShown> playerShown_, enemyShown_;
    std::uint32_t playerAnimation_ = 0, enemyAnimation_ = 0;
    std::uint32_t actionVersion_ = 0;
    bool queueInput_ = false;
    // The player's turn has been reported (the trace) since it opened.
    bool turnShown_ = false;
};
