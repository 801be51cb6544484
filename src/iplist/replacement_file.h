#pragma once
// Replaces a file as a whole: the new text goes to a temporary file beside
// it, which takes the file's name only when it is complete, so that a failed
// write never leaves a cut file behind or destroys the old one. A device or
// pipe is written in place instead, and a symbolic link keeps its target.
#include <string>

struct ReplacementFile {
    std::string path;      // the file to replace (behind any symbolic link)
    std::string tempPath;  // the temporary file in the same directory; empty when written in place
    int fd = -1;
};

// Creates the temporary file, with the old file's permissions when it exists
// (else 0666 less the umask, as for any new file). False, with nothing
// created, when it cannot be created or the old file may not be written.
bool createReplacementFile(const std::string& path, ReplacementFile& file);

// Writes text, syncs and closes the temporary file and renames it over the
// old one. False on any failure, and then the temporary file is gone.
bool commitReplacementFile(ReplacementFile& file, const std::string& text);
