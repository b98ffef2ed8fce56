// The main-menu front end: the manager that slides the menu pages in and out, the base of every
// menu page, the main page with its buttons and credits, the background page and the smoke.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/AppScreens.h"
#include "framework/ui/Control.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/UIFactory.h"
#include "screens/frontend/MenuServices.h"

class CmdButton;
class MainMenuManager;
class GameSettings;

// The base of the eight menu pages: a page with the manager it belongs to.
class MainMenuPage : public UIFactory
{
public:
    explicit MainMenuPage(MainMenuManager& manager);

    MainMenuManager& Manager() const { return *manager_; }

    // The back and cancel buttons of the sub-pages: the sub-page slides out, the main page in.
    static void OnBack(std::u16string_view controlName, const EventArgs& args);

protected:
    // The sub-pages' panel at (70, 70), as large as the screen, with the sub-page background as
    // picture "bk" covering the whole screen and the caption "cap" centred on the screen.
    void CreateSubPagePanel(std::u16string_view name, int captionText);
    // The argument that handlers get back as args.param.
    std::uintptr_t Self() { return reinterpret_cast<std::uintptr_t>(this); }
    // The page's one message box, built at its first use and reused for every question.
    MsgBox& Box();
    // Shows a text of the string table modally, with OK alone or with OK and close; true for OK.
    bool Ask(int text, bool withClose);

    MainMenuManager* manager_;
    Label* caption_ = nullptr;

private:
    std::unique_ptr<MsgBox> box_;
};

// Two rising-smoke emitters of the 2D particle manager, below the bottom of the screen.
class SmokeCtrl : public Control
{
public:
    explicit SmokeCtrl(std::u16string_view name);

    void Start();
    void Stop();
    // The emitters' visibility; the control's own flag stays as it is.
    void Show(bool show) override;
    void Draw(int panelX, int panelY, int fade) override;
    // While this says so, the smoke lies under an opaque picture: it is not drawn, and goes on
    // exactly as if it were.
    void SetHiddenWhen(std::function<bool()> hidden) { hidden_ = std::move(hidden); }

    const std::array<int, 2>& Emitters() const { return emitters_; }

private:
    std::array<int, 2> emitters_{-1, -1};
    std::function<bool()> hidden_;
};

// The smoke control that the main page and the sub-pages start and stop; each page that makes
// one sets it when it builds, so the background page's (built last) is the one used.
SmokeCtrl* CurrentSmoke();
void SetCurrentSmoke(SmokeCtrl* smoke);

// Scrolling credits: lines rising one pixel per frame through the control's rectangle.
class CreditCtrl : public Control
{
public:
    static constexpr int kMaxLines = 255;

    struct Line
    {
        std::u16string text;
        int font = 0;
        std::uint32_t colour = 0xFFFFFFFF;
        int offsetX = 0;
        bool blank = false;
    };

    explicit CreditCtrl(std::u16string_view name);

    // The first character of a line is its style mark: '#' heading, '*' name, '|' blank line.
    void SetLines(const std::u16string_view* lines, int count);
    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void OnMouseDown(int button, int x, int y) override;
    // Back to 25 pixels below the bottom, where the credits start.
    void Restart() { scroll_ = bottom_ + 25; }

    const std::vector<Line>& Lines() const { return lines_; }
    int ScrollPosition() const { return scroll_; }
    int Spacing() const { return spacing_; }

private:
    std::vector<Line> lines_;
    int scroll_ = 0;
    int spacing_ = 20;
    int speed_ = 1;
};

// The built-in credits, as style-marked lines.
const std::vector<std::u16string_view>& CreditLines();

class MainPage : public MainMenuPage
{
public:
    using MainMenuPage::MainMenuPage;

    void Build() override;
    void Show(bool show) override;

    CmdButton* ResumeButton() const { return resume_; }
    CmdButton* SaveButton() const { return save_; }
    CreditCtrl* Credits() const { return credits_; }

    static void OnNewGame(std::u16string_view, const EventArgs& args);
    static void OnResume(std::u16string_view, const EventArgs& args);
    static void OnLoad(std::u16string_view, const EventArgs& args);
    static void OnSave(std::u16string_view, const EventArgs& args);
    static void OnOptions(std::u16string_view, const EventArgs& args);
    static void OnCredits(std::u16string_view, const EventArgs& args);
    static void OnExit(std::u16string_view, const EventArgs& args);

private:
    CmdButton* resume_ = nullptr;
    CmdButton* save_ = nullptr;
    CreditCtrl* credits_ = nullptr;
};

// The page under all the others: no picture of its own, only the smoke.
class MainMenuBk : public MainMenuPage
{
public:
    using MainMenuPage::MainMenuPage;
    void Build() override;
};

class MainMenuManager : public MainMenuFrontEnd
{
public:
    enum PageIndex : int
    {
        kNewGame1 = 0,
        kNewGame2 = 1,
        kNewGame3 = 2,
        kOptions = 3,
        kLoad = 4,
        kSave = 5,
        kMain = 6,
        kBackground = 7,
        kPageCount = 8,
    };
    // Every step of the slide, per frame, whatever the frame time.
    static constexpr int kSlideStep = 50;
    // Where a sub-page stands once it has slid in, and where it starts.
    static constexpr int kSubPageX = 70;
    static constexpr int kSubPageY = 70;
    static constexpr int kSlideInStartX = 1025;

    // The program gives the application's services (screens/ApplicationMenuServices.h); tests a fake.
    explicit MainMenuManager(std::unique_ptr<MenuServices> services);
    ~MainMenuManager() override;

    static MainMenuManager* Instance();

    void Build() override;
    void Show(bool show) override;
    void Update() override;
    void UnloadImages();
    void DeletePages();

    // The slide to sub-page i; a page already entering goes on from where it is.
    void SlideTo(int index);
    // The entering sub-page slides back out and the main page comes back; with startSmoke the main
    // page is raised and the smoke rises again (the sub-pages' back buttons).
    void SlideBack(bool startSmoke = true);

    MainMenuPage* Page(int index) const;
    template <class T> T* PageAs(int index) const { return dynamic_cast<T*>(Page(index)); }
    int Entering() const { return entering_; }
    int Leaving() const { return leaving_; }
    bool IsSliding() const { return sliding_; }
    MenuServices& Services() const { return *services_; }

    // The common pictures that the sub-pages share.
    int SubPageBackground() const { return background_; }
    int TextBoxImage() const { return textBox_; }
    int RightArrow() const { return rightArrow_; }
    int LeftArrow() const { return leftArrow_; }
    int ButtonImage() const { return buttons_[0]; }

    // The main page hidden and shown again, so that it lies on top of a sliding sub-page.
    void RaiseMainPage();
    // Whether the main page hides the background page: both shown, the main page above, at
    // (0, 0), unfaded, with an opaque picture as large as the screen.
    bool MainPageHidesBackground() const;

private:
    // After each frame's slide step: the UI manager's full-screen background is left undrawn while
    // the main page hides it, and given back as soon as anything of it could show.
    void HideCoveredScreenBackground();
    void Slide();

public:
private:
    std::unique_ptr<MenuServices> services_;
    std::array<std::unique_ptr<MainMenuPage>, kPageCount> pages_;
    int entering_ = -1;
    int leaving_ = -1;
    bool sliding_ = false;
    // The UI manager's background, taken away while the main page hides it; -1 while none is.
    int hiddenScreenBackground_ = -1;
    int background_ = -1;
    int textBox_ = -1;
    int rightArrow_ = -1;
    int leftArrow_ = -1;
    std::array<int, 4> buttons_{-1, -1, -1, -1};
};

// Shared helpers of the menu pages.
namespace frontend {

// Loads a picture now (or only registers it); -1 without a graphics engine.
int LoadPicture(std::u16string_view path, bool now = true);
void UnloadPicture(int image);
// A sound of the interface channel; -1 without a sound manager.
int LoadSound(std::u16string_view path);
// Text n of the string table.
const std::u16string& Text(int id);
// The page that registered itself as the handler's argument.
template <class T> T* PageOf(const EventArgs& args)
{
    return reinterpret_cast<T*>(args.param);
}

} // namespace frontend
