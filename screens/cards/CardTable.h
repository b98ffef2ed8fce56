// The controls of the blackjack page: the table that draws the hands, chips and money, the
// dealer's typed-out sentence, and the dealer video.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Timer.h"
#include "framework/ui/Control.h"
#include "framework/ui/Label.h"
#include "screens/cards/Blackjack.h"

class VideoTexture;

// The table control ("CardGame"): owns the rules' state and draws it at fixed screen positions.
class CardGame : public Control
{
public:
    static constexpr std::uint32_t kRefreshMs = 20;

    CardGame();
    ~CardGame() override;

    // Loads the card back and the three bet chips at once and registers the 52 faces without
    // loading them (each is read at its first draw). The face records are made only once.
    void LoadPictures();
    // Unloads the faces; their records stay and reload on the next draw.
    void FreePictures();

    // The arguments are not used: the table draws at fixed screen positions.
    void Draw(int panelX, int panelY, int fade) override;
    // Every refresh interval, moves the money counter a step toward the money.
    void Update() override;
    void OnMouseDown(int button, int x, int y) override {}

    CardGameModel& Model() { return model_; }
    const CardGameModel& Model() const { return model_; }

    // The dealer's total as shown: the full total once the round is over, else "n/??" with the
    // first card's value.
    std::u16string DealerTotalText() const;

private:
    void DrawHand(const CardHand& hand) const;
    static void DrawChips(const ChipStack& stack, int x, int y);

    CardGameModel model_;
    Timer refresh_;
    bool facesRegistered_ = false;
};

// A label that types its text out, two characters a frame, with a cursor character after them.
class DealerChat : public Label
{
public:
    using Label::Label;

    void SetText(std::u16string_view text) override;
    void Update() override;
    void Draw(int panelX, int panelY, int fade) override;
    void SetCursorChar(char16_t c) { cursorChar_ = c; }

    // The text as typed so far, the cursor included.
    const std::u16string& Shown() const { return shown_; }
    bool IsTypedOut() const { return typed_ >= full_.size(); }

private:
    std::u16string full_;
    std::u16string shown_;
    std::size_t typed_ = 0;
    char16_t cursorChar_ = u'_';
};

// A picture that plays a video, rewound at its end when looping. A video that cannot be played
// leaves the control empty.
class DealerVideo : public Picture
{
public:
    DealerVideo(std::u16string_view name, bool loop, bool videoOnly);
    ~DealerVideo() override;

    // Loads and plays the file; false (and nothing shown) when it cannot be played.
    bool Open(std::u16string_view file);
    void Seek(double seconds);
    void Stop();
    void Draw(int panelX, int panelY, int fade) override;
    // Rewinds a looping video that reached its end.
    void Update() override;
    void Show(bool show) override;

    bool IsPlaying() const;
    VideoTexture& Texture() { return *video_; }

private:
    std::unique_ptr<VideoTexture> video_;
    bool loop_;
};
