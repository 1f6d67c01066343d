#pragma once
// The real game program, headless, run as a child process in a folder of its own.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Runs args (args[0] the program) with `dir` as its working folder and its standard
// error in dir/stderr.txt; the exit status, or -1 when it could not run or was killed.
int runProgram(const std::vector<std::string>& args, const std::filesystem::path& dir);

std::string readAll(const std::filesystem::path& file);

}  // namespace testing_support
