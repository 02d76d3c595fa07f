// The command line as a new user meets it: --help on standard output, and
// every fault naming what was wrong with status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_folder.h"

namespace {

// Both spellings of the flag must end with status 0, print nothing on standard error and name each
// listed phrase on standard output; the flag is added to every failure message to tell the two
// runs apart.
TEST(CommandLine, HelpExplainsEveryOptionOnStandardOutput) {
    std::string dir = MakeGameFolder();
    for (const char* flag : {"--help", "-h"}) {
        RunResult r = RunOrva({flag}, dir);
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.err, "") << flag;
        // Each phrase is looked for as a substring anywhere in the output, so the help text's
        // order and layout can change freely.
        for (const char* option : {"usage: orva", "--headless", "--events FILE", "--click-waits",
                                   "--max-ms N", "--frame-out FILE.bmp", "--display-bits N",
                                   "XDG_RUNTIME_DIR", "Exit status"})
            EXPECT_NE(r.out.find(option), std::string::npos) << flag << " lacks " << option;
    }
}

// Each case must end with status 2, show its text on standard error and print nothing on standard
// output.
TEST(CommandLine, FaultsSayWhatWasWrong) {
    std::string dir = MakeGameFolder();
    // Gives the last case a plain file where a game folder is expected.
    WriteGameFile(dir, "plain.txt", "x");
    struct Case {
        std::vector<std::string> args;
        // Matched as a substring, so "not: ten" holds whatever words come before it.
        std::string said;  // part of the standard-error text
    } cases[] = {
        {{"--fullscreen"}, "unknown option: --fullscreen"},
        {{"-x", dir}, "unknown option: -x"},
        {{"--headless", "--max-ms"}, "a value is missing after: --max-ms"},
        {{"--headless", "--events"}, "a value is missing after: --events"},
        {{"--headless", "--frame-out"}, "a value is missing after: --frame-out"},
        {{"--headless", "--max-ms", "ten", dir}, "not: ten"},
        {{"--headless", "--max-ms", "-5", dir}, "not: -5"},
        {{"--headless", dir, dir}, "extra argument: " + dir},
        {{"--max-ms", "10", dir}, "need --headless"},
        {{"--display-bits", "8", dir}, "need --headless"},
        {{"--headless", "--display-bits", "0", dir}, "from 1 to 32, not: 0"},
        {{"--headless", "--display-bits", "33", dir}, "from 1 to 32, not: 33"},
        {{"--headless", "--display-bits", "8bit", dir}, "from 1 to 32, not: 8bit"},
        {{"--headless", dir + "/nothing-here"}, dir + "/nothing-here does not exist"},
        {{"--headless", dir + "/plain.txt"}, dir + "/plain.txt is a file, not a game folder"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Only for failure messages: the arguments joined with trailing spaces, e.g. "--headless
        // --max-ms ten " followed by the folder and a space.
        for (const auto& a : c.args) line += a + " ";
        RunResult r = RunOrva(c.args, dir);
        EXPECT_EQ(r.status, 2) << line << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << line << "\n" << r.err;
        EXPECT_EQ(r.out, "") << line;
    }
}

}  // namespace
