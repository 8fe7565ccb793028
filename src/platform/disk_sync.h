// Flushing a written file through to the disk, for files that are replaced by a rename only once
// their whole new text is stored. Not part of raylib: the settings file uses it.
#ifndef PLATFORM_DISK_SYNC_H
#define PLATFORM_DISK_SYNC_H

#include <stdio.h>

// True once the file's data is on the disk (also for a file that cannot be synced, such as a pipe).
bool SyncFileToDisk(FILE *file);

#endif
