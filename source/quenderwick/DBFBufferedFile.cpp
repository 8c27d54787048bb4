/*
 * Implements the hooks around one File record per open table, passed to shapelib as an opaque
 * handle. Writes that continue the pending bytes are appended to them, while a jump, a read, a
 * seek from the end, a flush or a close writes them out first. Setting a position merely records
 * it, so moving between adjacent records costs no file access.
 */
#include "DBFBufferedFile.h"

#include <cstdio>
#include <vector>

namespace {

// Pending bytes are written once they reach this size.
const std::size_t pieceSize = 1 << 20;

struct File
{
    FILE* fp = nullptr;
    // The bytes not yet written, which belong at fileOffset.
    std::vector<char> pending;
    SAOffset fileOffset = 0;
    // Where the caller believes the file stands; the stream's own position may differ until the
    // next flush or read.
    SAOffset position = 0;
    bool failed = false;
};

File* Of(SAFile handle) { return reinterpret_cast<File*>(handle); }

// Writes the pending bytes at their offset, then lets the empty buffer start at the current
// position. The failed flag is never reset, so after one failure the bytes are dropped and false
// is returned.
bool Flush(File& file)
{
    if (!file.pending.empty() && !file.failed) {
        file.failed = fseeko(file.fp, off_t(file.fileOffset), SEEK_SET) != 0
                      || std::fwrite(file.pending.data(), 1, file.pending.size(), file.fp) != file.pending.size();
    }
    file.pending.clear();
    file.fileOffset = file.position;
    return !file.failed;
}

SAFile Open(const char* name, const char* access)
{
    FILE* fp = std::fopen(name, access);
    if (!fp)
        return nullptr;
    auto* file = new File;
    file->fp = fp;
    // The buffer is below the piece size before each append, so a write of up to 4096 bytes that
    // crosses the limit needs no reallocation.
    file->pending.reserve(pieceSize + 4096);
    return reinterpret_cast<SAFile>(file);
}

SAOffset Read(void* data, SAOffset size, SAOffset count, SAFile handle)
{
    File& file = *Of(handle);
    // Flushing first lets a read see bytes just written, and C requires a repositioning between
    // writing and reading one stream.
    if (!Flush(file) || fseeko(file.fp, off_t(file.position), SEEK_SET) != 0)
        return 0;
    const std::size_t read = std::fread(data, size, count, file.fp);
    file.position += read * size;
    file.fileOffset = file.position;
    return read;
}

SAOffset Write(void* data, SAOffset size, SAOffset count, SAFile handle)
{
    File& file = *Of(handle);
    if (file.failed)
        return 0;
    // With 100 bytes pending at offset 0, a write at 100 is appended; one at 40 first flushes them
    // and restarts the buffer at 40.
    if (file.position != file.fileOffset + file.pending.size() && !Flush(file))
        return 0;
    const char* bytes = static_cast<const char*>(data);
    file.pending.insert(file.pending.end(), bytes, bytes + size * count);
    file.position += size * count;
    if (file.pending.size() >= pieceSize && !Flush(file))
        return 0;
    return count;
}

SAOffset Seek(SAFile handle, SAOffset offset, int whence)
{
    File& file = *Of(handle);
    if (whence == SEEK_SET) {
        file.position = offset;
    } else if (whence == SEEK_CUR) {
        file.position += offset;
    } else {
        // The end of the file is known only once the pending bytes are in it.
        if (!Flush(file) || fseeko(file.fp, off_t(offset), whence) != 0)
            return SAOffset(-1);
        file.position = SAOffset(ftello(file.fp));
        file.fileOffset = file.position;
    }
    return 0;
}

SAOffset Tell(SAFile handle) { return Of(handle)->position; }

int FlushHook(SAFile handle)
{
    File& file = *Of(handle);
    return Flush(file) && std::fflush(file.fp) == 0 ? 0 : EOF;
}

int Close(SAFile handle)
{
    File* file = Of(handle);
    // The stream is closed and the record freed even when the last flush fails; the result reports
    // either failure.
    const bool written = Flush(*file);
    const bool closed = std::fclose(file->fp) == 0;
    delete file;
    return written && closed ? 0 : EOF;
}

} // namespace

namespace DBFBufferedFile {

SAHooks Hooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = Open;
    hooks.FRead = Read;
    hooks.FWrite = Write;
    hooks.FSeek = Seek;
    hooks.FTell = Tell;
    hooks.FFlush = FlushHook;
    hooks.FClose = Close;
    return hooks;
}

} // namespace DBFBufferedFile
