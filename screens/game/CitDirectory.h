// CitDirectory: the citizen directory. The player picks a category (a citizen type) and pages
// through its citizens seven at a time; a pick opens a talk, or in select mode adds the citizen to
// the transaction table. Categories and citizens are held by key and identifier.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screens/game/Directory.h"

class Button;
class Label;
class LabelList;

class CitDirectory : public Directory
{
public:
    static constexpr int kPageSize = 7;
    static constexpr const char16_t* kPrevPicture = u"menu\\LeftArrow.pic";
    static constexpr const char16_t* kNextPicture = u"menu\\RightArrow.pic";

    void Build() override;
    // Showing refreshes the page; hiding forgets the category.
    void Show(bool show) override;
    void SetSelectMode(bool on) override;
    // The category list again, and the current category's page.
    void Refresh() override;
    void Clear() override;

    // true: the category list; false: the citizens of the category with the paging buttons.
    void ShowCategories(bool categories);
    // One page of the category of that key (the first type when none matches); an empty key keeps
    // the engine's filter.
    void Fill(std::u16string_view categoryKey);
    // Appends a citizen's row (also the script call "AddDirectory").
    void AddCitizen(std::int32_t citizenId);
    // The script call "SetDirectoryFilter": the category's first page; lock hides the way back.
    void SetFilter(std::u16string_view categoryKey, bool lock);

    static void OnPick(std::u16string_view name, const EventArgs& args);
    static void OnFilter(std::u16string_view name, const EventArgs& args);
    static void OnBackToCategories(std::u16string_view name, const EventArgs& args);
    static void OnNextPage(std::u16string_view name, const EventArgs& args);
    static void OnPrevPage(std::u16string_view name, const EventArgs& args);

    // The picks, as the handlers run them.
    void PickRow(int row);
    void PickCategory(int row);
    void NextPage();
    void PrevPage();

    const std::u16string& CurrentCategory() const { return category_; }
    int PageStart() const { return pageStart_; }
    bool ShowingCategories() const;
    LabelList* Categories() const { return categories_; }
    Label* FilterLabel() const { return filter_; }
    // The citizen identifier of each listed row.
    const std::vector<std::int32_t>& RowCitizens() const { return rows_; }

private:
    LabelList* categories_ = nullptr;
    std::vector<std::u16string> categoryKeys_;
    std::u16string category_; // empty: none
    Button* next_ = nullptr;
    Label* filter_ = nullptr;
    Button* prev_ = nullptr;
    int pageStart_ = 0;
    std::vector<std::int32_t> rows_;
};
