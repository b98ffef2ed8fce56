// A benchmark run's own folder for the settings and saves the game writes, so that a run neither
// reads a player's files nor leaves its own behind: made under /tmp, named in KORV_CONFIG_DIR and
// KORV_SAVE_DIR, removed with everything in it when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

class RunFolder
{
public:
    explicit RunFolder(const std::string& name)
    {
        std::string pattern = "/tmp/korv-bench-" + name + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        const std::string where = path_.empty() ? std::string("/tmp") : path_;
        setenv("KORV_CONFIG_DIR", where.c_str(), 1);
        setenv("KORV_SAVE_DIR", where.c_str(), 1);
    }
    ~RunFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

private:
    std::string path_; // empty when no folder could be made
};

} // namespace bench
