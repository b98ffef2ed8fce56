// Turns a scenario's JSON source into the "ACTF" and "CITY" record files the game loads.
#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// A source error, with the JSON path of the value at fault ("act.citizenTypes[2].Script").
class ScenarioError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses a scenario source. Values nested deeper than any scenario needs are refused before they
// can exhaust the stack; a syntax error is reported with its place.
nlohmann::json ParseScenarioSource(std::istream& in);

// Writes the two record files of one scenario. Screen texts may be given as numbers (entries of
// the language file) or as texts; each distinct text gets a number from firstTextId on, and
// LanguageSource() gives those entries in the language file's format.
class ScenarioWriter
{
public:
    explicit ScenarioWriter(int firstTextId) : nextTextId_(firstTextId) {}

    void WriteAct(const nlohmann::json& act, const std::filesystem::path& path);
    void WriteCity(const nlohmann::json& city, const std::filesystem::path& path);

    std::string LanguageSource() const;

private:
    int TextId(const nlohmann::json& value, const std::string& where);

    int nextTextId_;
    std::map<std::string, int> textIds_;
};
