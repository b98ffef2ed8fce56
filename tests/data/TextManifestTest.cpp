// Every text the program asks the language file for has a value in the sample language, and no
// number is given twice (the second would never be read). The numbers come from the code itself
// where it names them (literal numbers and named constants handed to the text look-ups), and from
// the tables below where the code reaches them through a table or a sum.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/StringTable.h"
#include "framework/app/Korv.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "screens/game/GameToolbar.h"

namespace {

const std::filesystem::path kSource = KORV_TEST_SOURCE_DIR;
const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A look-up whose number is a sum ("kTipFirstText + i"): how many texts follow its first number.
const std::map<std::string, int> kExtents = {
    {"kTipFirstText", GameToolbar::kTipCount}, // the toolbar's description labels
    {"kIntroFirstText", 1},                    // the intro's pictures: checked by name below
    {"241", 17},                               // the skills' "Ability" texts, 241 + 2k
    {"242", 17},                               // the skills' "Skill" texts, 242 + 2k
    {"272", 3},                                // the player page's three section captions
    {"130", 4},                                // the citizen page's four mood faces
    {"kFirstKindText", 5},                     // the contact list's five reply kinds
};

// Every number handed to a text look-up in the program's sources: Text(N), Get(N), and named
// constants, with the extent of a sum.
std::set<int> NumbersInTheCode(std::vector<std::string>& unknownSums)
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"framework", "screens", "world"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder))
            if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
                files.push_back(entry.path());
    const std::regex constant(R"((?:static\s+)?constexpr\s+int\s+(k\w+)\s*=\s*(\d+)\s*;)");
    const std::regex lookUp(R"(\b(?:Text|Get)\(\s*(\d+|k\w+)\s*(\+|\)))");
    std::map<std::string, int> constants;
    std::vector<std::string> texts;
    for (const auto& file : files) {
        texts.push_back(ReadFile(file));
        const std::string& text = texts.back();
        for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m)
            constants.emplace((*m)[1], std::stoi((*m)[2]));
    }
    std::set<int> numbers;
    for (const std::string& text : texts) {
        // Only files that read the language file.
        if (text.find("StringTable") == std::string::npos && text.find("frontend::Text") == std::string::npos)
            continue;
        for (std::sregex_iterator m(text.begin(), text.end(), lookUp), end; m != end; ++m) {
            const std::string token = (*m)[1];
            int first = 0;
            if (std::isdigit(static_cast<unsigned char>(token[0])))
                first = std::stoi(token);
            else if (auto known = constants.find(token); known != constants.end())
                first = known->second;
            else
                continue; // a constant of another kind
            int extent = 1;
            if ((*m)[2] == "+") {
                auto sum = kExtents.find(token);
                if (sum == kExtents.end()) {
                    unknownSums.push_back(token);
                    continue;
                }
                extent = sum->second;
            }
            for (int i = 0; i < extent; ++i)
                numbers.insert(first + i);
        }
    }
    return numbers;
}

// Texts the pages reach through tables of their own.
std::set<int> NumbersInTables()
{
    std::set<int> numbers = {1, 162, 163, 164, 165, 213, 214, 215, 216, 217, 218, 220};
    const auto range = [&numbers](int first, int last) {
        for (int i = first; i <= last; ++i)
            numbers.insert(i);
    };
    range(13, 24); // the rules page
    // The transaction table, the citizen page's values and moods, the talk screen, the
    // directories, the contact list and the inventory.
    range(65, 99);
    range(101, 103);
    range(105, 115);
    range(116, 128);
    range(130, 136); // the citizen page's moods, age and gender
    range(138, 148); // the citizen page's values
    range(36, 57);   // the options page's rows and the load and save pages' questions
    range(166, 208); // the tutorial's index, the player page's captions and tooltips
    range(259, 261); // the options page's questions
    range(275, 281); // the front end's page captions
    range(310, 317); // the main page's buttons
    for (int t : GameToolbar::kCategoryTexts) {
        numbers.insert(t); // a category button's tooltip: name, then description
        numbers.insert(t + 1);
    }
    return numbers;
}

class TextManifest : public ::testing::Test
{
protected:
    void SetUp() override { table.Load(kGameData / "eng.lang"); }
    StringTable table;
};

TEST_F(TextManifest, EveryTextTheCodeAsksForHasAValue)
{
    std::vector<std::string> unknownSums;
    std::set<int> numbers = NumbersInTheCode(unknownSums);
    EXPECT_EQ(unknownSums, std::vector<std::string>{})
        << "a text reached by a sum: give its extent in kExtents";
    EXPECT_GT(numbers.size(), 50u) << "the scan of the sources found the look-ups";
    numbers.merge(NumbersInTables());
    for (int id : numbers)
        EXPECT_FALSE(table.Get(id).empty()) << "text " << id << " is empty in data/lang/eng.lang.txt";
}

TEST_F(TextManifest, TheIntroNamesPicturesThatExist)
{
    platform::SetDataRoot(kGameData);
    int pictures = 0;
    for (int id = Korv::kIntroFirstText; !table.Get(id).empty(); ++id, ++pictures)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::u16string_view(table.Get(id)))))
            << platform::Utf16ToUtf8(table.Get(id));
    EXPECT_GT(pictures, 0);
    platform::SetDataRoot(".");
}

TEST(TextManifestSource, NoNumberIsGivenTwice)
{
    std::istringstream lines(ReadFile(kSource / "data" / "lang" / "eng.lang.txt"));
    std::map<int, int> lineOf;
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        const int id = std::stoi(line);
        const auto [it, fresh] = lineOf.emplace(id, n);
        EXPECT_TRUE(fresh) << "text " << id << " on line " << n << " was already given on line "
                           << it->second;
    }
}

} // namespace
