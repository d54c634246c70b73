// mvd: checks and renders Movra Documents without a window, exactly as the viewer opens them.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check_command.h"
#include "render_command.h"
#include "tavrok_version.h"

namespace {

constexpr int USAGE_STATUS = 2;

constexpr const char* USAGE =
    "Kullanım:\n"
    "  mvd check [--format=text|json|sarif] DOSYA...\n"
    "  mvd render DOSYA [-o ÇIKTI]\n"
    "  mvd --help | --version\n"
    "DOSYA yerine - standart girdiyi okur.\n";

int help() {
    std::fputs(USAGE, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int version() {
    std::fputs("mvd " TAVROK_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A usage error: what was wrong, then the usage, on standard error.
int usage_error(const std::string& what) {
    std::fprintf(stderr, "mvd: %s\n%s", what.c_str(), USAGE);
    return USAGE_STATUS;
}

// "--help", "-h" and "--version", which mvd and each command answer at once; none for any
// other argument.
std::optional<int> answer_common_option(const std::string& arg) {
    if (arg == "--help" || arg == "-h") return help();
    if (arg == "--version") return version();
    return std::nullopt;
}

bool is_option(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

int check_command(const std::vector<std::string>& args) {
    tavrok::ReportFormat format = tavrok::ReportFormat::text;
    std::vector<std::string> files;
    bool options_end = false;
    for (const std::string& arg : args) {
        if (options_end || !is_option(arg)) {
            files.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (const auto answered = answer_common_option(arg)) {
            return *answered;
        } else if (arg.starts_with("--format=")) {
            const std::string value = arg.substr(9);
            if (value == "text") {
                format = tavrok::ReportFormat::text;
            } else if (value == "json") {
                format = tavrok::ReportFormat::json;
            } else if (value == "sarif") {
                format = tavrok::ReportFormat::sarif;
            } else {
                return usage_error("bilinmeyen biçim: " + value + " (text, json ya da sarif)");
            }
        } else {
            return usage_error("bilinmeyen seçenek: " + arg);
        }
    }
    if (files.empty()) return usage_error("check en az bir DOSYA ister");
    const int status = tavrok::check_files(files, format, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? status : 1;
}

int render_command(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    std::optional<std::string> output;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_end || !is_option(arg)) {
            if (file) return usage_error("render tek DOSYA alır, fazlası: " + arg);
            file = arg;
        } else if (arg == "--") {
            options_end = true;
        } else if (const auto answered = answer_common_option(arg)) {
            return *answered;
        } else if (arg == "-o") {
            if (output) return usage_error("-o bir kez verilebilir");
            if (i + 1 == args.size()) return usage_error("-o ardından ÇIKTI bekleniyor");
            output = args[++i];
            if (output->empty()) return usage_error("ÇIKTI boş olamaz");
        } else {
            return usage_error("bilinmeyen seçenek: " + arg);
        }
    }
    if (!file) return usage_error("render bir DOSYA ister");
    return tavrok::render_file(*file, output, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
    // A closed standard output is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) return usage_error("komut eksik (check ya da render)");
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "check") return check_command(args);
    if (command == "render") return render_command(args);
    if (const auto answered = answer_common_option(command)) return *answered;
    if (is_option(command)) return usage_error("bilinmeyen seçenek: " + command);
    return usage_error("bilinmeyen komut: " + command);
}
