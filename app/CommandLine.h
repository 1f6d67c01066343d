#pragma once
#include <optional>
#include <string>

#include "engine/platform/Application.h"
#include "puzzle/Today.h"

struct CommandLineOptions {
    eng::AppOptions app;
    std::string dataDir;     // empty: the default writable directory
    std::string configFile;  // empty: kaloa.conf next to the binary
    std::string replayFile;  // "-" reads standard input
    std::optional<unsigned> seed;
    std::optional<blx::Date> today;  // the calendar day the score history sees
    bool dumpStore = false;
    bool demo = false;
    bool help = false;
};

// Parses argv; on a bad option returns nullopt and sets `error` to one clear line.
std::optional<CommandLineOptions> parseCommandLine(int argc, char** argv, std::string& error);
const char* commandLineHelp();
