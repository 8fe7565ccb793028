// File helpers: whole-file round trips, path pieces, directory creation and filtered listings,
// and OpenURL handing its argument to xdg-open without a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

#include "raylib.h"

namespace {

// A fresh folder per test under the test's working directory (tests run in parallel).
std::string testDir() {
    // The folder is named after the running test, so this works only inside a test or its SetUp;
    // outside one there is no current test info. A second call in the same test deletes what the
    // first call's folder held.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = std::string(ORL_WORK_DIR) + "/files_" + info->name();
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(MakeDirectory(dir.c_str()), 0);
    return dir;
}

// The temporary stream closes at the end of the statement, so the content is in the file before
// the next call reads it. The parent folder must exist already, because a failed open goes
// unreported.
void writeFile(const std::string &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A missing file gives an empty string rather than an error, and waitForRecord relies on that.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The paths are copied into the set before the list is freed. A set drops the order and would
// merge duplicates, so the order needs a check of its own.
std::set<std::string> listing(const char *base, const char *filter, bool recursive) {
    FilePathList list = LoadDirectoryFilesEx(base, filter, recursive);
    std::set<std::string> out;
    for (unsigned i = 0; i < list.count; i++) out.insert(list.paths[i]);
    UnloadDirectoryFiles(list);
    return out;
}

TEST(Files, DataRoundTripKeepsEveryByte) {
    std::string dir = testDir();
    std::string path = dir + "/blob.bin";
    unsigned char bytes[300];
    // The cast wraps at 256: i = 37 gives 259, stored as 3. Since 7 shares no factor with 256, the
    // first 256 entries cover each byte value once, including zero and the line-end bytes that a
    // text-mode write could alter.
    for (int i = 0; i < 300; i++) bytes[i] = (unsigned char)(i * 7);
    ASSERT_TRUE(SaveFileData(path.c_str(), bytes, 300));
    int size = -1;
    unsigned char *data = LoadFileData(path.c_str(), &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, 300);
    EXPECT_EQ(memcmp(data, bytes, 300), 0);
    UnloadFileData(data);

    // Starting from 123 shows that a failed load really writes 0 to the size instead of leaving it
    // alone.
    size = 123;
    EXPECT_EQ(LoadFileData((dir + "/missing.bin").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0);
    // Saving does not create the missing parent folders.
    EXPECT_FALSE(SaveFileData((dir + "/no/such/folder/x.bin").c_str(), bytes, 3));
}

TEST(Files, TextIsReturnedAsReadAndTerminated) {
    std::string dir = testDir();
    std::string path = dir + "/model.obj";
    const std::string content = "v 1 2 3\r\nf 1 2 3\n\xd0\x9e\xd1\x88";  // CRLF and UTF-8 kept
    writeFile(path, content);
    char *text = LoadFileText(path.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), content);
    UnloadFileText(text);

    std::string saved = dir + "/saved.txt";
    char line[] = "ключ=1\n";
    ASSERT_TRUE(SaveFileText(saved.c_str(), line));
    // Reading back in binary mode would expose a newline translated during saving.
    EXPECT_EQ(readFile(saved), std::string(line));

    // An empty file gives the same null result as a missing one, so callers can't tell the two
    // apart by the pointer.
    writeFile(dir + "/empty.txt", "");
    EXPECT_EQ(LoadFileText((dir + "/empty.txt").c_str()), nullptr);
    EXPECT_EQ(LoadFileText((dir + "/missing.txt").c_str()), nullptr);
}

TEST(Files, PathPieces) {
    // A null ext means no extension is expected. Only the last dot splits a name, so a.tar.gz has
    // the stem a.tar, and a leading dot as in .hidden belongs to the stem. A path without a
    // separator has the directory ".", while a file directly under the root keeps "/".
    struct {
        const char *path, *ext, *name, *stem, *dir;
    } cases[] = {
        {"models/planes/jet.GLB", ".GLB", "jet.GLB", "jet", "models/planes"},
        {"C:\\Games\\orl\\a.tar.gz", ".gz", "a.tar.gz", "a.tar", "C:\\Games\\orl"},
        {"/abs/file", nullptr, "file", "file", "/abs"},
        {"/root.ini", ".ini", "root.ini", "root", "/"},
        {"plain.txt", ".txt", "plain.txt", "plain", "."},
        {".hidden", nullptr, ".hidden", ".hidden", "."},
    };
    for (auto &c : cases) {
        const char *ext = GetFileExtension(c.path);
        if (c.ext) {
            ASSERT_NE(ext, nullptr) << c.path;
            EXPECT_STREQ(ext, c.ext) << c.path;
            // This compares addresses, not text: the result must be the last dot inside the
            // caller's own string, so it lives only as long as that string.
            EXPECT_EQ(ext, strrchr(c.path, '.')) << "points into the path";
        } else {
            EXPECT_EQ(ext, nullptr) << c.path;
        }
        EXPECT_STREQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_STREQ(GetFileNameWithoutExt(c.path), c.stem) << c.path;
        EXPECT_STREQ(GetDirectoryPath(c.path), c.dir) << c.path;
    }
}

TEST(Files, IsFileExtensionIgnoresCaseAndSplitsOnSemicolons) {
    // The whole extension has to match one entry: .gl and .glbx both fail against .glb. A dot in a
    // folder name, as in dir.d/file, is no extension, and a list entry without its dot matches
    // nothing.
    struct {
        const char *file, *exts;
        bool expected;
    } cases[] = {
        {"a.obj", ".obj", true},
        {"a.OBJ", ".obj", true},
        {"a.obj", ".OBJ", true},
        {"b.stl", ".obj;.stl;.glb;.gltf", true},
        {"b.gltf", ".obj;.stl;.glb;.gltf", true},
        {"b.gl", ".obj;.stl;.glb;.gltf", false},
        {"b.glbx", ".obj;.stl;.glb", false},
        {"noext", ".obj", false},
        {"dir.d/file", ".obj", false},
        {"a.obj", "obj", false},
    };
    for (auto &c : cases) EXPECT_EQ(IsFileExtension(c.file, c.exts), c.expected) << c.file << " " << c.exts;
}

TEST(Files, MakeDirectoryCreatesIntermediateFolders) {
    std::string dir = testDir();
    std::string deep = dir + "/models/planes/extra";
    EXPECT_FALSE(DirectoryExists(deep.c_str()));
    EXPECT_EQ(MakeDirectory(deep.c_str()), 0);
    EXPECT_TRUE(DirectoryExists(deep.c_str()));
    EXPECT_EQ(MakeDirectory(deep.c_str()), 0);  // already there
    EXPECT_TRUE(FileExists(deep.c_str()));      // raylib's FileExists accepts folders too
    EXPECT_FALSE(IsPathFile(deep.c_str()));
    writeFile(dir + "/f.txt", "x");
    EXPECT_TRUE(IsPathFile((dir + "/f.txt").c_str()));
    EXPECT_FALSE(DirectoryExists((dir + "/f.txt").c_str()));
    EXPECT_NE(MakeDirectory((dir + "/f.txt/sub").c_str()), 0);  // a file is in the way
    EXPECT_FALSE(FileExists((dir + "/nothing").c_str()));
}

TEST(Files, DirectoryListingsFollowTheFilter) {
    std::string d = testDir();
    // The folders must come first, since writeFile can't create them.
    MakeDirectory((d + "/sub/deeper").c_str());
    for (const char *f : {"/a.obj", "/b.STL", "/c.txt", "/sub/d.glb", "/sub/deeper/e.obj"}) writeFile(d + f, "x");
    const char *base = d.c_str();
    // The DIR entry selects folders and can be mixed with extensions. With a null filter the flat
    // listing includes the folder sub, but the recursive one returns files only.
    struct {
        const char *filter;
        bool recursive;
        std::set<std::string> expected;
    } cases[] = {
        {".obj;.stl", false, {d + "/a.obj", d + "/b.STL"}},
        {".obj;.stl", true, {d + "/a.obj", d + "/b.STL", d + "/sub/deeper/e.obj"}},
        {"DIR", false, {d + "/sub"}},
        {".glb;DIR", true, {d + "/sub", d + "/sub/d.glb", d + "/sub/deeper"}},
        {nullptr, false, {d + "/a.obj", d + "/b.STL", d + "/c.txt", d + "/sub"}},
        {nullptr, true, {d + "/a.obj", d + "/b.STL", d + "/c.txt", d + "/sub/d.glb", d + "/sub/deeper/e.obj"}},
        {".png", true, {}},
    };
    for (auto &c : cases) EXPECT_EQ(listing(base, c.filter, c.recursive), c.expected) << (c.filter ? c.filter : "null");
    EXPECT_TRUE(listing((d + "/missing").c_str(), ".obj", false).empty());

    FilePathList all = LoadDirectoryFiles(base);
    // Three files plus the folder sub make four. The list is read directly here because the set in
    // listing() would hide its order.
    ASSERT_EQ(all.count, 4u);
    EXPECT_STREQ(all.paths[0], (d + "/a.obj").c_str());  // name order
    UnloadDirectoryFiles(all);
}

TEST(Files, ModificationTime) {
    std::string path = testDir() + "/stamp.txt";
    writeFile(path, "x");
    // The access time comes first and the modification time second; they differ so that reading
    // the wrong one would show.
    struct utimbuf times = {1600000000, 1700000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_EQ(GetFileModTime(path.c_str()), 1700000000L);
    EXPECT_EQ(GetFileModTime((path + ".missing").c_str()), 0L);
}

// A fake xdg-open first on PATH records its arguments, one per line after their count.
class OpenUrlTest : public ::testing::Test {
protected:
    std::string dir, record, savedPath;
    void SetUp() override {
        dir = testDir();
        record = dir + "/argv.txt";
        MakeDirectory((dir + "/bin").c_str());
        std::string script = dir + "/bin/xdg-open";
        // The script writes to a temporary name and then renames it, so the record appears only
        // when complete and waitForRecord can't read half of it. mv is given by its full path
        // because PATH will hold nothing but the fake's folder.
        writeFile(script, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + record +
                              ".tmp'\n/bin/mv '" + record + ".tmp' '" + record + "'\n");
        // Without the execute bit the PATH lookup would not run the script.
        chmod(script.c_str(), 0755);
        // The value is copied because the pointer from getenv may become invalid once setenv
        // changes PATH.
        savedPath = getenv("PATH") ? getenv("PATH") : "";
        // PATH is replaced, not extended, so a real xdg-open on the machine can't be found by the
        // lookup.
        setenv("PATH", (dir + "/bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    // The recorded lines, or empty when xdg-open did not run within the time limit.
    std::vector<std::string> waitForRecord(int millis) {
        // Polls every 20 ms and stops as soon as the record exists, so a long limit costs time
        // only when nothing arrives.
        for (int t = 0; t < millis && !FileExists(record.c_str()); t += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> lines;
        std::istringstream in(readFile(record));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(OpenUrlTest, PathWithShellCharactersArrivesAsOneArgument) {
    // The spaces, both kinds of quotes, the semicolon and the $( ) would be split or rewritten if
    // a shell parsed them. The recorded count of 1 and the unchanged text therefore show that none
    // did.
    const std::string path = "a b; touch pwned 'q' $(touch pwned2) \"x\"";
    OpenURL(path.c_str());
    std::vector<std::string> lines = waitForRecord(10000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], path);
    for (const char *f : {"pwned", "pwned2"}) {
        EXPECT_FALSE(FileExists((dir + "/" + f).c_str()));
        EXPECT_FALSE(FileExists(f));  // the working directory of the opener
    }
}

TEST_F(OpenUrlTest, UrlsPassThroughAndQuotedUrlsAreRefused) {
    // The refused URL has to come first: the record left by a successful open would end the wait
    // at once. Proving that nothing ran takes the full 1500 ms.
    OpenURL("https://example.org/a'b");
    EXPECT_TRUE(waitForRecord(1500).empty());
    const char *url = "https://example.org/find?q=a b;c&d=1";
    OpenURL(url);
    std::vector<std::string> lines = waitForRecord(10000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], url);
}

TEST_F(OpenUrlTest, WindowsStylePathBecomesAPosixPath) {
    // Each doubled backslash in the literal is a single one in the string, and it should arrive as
    // a forward slash.
    OpenURL("/tmp\\models\\planes");
    std::vector<std::string> lines = waitForRecord(10000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "/tmp/models/planes");
}

}  // namespace
