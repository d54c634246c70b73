// A 512 MB document through the real `mvd render -o`: it completes, and the peak memory it took
// is reported.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes a valid document of at least `size` bytes: blocks of every kind, repeated.
void write_document(const fs::path& path, std::size_t size) {
    // One unit holds a markdown, a KPI, a table and a callout block, with markup, ampersands and
    // quotation marks to escape. Each unit ends in a comma, so units can repeat inside the blocks
    // array.
    const std::string unit =
        R"({"type":"markdown","md":"## Başlık\n**kalın** <metin> & *eğik* ve \"tırnak\""},)"
        R"({"type":"kpis","items":[{"value":12.5,"label":"Ciro & <kâr>","delta":"+3"}]},)"
        R"({"type":"table","columns":["A","B"],"rows":[[1.25,"iki <2>"],[null,true]]},)"
        R"({"type":"callout","tone":"warn","text":"Dikkat & <işaret>"},)";
    std::ofstream out(path, std::ios::binary);
    // The manifest sits inside a script element of an HTML shell.
    out << R"(<!doctype html><script type="application/json" id="mvd-content">)"
        << R"({"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":"Büyük","blocks":[)";
    // Whole units are written until at least `size` bytes of them are out. The file therefore
    // passes `size` by the header, the closing block and less than one unit.
    for (std::size_t written = 0; written < size; written += unit.size()) out << unit;
    // The quote block follows the last unit's trailing comma and closes the array.
    out << R"({"type":"quote","text":"son"}]}</script>)";
}

struct ProcessRun {
    int status = -1;
    long peak_kb = 0;
};

// Runs argv[0] as a path, with no PATH search, and the child exits with 127 if exec fails. Both
// the exit status and the peak resident size from wait4's ru_maxrss are filled in only for a
// normal exit; otherwise status stays -1.
ProcessRun run_process(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // execv takes non-const pointers, but it only reads the strings.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ProcessRun result;
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
        result.peak_kb = usage.ru_maxrss;
    }
    return result;
}

TEST(LargeDocument, HalfAGigabyteRendersThroughMvd) {
    const fs::path dir = fs::temp_directory_path() / ("tavrok-large-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path input = dir / "büyük.mvd";
    const fs::path output = dir / "büyük.html";
    // 512 << 20 is 536870912 bytes.
    write_document(input, std::size_t{512} << 20);
    const auto size = fs::file_size(input);
    ASSERT_GE(size, std::size_t{512} << 20);

    const ProcessRun rendered =
        run_process({TAVROK_MVD, "render", input.string(), "-o", output.string()});
    EXPECT_EQ(rendered.status, 0);
    ASSERT_TRUE(fs::exists(output));
    EXPECT_GT(fs::file_size(output), size);
    std::ifstream page(output, std::ios::binary);
    // Reads the final 7 bytes to confirm the page was written to its end.
    page.seekg(-7, std::ios::end);
    std::string end(7, '\0');
    page.read(end.data(), 7);
    EXPECT_EQ(end, "</html>");
    // Peak memory is printed and recorded as a test property, not asserted.
    std::cout << "mvd render of " << size << " bytes: peak resident memory " << rendered.peak_kb
              << " kB\n";
    RecordProperty("peak_resident_kb", std::to_string(rendered.peak_kb));
    fs::remove_all(dir);
}

}  // namespace
