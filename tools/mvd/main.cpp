// mvd: checks and renders Movra Documents without a window, exactly as the viewer opens them, and
// writes them: packs a manifest into a document, takes it out again, and prints its schema.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check_command.h"
#include "extract_command.h"
#include "manifest_schema.h"
#include "pack_command.h"
#include "render_command.h"
#include "tavrok_version.h"

namespace {

// The exit status for bad arguments, kept apart from 1, which the commands give when their work
// fails.
constexpr int USAGE_STATUS = 2;

// Printed alone by --help, and after the message of every usage error.
constexpr const char* USAGE =
    "Kullanım:\n"
    "  mvd check [--format=text|json|sarif] DOSYA...\n"
    "  mvd render DOSYA [-o ÇIKTI]\n"
    "  mvd pack [MANIFEST.json] [-o ÇIKTI.mvd]\n"
    "  mvd extract [--pretty] DOSYA [-o ÇIKTI.json]\n"
    "  mvd schema\n"
    "  mvd --help | --version\n"
    "DOSYA ya da MANIFEST yerine - standart girdiyi okur; MANIFEST verilmezse pack da\n"
    "standart girdiyi okur.\n"
    "check: belge Tavrok'ta açılır mı, açılmazsa neden ve nerede.\n"
    "render: belgenin Tavrok'ta gösterilen sayfası.\n"
    "pack: manifestten belge; açılmayacak manifest için hiçbir şey yazmaz.\n"
    "extract: belgenin manifesti, Tavrok'un okuduğu JSON metni; --pretty ile girintili.\n"
    "schema: manifestin JSON şeması (draft 2020-12).\n";

int help() {
    std::fputs(USAGE, stdout);
    // With SIGPIPE ignored, a closed standard output makes the flush fail and the status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int version() {
    std::fputs("mvd " TAVROK_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A usage error: what was wrong, then the usage, on standard error.
int usage_error(const std::string& what) {
    // Usage errors go to standard error together with the whole usage text, so standard output
    // stays empty.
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
    // A lone "-" is not an option, because it names standard input as a file; anything longer that
    // starts with '-' is an option.
    return arg.size() > 1 && arg[0] == '-';
}

int check_command(const std::vector<std::string>& args) {
    tavrok::ReportFormat format = tavrok::ReportFormat::text;
    std::vector<std::string> files;
    bool options_end = false;
    for (const std::string& arg : args) {
        // After "--", every argument is a file, even one that starts with '-'.
        if (options_end || !is_option(arg)) {
            files.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (const auto answered = answer_common_option(arg)) {
            return *answered;
        } else if (arg.starts_with("--format=")) {
            // 9 is the length of "--format="; when the option is given more than once, the last
            // value wins.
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
    // check_files leaves its write errors in the stream, where they are read here; a failed flush
    // or write turns any status into 1.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? status : 1;
}

// The arguments of a command that reads one input and writes one output.
struct InputOutput {
    // Unset when no FILE or no -o was given; each command decides what an absent file means.
    std::optional<std::string> file;
    std::optional<std::string> output;
    bool pretty = false;
};

// Reads "FILE [-o OUTPUT]", and "--pretty" where `pretty_allowed`; a status when the arguments
// end the command (a usage error, or an answered --help).
std::variant<InputOutput, int> input_output(const std::string& command,
                                            const std::vector<std::string>& args,
                                            bool pretty_allowed) {
    InputOutput parsed;
    bool options_end = false;
    // An index loop, because -o consumes the argument after it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_end || !is_option(arg)) {
            // A second positional argument is a usage error, e.g. "render a.mvd b.mvd".
            if (parsed.file) return usage_error(command + " tek DOSYA alır, fazlası: " + arg);
            parsed.file = arg;
        } else if (arg == "--") {
            options_end = true;
        } else if (const auto answered = answer_common_option(arg)) {
            return *answered;
        } else if (arg == "-o") {
            if (parsed.output) return usage_error("-o bir kez verilebilir");
            if (i + 1 == args.size()) return usage_error("-o ardından ÇIKTI bekleniyor");
            // The argument after -o is taken as the output name whatever it looks like, even when
            // it starts with '-'.
            parsed.output = args[++i];
            // An empty output name is refused here, before any input is read.
            if (parsed.output->empty()) return usage_error("ÇIKTI boş olamaz");
        } else if (pretty_allowed && arg == "--pretty") {
            parsed.pretty = true;
        } else {
            return usage_error("bilinmeyen seçenek: " + arg);
        }
    }
    return parsed;
}

int render_command(const std::vector<std::string>& args) {
    auto parsed = input_output("render", args, false);
    // An int in the variant means the arguments already ended the command, either with a usage
    // error or an answered --help, and that status is returned as it is.
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const InputOutput& io = std::get<InputOutput>(parsed);
    // A render without FILE is a usage error, unlike pack, which falls back to standard input.
    if (!io.file) return usage_error("render bir DOSYA ister");
    return tavrok::render_file(*io.file, io.output, stdout, stderr);
}

int pack_command(const std::vector<std::string>& args) {
    auto parsed = input_output("pack", args, false);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const InputOutput& io = std::get<InputOutput>(parsed);
    // A manifest is often made by another program: without a file, it comes through a pipe.
    return tavrok::pack_file(io.file.value_or("-"), io.output, stdout, stderr);
}

int extract_command(const std::vector<std::string>& args) {
    auto parsed = input_output("extract", args, true);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const InputOutput& io = std::get<InputOutput>(parsed);
    // Like render, extract has no default input.
    if (!io.file) return usage_error("extract bir DOSYA ister");
    return tavrok::extract_file(*io.file, io.output, io.pretty, stdout, stderr);
}

int schema_command(const std::vector<std::string>& args) {
    // The loop ends at the first argument: --help, -h and --version are answered and anything else
    // is a usage error, so the schema is only printed when no arguments are given.
    for (const std::string& arg : args) {
        if (const auto answered = answer_common_option(arg)) return *answered;
        return usage_error("schema bir şey almaz, verilen: " + arg);
    }
    const std::string_view schema = tavrok::MANIFEST_SCHEMA_JSON;
    // The schema text is written as it is, with nothing added; a short write or a failed flush
    // gives 1.
    const bool written = std::fwrite(schema.data(), 1, schema.size(), stdout) == schema.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed standard output is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) return usage_error("komut eksik (check, render, pack, extract ya da schema)");
    const std::string command = argv[1];
    // Everything after the command name goes to that command.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Command names are matched first. Only then is the word tried as --help, -h or --version, and
    // anything else is an unknown option when it starts with '-' and an unknown command otherwise,
    // as a lone "-" is.
    if (command == "check") return check_command(args);
    if (command == "render") return render_command(args);
    if (command == "pack") return pack_command(args);
    if (command == "extract") return extract_command(args);
    if (command == "schema") return schema_command(args);
    if (const auto answered = answer_common_option(command)) return *answered;
    if (is_option(command)) return usage_error("bilinmeyen seçenek: " + command);
    return usage_error("bilinmeyen komut: " + command);
}
