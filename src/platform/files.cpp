// File helpers of raylib 5.5's rcore: whole-file I/O, path pieces, directories and listings, OpenURL.
// Memory returned to the caller comes from MemAlloc and goes back through the matching Unload*.
// Every name is UTF-8 on every system; the file system is reached through std::filesystem, so
// Windows gets its wide-character calls and Cyrillic folders work there too.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "opener.h"
#include "raylib.h"

namespace {

constexpr size_t MAX_FILEPATH_LENGTH = 4096;
constexpr const char *DIRECTORY_FILTER_TAG = "DIR";

// Last occurrence in s of any character of chars, or null.
const char *lastOf(const char *s, const char *chars)
{
    const char *found = nullptr;
    for (; *s; s++) {
        if (strchr(chars, *s)) found = s;
    }
    return found;
}

char *allocText(size_t bytes)
{
    char *p = static_cast<char *>(MemAlloc(unsigned(bytes)));
    memset(p, 0, bytes);
    return p;
}

long fileSize(FILE *f)
{
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    return size;
}

std::filesystem::path fsPath(const char *utf8)
{
    return std::filesystem::path(reinterpret_cast<const char8_t *>(utf8));
}

std::string utf8Name(const std::filesystem::path &path)
{
    std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// fopen with a UTF-8 name (mode is plain ASCII such as "rb").
FILE *openFile(const char *fileName, const char *mode)
{
#if defined(_WIN32)
    std::wstring wideMode(mode, mode + strlen(mode));
    return _wfopen(fsPath(fileName).c_str(), wideMode.c_str());
#else
    return fopen(fileName, mode);
#endif
}

std::filesystem::file_status statusOf(const char *path)
{
    std::error_code ec;
    return std::filesystem::status(fsPath(path), ec);
}

// Entry names of a directory, sorted so listings do not depend on the file system's order.
std::vector<std::string> directoryEntries(const char *dirPath)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(fsPath(dirPath), ec);
    if (ec) {
        TraceLog(LOG_WARNING, "FILEIO: Directory cannot be opened (%s)", dirPath);
        return names;
    }
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        names.push_back(utf8Name(it->path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// raylib's filter: files whose extension is in the ';' list, directories only when it holds "DIR".
// Without a filter a flat listing keeps everything and a recursive one keeps only files.
void scanDirectory(const std::string &basePath, const char *filter, bool recursive, std::vector<std::string> &out)
{
    for (const std::string &name : directoryEntries(basePath.c_str())) {
        std::string path = basePath + "/" + name;
        bool isFile = IsPathFile(path.c_str());
        if (isFile) {
            if (!filter || IsFileExtension(path.c_str(), filter)) out.push_back(path);
        } else {
            bool listDirs = filter ? strstr(filter, DIRECTORY_FILTER_TAG) != nullptr : !recursive;
            if (listDirs) out.push_back(path);
            if (recursive && DirectoryExists(path.c_str())) scanDirectory(path, filter, true, out);
        }
    }
}

FilePathList makePathList(const std::vector<std::string> &paths)
{
    FilePathList list = {};
    list.capacity = list.count = unsigned(paths.size());
    if (paths.empty()) return list;
    list.paths = static_cast<char **>(MemAlloc(unsigned(paths.size() * sizeof(char *))));
    for (size_t i = 0; i < paths.size(); i++) {
        list.paths[i] = allocText(paths[i].size() + 1);
        memcpy(list.paths[i], paths[i].c_str(), paths[i].size());
    }
    return list;
}

bool equalsIgnoreCase(const char *a, const char *b, size_t len)
{
    for (size_t i = 0; i < len; i++) {
        char ca = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
        char cb = (b[i] >= 'A' && b[i] <= 'Z') ? char(b[i] - 'A' + 'a') : b[i];
        if (ca != cb) return false;
    }
    return true;
}

bool isUrl(const char *s)
{
    const char *colon = strstr(s, "://");
    if (!colon || colon == s) return false;
    for (const char *p = s; p < colon; p++) {
        bool schemeChar = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
                          *p == '+' || *p == '-' || *p == '.';
        if (!schemeChar) return false;
    }
    return true;
}

}  // namespace

//----------------------------------------------------------------------------------
// Whole files
//----------------------------------------------------------------------------------
unsigned char *LoadFileData(const char *fileName, int *dataSize)
{
    *dataSize = 0;
    if (!fileName) {
        TraceLog(LOG_WARNING, "FILEIO: File name provided is not valid");
        return nullptr;
    }
    FILE *f = openFile(fileName, "rb");
    if (!f) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file", fileName);
        return nullptr;
    }
    long size = fileSize(f);
    unsigned char *data = nullptr;
    if (size > 0 && size < 0x7fffffff) {
        data = static_cast<unsigned char *>(MemAlloc(unsigned(size)));
        size_t count = fread(data, 1, size_t(size), f);
        *dataSize = int(count);
        if (count != size_t(size)) TraceLog(LOG_WARNING, "FILEIO: [%s] File partially loaded", fileName);
    } else {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to read file", fileName);
    }
    fclose(f);
    return data;
}

void UnloadFileData(unsigned char *data)
{
    if (data) MemFree(data);
}

bool SaveFileData(const char *fileName, void *data, int dataSize)
{
    if (!fileName) return false;
    FILE *f = openFile(fileName, "wb");
    if (!f) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file", fileName);
        return false;
    }
    size_t count = dataSize > 0 ? fwrite(data, 1, size_t(dataSize), f) : 0;
    bool closed = fclose(f) == 0;
    if (count != size_t(dataSize > 0 ? dataSize : 0)) TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to write file", fileName);
    return closed && count == size_t(dataSize > 0 ? dataSize : 0);
}

// The bytes as read, NUL-terminated; null for a missing or empty file.
char *LoadFileText(const char *fileName)
{
    if (!fileName) return nullptr;
    FILE *f = openFile(fileName, "rt");
    if (!f) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open text file", fileName);
        return nullptr;
    }
    long size = fileSize(f);
    char *text = nullptr;
    if (size > 0 && size < 0x7fffffff) {
        text = allocText(size_t(size) + 1);
        size_t count = fread(text, 1, size_t(size), f);
        text[count] = '\0';
    } else {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to read text file", fileName);
    }
    fclose(f);
    return text;
}

void UnloadFileText(char *text)
{
    if (text) MemFree(text);
}

bool SaveFileText(const char *fileName, char *text)
{
    if (!fileName || !text) return false;
    FILE *f = openFile(fileName, "wt");
    if (!f) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open text file", fileName);
        return false;
    }
    bool written = fputs(text, f) >= 0;
    return (fclose(f) == 0) && written;
}

//----------------------------------------------------------------------------------
// Paths
//----------------------------------------------------------------------------------
// True for any existing path, directories included, as raylib's.
bool FileExists(const char *fileName)
{
    return fileName && std::filesystem::exists(statusOf(fileName));
}

bool DirectoryExists(const char *dirPath)
{
    return dirPath && std::filesystem::is_directory(statusOf(dirPath));
}

bool IsPathFile(const char *path)
{
    return path && std::filesystem::is_regular_file(statusOf(path));
}

// ext is one extension or several separated by ';', each with its dot (".obj;.stl"); case-insensitive.
bool IsFileExtension(const char *fileName, const char *ext)
{
    const char *fileExt = fileName ? GetFileExtension(fileName) : nullptr;
    if (!fileExt || !ext) return false;
    size_t extLen = strlen(fileExt);
    for (const char *start = ext;;) {
        const char *end = strchr(start, ';');
        size_t len = end ? size_t(end - start) : strlen(start);
        if (len == extLen && equalsIgnoreCase(start, fileExt, len)) return true;
        if (!end) return false;
        start = end + 1;
    }
}

// The last '.' and what follows it; null when there is none or the name starts with it.
const char *GetFileExtension(const char *fileName)
{
    const char *dot = strrchr(fileName, '.');
    if (!dot || dot == fileName) return nullptr;
    return dot;
}

const char *GetFileName(const char *filePath)
{
    if (!filePath) return nullptr;
    const char *sep = lastOf(filePath, "\\/");
    return sep ? sep + 1 : filePath;
}

// Static buffer, overwritten by the next call. A leading dot is part of the name.
const char *GetFileNameWithoutExt(const char *filePath)
{
    static char name[256];
    memset(name, 0, sizeof(name));
    if (!filePath) return name;
    strncpy(name, GetFileName(filePath), sizeof(name) - 1);
    char *dot = strrchr(name, '.');
    if (dot && dot != name) *dot = '\0';
    return name;
}

// Static buffer: the part before the last separator ("/" for a file in the root, "." for a bare name).
const char *GetDirectoryPath(const char *filePath)
{
    static char dir[MAX_FILEPATH_LENGTH];
    memset(dir, 0, sizeof(dir));
    if (!filePath) return dir;
    const char *sep = lastOf(filePath, "\\/");
    if (!sep) {
        dir[0] = '.';
    } else if (sep == filePath) {
        dir[0] = filePath[0];
    } else {
        size_t len = std::min(size_t(sep - filePath), sizeof(dir) - 1);
        memcpy(dir, filePath, len);
    }
    return dir;
}

const char *GetWorkingDirectory(void)
{
    static char cwd[MAX_FILEPATH_LENGTH];
    memset(cwd, 0, sizeof(cwd));
    std::error_code ec;
    std::string path = utf8Name(std::filesystem::current_path(ec));
    if (!ec) strncpy(cwd, path.c_str(), sizeof(cwd) - 1);
    return cwd;
}

// Creates every missing folder along the path; 0 when the directory exists afterwards.
int MakeDirectory(const char *dirPath)
{
    if (!dirPath || dirPath[0] == '\0') return 1;
    std::error_code ec;
    std::filesystem::create_directories(fsPath(dirPath), ec);
    return DirectoryExists(dirPath) ? 0 : -1;
}

long GetFileModTime(const char *fileName)
{
    if (!fileName) return 0;
    std::error_code ec;
    auto written = std::filesystem::last_write_time(fsPath(fileName), ec);
    if (ec) return 0;
    auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
    return long(seconds.time_since_epoch().count());
}

//----------------------------------------------------------------------------------
// Directory listings: "<basePath>/<name>" for each entry, in name order
//----------------------------------------------------------------------------------
FilePathList LoadDirectoryFiles(const char *dirPath)
{
    std::vector<std::string> paths;
    if (dirPath) scanDirectory(dirPath, nullptr, false, paths);
    return makePathList(paths);
}

FilePathList LoadDirectoryFilesEx(const char *basePath, const char *filter, bool scanSubdirs)
{
    std::vector<std::string> paths;
    if (basePath) scanDirectory(basePath, filter, scanSubdirs, paths);
    return makePathList(paths);
}

void UnloadDirectoryFiles(FilePathList files)
{
    if (!files.paths) return;
    for (unsigned int i = 0; i < files.capacity; i++) {
        if (files.paths[i]) MemFree(files.paths[i]);
    }
    MemFree(files.paths);
}

//----------------------------------------------------------------------------------
// System browser
//----------------------------------------------------------------------------------
// Opens a URL or a local path with the desktop's handler, passing it as one argument without a
// shell. A URL containing a single quote is refused, as raylib does.
void OpenURL(const char *url)
{
    if (!url || url[0] == '\0') return;
    if (isUrl(url) && strchr(url, '\'')) {
        TraceLog(LOG_WARNING, "SYSTEM: Provided URL could be potentially malicious, avoid ['] character");
        return;
    }
    openWithDesktop(url, isUrl(url));
}
