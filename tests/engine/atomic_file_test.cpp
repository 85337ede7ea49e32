/*
 * Writes real files under a scratch folder and reads them back, to pin down that
 * WriteFileAtomically leaves either exactly the new bytes or the old state. The fixture hands a
 * test an empty folder and removes it afterwards, so the two tests share nothing on disk. Both end
 * a round by looking for a temporary file left beside the target.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/files/atomic_file.h"
#include "file_text.h"
#include "temporary_files.h"

using namespace vorrel;
using vorrel::testing::ReadFile;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The process id keeps test runs that go on side by side out of one another's folder.
    const fs::path folder = fs::temp_directory_path() / ("vorrel_atomic_file_test_" + std::to_string(getpid()));
};

TEST_F(AtomicFileTest, WritesAndReplacesWholeFilesLeavingNoTemporaryFile) {
    const fs::path file = folder / "notes.txt";
    for (bool durable : {false, true}) {
        SCOPED_TRACE(durable ? "durable" : "not durable");
        std::string error;
        // The three texts shrink from 17 bytes to 7 to none, so a tail left from the longer text
        // before would show.
        ASSERT_TRUE(WriteFileAtomically(file, "first, and longer", "notes", durable, error)) << error;
        EXPECT_EQ(ReadFile(file), "first, and longer");
        // The explicit length keeps the zero byte and what follows it; built from the literal
        // alone, the string would end after "se".
        ASSERT_TRUE(WriteFileAtomically(file, std::string("se\0cond", 7), "notes", durable, error)) << error;
        EXPECT_EQ(ReadFile(file), std::string("se\0cond", 7));
        ASSERT_TRUE(WriteFileAtomically(file, "", "notes", durable, error)) << error;
        EXPECT_EQ(ReadFile(file), "");
        EXPECT_FALSE(vorrel::testing::TemporaryFileBeside(file));
    }
}

TEST_F(AtomicFileTest, AFailedWriteSaysWhatWhereAndWhyAndChangesNothing) {
    // A folder that is not there, and a path that is a folder with something in it.
    const fs::path missing = folder / "no-such-folder" / "notes.txt";
    const fs::path taken = folder / "taken";
    fs::create_directories(taken);
    std::ofstream(taken / "inside.txt") << "kept";
    for (const fs::path& path : {missing, taken}) {
        SCOPED_TRACE(path.string());
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(path, "lost", "notes", false, error));
        // A match at position 0 makes this a test of the prefix, not of the text appearing
        // somewhere.
        EXPECT_EQ(error.rfind("cannot write the notes to " + path.string() + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), ("cannot write the notes to " + path.string() + ": ").size()) << "gives a reason";
        EXPECT_FALSE(vorrel::testing::TemporaryFileBeside(path));
    }
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_EQ(ReadFile(taken / "inside.txt"), "kept");
}

}  // namespace
