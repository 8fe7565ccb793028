// File helpers of raylib 5.5's rcore: whole-file I/O, path pieces, directories and listings, OpenURL.
// Memory returned to the caller comes from MemAlloc and goes back through the matching Unload*.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <direct.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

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

int makeOneDirectory(const char *path)
{
#if defined(_WIN32)
    return _mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}

// Entry names of a directory without "." and "..", sorted so listings do not depend on the
// file system's order.
std::vector<std::string> directoryEntries(const char *dirPath)
{
    std::vector<std::string> names;
    DIR *dir = opendir(dirPath);
    if (!dir) {
        TraceLog(LOG_WARNING, "FILEIO: Directory cannot be opened (%s)", dirPath);
        return names;
    }
    while (struct dirent *e = readdir(dir)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(dir);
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

#if !defined(_WIN32)
// Runs "xdg-open <target>" with target as one argument, never through a shell. The intermediate
// child exits at once, so the opener is reparented and the game neither waits nor leaves a zombie.
void launchOpener(const std::string &target)
{
    pid_t child = fork();
    if (child < 0) {
        TraceLog(LOG_WARNING, "SYSTEM: Failed to start the system browser");
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            char *argv[] = { const_cast<char *>("xdg-open"), const_cast<char *>(target.c_str()), nullptr };
            execvp("xdg-open", argv);
            _exit(127);
        }
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}
#endif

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
    FILE *f = fopen(fileName, "rb");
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
    FILE *f = fopen(fileName, "wb");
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
    FILE *f = fopen(fileName, "rt");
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
    FILE *f = fopen(fileName, "wt");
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
    struct stat st;
    return fileName && stat(fileName, &st) == 0;
}

bool DirectoryExists(const char *dirPath)
{
    struct stat st;
    return dirPath && stat(dirPath, &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPathFile(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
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
#if defined(_WIN32)
    if (!_getcwd(cwd, int(sizeof(cwd) - 1))) cwd[0] = '\0';
#else
    if (!getcwd(cwd, sizeof(cwd) - 1)) cwd[0] = '\0';
#endif
    return cwd;
}

// Creates every missing folder along the path; 0 when the directory exists afterwards.
int MakeDirectory(const char *dirPath)
{
    if (!dirPath || dirPath[0] == '\0') return 1;
    if (DirectoryExists(dirPath)) return 0;
    std::string path = dirPath;
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i] != '/' && path[i] != '\\') continue;
        if (path[i - 1] == ':') continue;  // drive letter
        std::string prefix = path.substr(0, i);
        if (!DirectoryExists(prefix.c_str())) makeOneDirectory(prefix.c_str());
    }
    if (!DirectoryExists(path.c_str())) makeOneDirectory(path.c_str());
    return DirectoryExists(path.c_str()) ? 0 : -1;
}

long GetFileModTime(const char *fileName)
{
    struct stat st;
    if (!fileName || stat(fileName, &st) != 0) return 0;
    return long(st.st_mtime);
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
#if defined(_WIN32)
    int wideLen = MultiByteToWideChar(CP_UTF8, 0, url, -1, nullptr, 0);
    if (wideLen <= 0) return;
    std::wstring wide(size_t(wideLen), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, url, -1, wide.data(), wideLen);
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
#else
    std::string target = url;
    if (!isUrl(url)) {
        std::replace(target.begin(), target.end(), '\\', '/');  // a Windows-style path from the game
        if (target[0] == '-') target = "./" + target;           // never read as an option
    }
    launchOpener(target);
#endif
}
