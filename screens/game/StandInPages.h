// The in-game pages whose own screens are not drawn yet: each keeps its panel and the state that
// the page manager, the toolbar and the typed commands read and change, so that the manager's
// rules hold while the real pages are built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"


// A page that shows nothing of its own yet: a panel of a fixed size under the page's name.
class StandInPage : public GameUI
{
public:
    StandInPage(std::u16string_view panelName, int width, int height);
    void Build() override;
    int refreshes = 0;
    void Refresh() override { ++refreshes; }

private:
    std::u16string panelName_;
    int width_, height_;
};

class CitDirectory : public StandInPage
{
public:
    CitDirectory() : StandInPage(u"CitDirectory", 281, 600) {}
    void ShowCategories(bool categories) { showingCategories = categories; }
    void Fill(std::u16string_view categoryKey) { filledKey = categoryKey; }
    bool showingCategories = true;
    std::u16string filledKey;
};

class ContactList : public StandInPage
{
public:
    ContactList() : StandInPage(u"ContactList", 281, 600) {}
};

class Inventory : public StandInPage
{
public:
    Inventory() : StandInPage(u"Inventory", 281, 600) {}
    void Fill() { ++fills; }
    int fills = 0;
};

// The blackjack table as the page manager and the typed commands see it.
class CardGamePage : public StandInPage
{
public:
    CardGamePage() : StandInPage(u"CardGame", 1024, 768) {}
    // Shows the dealer's hidden cards.
    virtual void SetPeek(bool peek) { peeking = peek; }
    bool peeking = false;
};
