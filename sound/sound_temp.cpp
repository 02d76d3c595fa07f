// sound_temp.cpp - unique temporary sound files in the private folder.
#include "sound/sound_temp.h"

#include <stdlib.h>
#include <unistd.h>

#include "archive/extract.h"
#include "platform/platform.h"

std::string MakeSoundTempFile(const char* extension) {
    std::string suffix = std::string(".") + extension;
    std::string name = PlatTempDir() + "/Orvatmp-XXXXXX" + suffix;
    // mkstemps fills in the six X's, creates the file and keeps the suffix's characters (".wav" is
    // 4) after them; a negative result means no file, so "" is returned.
    int fd = mkstemps(&name[0], (int)suffix.size());
    if (fd < 0) return "";
    close(fd);
    return Utf8ToCp932(name);
}

void DeleteSoundTempFile(const std::string& path) {
    if (path.empty()) return;
    DeleteExtractedFile(path);
    std::string real = Cp932ToUtf8(path);
    const std::string& dir = PlatTempDir();
    // Unlinks only paths inside PlatTempDir: with dir "/tmp", "/tmp/a" is deleted but "/tmpx/a" is
    // not, since the character after the prefix must be '/'.
    if (real.size() > dir.size() && real.compare(0, dir.size(), dir) == 0 && real[dir.size()] == '/')
        unlink(real.c_str());
}

void DropTempFile(TempFileRecord* record) {
    if (record->set) DeleteSoundTempFile(record->path);
    // Cleared even when unset, so the record is always left empty.
    record->set = false;
    record->path.clear();
}
