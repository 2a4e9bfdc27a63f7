#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

class IFile;
class IFileManager;
class IOutputStream;
class IRandomAccessInputStream;

// An archive held in memory: entries keyed by their path, with `/` taken as
// `\`, kept in ordinal order of the path's UTF-16 units.
class IArchiveFile {
public:
    virtual ~IArchiveFile() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Adds or replaces the entry `path`; its content is read from `content`.
    virtual bool AddFile(const char16_t* path, IRandomAccessInputStream* content) = 0;
    // Adds or replaces the entry `path` with the bytes of the file `source`.
    virtual bool AddFile(const char16_t* path, IFile* source) = 0;
    // Borrowed entries, or null.
    virtual IFile* GetFile(const char16_t* path) = 0;
    virtual IFile* GetFile(uint32_t index) = 0;
    virtual void RemoveFile(const char16_t* path) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const char16_t* path) = 0;
    virtual uint32_t GetCount() = 0;
    // The path of the entry at `index` in ordinal order, or null.
    virtual const char16_t* GetPath(uint32_t index) = 0;
};

// Reads an archive's header and directory; contents stay in the file and are
// read on demand.
class IArchiveFileLoader {
public:
    virtual ~IArchiveFileLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual IArchiveFile* Load(IFile* file) = 0;
    virtual IArchiveFile* Load(const char16_t* path) = 0;
    virtual IArchiveFile* Load(IRandomAccessInputStream* stream) = 0;
};

class IArchiveFileSaver {
public:
    virtual ~IArchiveFileSaver() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Save(IFile* file, IArchiveFile* archive) = 0;
    virtual bool Save(const char16_t* path, IArchiveFile* archive) = 0;
    virtual bool Save(IOutputStream* stream, IArchiveFile* archive) = 0;
};

VELL_API IArchiveFile* CreateArchiveFile();
VELL_API IArchiveFileLoader* CreateArchiveFileLoader();
VELL_API IArchiveFileSaver* CreateArchiveFileSaver();
// A file manager that looks paths up in `archive` (null if `archive` is null).
VELL_API IFileManager* CreateArchiveFileManager(IArchiveFile* archive);

}  // namespace vell
