// Running the mvd tool as a process from the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/process.h"

namespace tavrok::test {

struct Finished {
    int status = -1;  // the exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs mvd with `args`, collecting what it writes; standard output goes to `stdout_path` instead
// when one is given, and standard input comes from `stdin_path`.
inline Finished run_mvd(const std::vector<std::string>& args, const std::string& stdout_path = "",
                        const std::string& stdin_path = "/dev/null") {
    std::vector<std::string> argv = {MVD_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult ran =
        run_process(argv, current_environment(), {.input = stdin_path, .output = stdout_path});
    return {ran.exit_code, std::move(ran.out), std::move(ran.err)};
}

}  // namespace tavrok::test
