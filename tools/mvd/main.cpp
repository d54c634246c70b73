// mvd: checks and renders Movra Documents without a window, exactly as the viewer opens them.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check_command.h"
#include "render_command.h"

namespace {

constexpr int USAGE_STATUS = 2;

int usage() {
    std::fputs(
        "Kullanım:\n"
        "  mvd check DOSYA...\n"
        "  mvd render DOSYA [-o ÇIKTI]\n",
        stderr);
    return USAGE_STATUS;
}

int render_command(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    std::optional<std::string> output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (output || i + 1 == args.size()) return usage();
            output = args[++i];
        } else if (file || (args[i].size() > 1 && args[i][0] == '-')) {
            return usage();
        } else {
            file = args[i];
        }
    }
    if (!file || (output && output->empty())) return usage();
    return tavrok::render_file(*file, output, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
    // A closed standard output is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) return usage();
    const std::string_view command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "check") {
        if (args.empty()) return usage();
        const int status = tavrok::check_files(args, stdout);
        return std::fflush(stdout) == 0 ? status : 1;
    }
    if (command == "render") return render_command(args);
    return usage();
}
