#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "format/text_file.h"

namespace tavrok {
namespace {

namespace fs = std::filesystem;

class ReadUtf8File : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavrok-text-file-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir_;
};

TEST_F(ReadUtf8File, GivesTheWholeContentUnchanged) {
    std::string large(3 * 1024 * 1024 + 7, 'x');
    for (std::size_t i = 0; i < large.size(); i += 4099) large.replace(i, 2, "\xc3\xa7");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty.mvd", ""},
        {"bom.mvd", "\xef\xbb\xbf<html>\r\n</html>\r\n"},
        {"nul.mvd", std::string("a\0b\0", 4)},
        {"turkish.mvd",
         "\xc4\xb0stanbul, \xc3\x87"
         "anakkale \xf0\x9f\x98\x80"},
        {"large.mvd", large},
        // Sizes at a power of two, where a reader's buffers tend to end.
        {"quarter-mebibyte.mvd", std::string(256 * 1024, 'q')},
        {"quarter-mebibyte-and-one.mvd", std::string(256 * 1024 + 1, 'q')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto read = read_utf8_file(write(name, bytes));
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, bytes);
    }
}

TEST_F(ReadUtf8File, RejectsContentThatIsNotUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"one-bad-byte.mvd", "<html>almost all good \xe7 text</html>"},
        {"utf16.mvd", std::string("\xff\xfe<\0h\0", 6)},
        {"latin1.mvd",
         "T\xfcrk\xe7"
         "e"},
        {"surrogate.mvd", "\xed\xa0\xbd"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto read = read_utf8_file(write(name, bytes));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), INVALID_UTF8_REASON);
    }
}

TEST_F(ReadUtf8File, GivesTheSystemReasonWhenTheFileCannotBeRead) {
    const std::vector<std::pair<std::string, int>> cases = {
        {(dir_ / "missing.mvd").string(), ENOENT},
        {dir_.string(), EISDIR},
        {(dir_ / "missing-dir" / "a.mvd").string(), ENOENT},
        {"", ENOENT},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        const auto read = read_utf8_file(path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), std::strerror(error));
    }
}

// Devices and pipes may never end or never start; they are refused without waiting.
TEST_F(ReadUtf8File, RefusesWhatIsNotARegularFile) {
    const std::string fifo = (dir_ / "pipe.mvd").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"), fifo}) {
        SCOPED_TRACE(path);
        const auto read = read_utf8_file(path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), NOT_REGULAR_FILE_REASON);
    }
}

TEST_F(ReadUtf8File, ReadsARelativePathFromTheWorkingDirectory) {
    write("relative.mvd", "here");
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const auto read = read_utf8_file("relative.mvd");
    const auto missing = read_utf8_file("not-here.mvd");
    fs::current_path(previous);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "here");
    EXPECT_FALSE(missing);
}

// What is appended after the file was opened is not read: the content is the file as it was,
// and a file that keeps growing is never followed to its end.
TEST_F(ReadUtf8File, ReadsTheFileAsItWasWhenOpened) {
    const std::string original = "<html>" + std::string(100000, 'a') + "</html>\n";
    const std::string path = write("growing.mvd", original);
    auto opened = open_text_file(path);
    ASSERT_TRUE(opened) << opened.error();
    // Bytes that are no UTF-8, so that reading any of them would fail the whole read.
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(300000, '\xff');
    ASSERT_EQ(fs::file_size(path), original.size() + 300000);
    const auto read = read_opened_file(*opened, MAX_UNSIZED_DOCUMENT);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, original);
}

TEST_F(ReadUtf8File, ReadsFilesWhoseSizeIsNotKnownInAdvance) {
    const auto read = read_utf8_file("/proc/self/status");
    ASSERT_TRUE(read) << read.error();
    EXPECT_NE(read->find("Name:"), std::string::npos);
}

// Content that gives no size in advance is taken up to the ceiling, and refused from one byte past
// it on, as it comes from a pipe or a file under /proc.
TEST(ReadUnsized, TakesContentUpToTheCeilingAndRefusesMore) {
    constexpr std::size_t CEILING = 1000;
    for (const std::size_t length :
         {std::size_t{0}, CEILING - 1, CEILING, CEILING + 1, 2 * CEILING}) {
        SCOPED_TRACE(length);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string bytes(length, 'p');
        // Smaller than a pipe's buffer, so that it is all written before anything is read.
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(length));
        ::close(ends[1]);
        const auto read = read_to_end(ends[0], CEILING);
        ::close(ends[0]);
        if (length <= CEILING) {
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(*read, bytes);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), "no size known in advance, and longer than 1000 bytes");
        }
    }
}

// A file under /proc says its size is 0: it is read as far as it goes, and no further than the
// ceiling.
TEST(ReadUnsized, TakesAFileOfNoSizeUpToTheCeiling) {
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    const auto whole = read_whole_file("/proc/self/status", 1024 * 1024);
    ASSERT_TRUE(whole) << whole.error();
    ASSERT_GT(whole->size(), 100u);
    EXPECT_EQ(whole->substr(0, 5), "Name:");
    const auto cut = read_whole_file("/proc/self/status", 100);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), "no size known in advance, and longer than 100 bytes");
}

}  // namespace
}  // namespace tavrok
