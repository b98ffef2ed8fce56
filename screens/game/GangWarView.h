// The gang war controller: the one gang-war model and the nested loop its pages run in.
#pragma once

#include <functional>
#include <memory>

class GangWar;

// Open(true) returns only when the war is over.
class GangWarView
{
public:
    // The nested loop: returns false when it took a quit, true when it ended because the war
    // closed. Empty: the application's message loop.
    using Loop = std::function<bool()>;

    GangWarView();
    ~GangWarView();
    GangWarView(const GangWarView&) = delete;
    GangWarView& operator=(const GangWarView&) = delete;

    GangWar& War() { return *war_; }
    // true opens the war and runs its loop until it closes; the war's result. false closes it.
    int Open(bool open);
    bool IsOpen() const;
    // One frame of the war; a war that has just closed ends the nested loop.
    void Tick();
    void SetLoop(Loop loop) { loop_ = std::move(loop); }

private:
    std::unique_ptr<GangWar> war_;
    Loop loop_;
    bool running_ = false;
};
