// mkscenario: writes a scenario's record files from its JSON source.
//
//   mkscenario SOURCE.json OUTPUT_BASE LANGUAGE_FRAGMENT [--first-text-id N]
//
// Writes OUTPUT_BASE.act ("ACTF") and OUTPUT_BASE.city ("CITY"), and the language entries of the
// texts given in the source as text (not as numbers) to LANGUAGE_FRAGMENT, for mklang to merge.
// A source error names the JSON path of the value at fault.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/Exception.h"
#include "tools/mkscenario/ScenarioWriter.h"

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--first-text-id") == 0)) {
        std::fprintf(stderr,
                     "usage: mkscenario SOURCE.json OUTPUT_BASE LANGUAGE_FRAGMENT [--first-text-id N]\n");
        return 2;
    }
    const int firstTextId = argc == 6 ? std::atoi(argv[5]) : 20000;
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw ScenarioError("cannot be read");
        const nlohmann::json source = ParseScenarioSource(in);
        for (const auto& [key, value] : source.items()) {
            if (key != "act" && key != "city")
                throw ScenarioError(key + " is not a part of a scenario (act, city)");
        }
        ScenarioWriter writer(firstTextId);
        const std::string base = argv[2];
        writer.WriteAct(source.value("act", nlohmann::json::object()), base + ".act");
        writer.WriteCity(source.value("city", nlohmann::json::object()), base + ".city");
        std::ofstream fragment(argv[3], std::ios::binary);
        fragment << writer.LanguageSource();
        if (!fragment)
            throw ScenarioError(std::string("cannot write ") + argv[3]);
    } catch (const ScenarioError& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.Summary().c_str());
        return 1;
    }
    return 0;
}
