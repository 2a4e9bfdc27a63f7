#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/stream.h"
#include "vell/text.h"

namespace vell {

// A file or directory. Paths are absolute and use '\' as separator; the
// strings and flags are a snapshot taken when the object was made.
class IFile {
public:
    virtual ~IFile() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Delete() = 0;
    virtual bool Exists() = 0;
    // True for anything that is not a directory, missing paths included.
    virtual bool IsFile() = 0;
    virtual bool IsDirectory() = 0;
    virtual bool IsHidden() = 0;
    virtual bool IsReadOnly() = 0;
    virtual const char16_t* GetName() = 0;
    virtual const char16_t* GetExtension() = 0;
    virtual const char16_t* GetDirectory() = 0;
    virtual const char16_t* GetPath() = 0;
    virtual uint32_t GetSize() = 0;
    // The plain pair returns what the random-access pair returns.
    virtual IInputStream* OpenInputStream() = 0;
    virtual IOutputStream* OpenOutputStream() = 0;
    virtual IRandomAccessInputStream* OpenRandomAccessInputStream() = 0;
    virtual IRandomAccessOutputStream* OpenRandomAccessOutputStream() = 0;
    // A null codec means Shift-JIS.
    virtual IReader* OpenReader(ICharsetDecoder* decoder) = 0;
    virtual IWriter* OpenWriter(ICharsetEncoder* encoder) = 0;
};

// Implemented by callers of IFileEnumerator::Enumerate; never stored.
class IFileFilter {
public:
    virtual ~IFileFilter() = default;
    // True keeps the file.
    virtual bool Accept(IFile* file) = 0;
};

class IFileEnumerator {
public:
    virtual ~IFileEnumerator() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Rebuilds the list; a null filter keeps everything.
    virtual bool Enumerate(IFileFilter* filter) = 0;
    virtual uint32_t GetCount() = 0;
    // Borrowed; null if index >= GetCount().
    virtual IFile* GetFile(uint32_t index) = 0;
};

class IFileManager {
public:
    virtual ~IFileManager() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Exists(const char16_t* path) = 0;
    // A new reference; null for a missing path or a directory.
    virtual IFile* GetFile(const char16_t* path) = 0;
};

// Always an object, also for a path that does not exist; null only for a
// null path.
VELL_API IFile* CreateFileFromPath(const char16_t* path);
// directory's path, '\', name; null unless directory is a directory.
VELL_API IFile* CreateFileFromPath(IFile* directory, const char16_t* name);
VELL_API IFileEnumerator* CreateFileEnumerator(const char16_t* path);
VELL_API IFileEnumerator* CreateFileEnumerator(IFile* directory);
// Files by ordinary paths, relative ones against the current directory.
VELL_API IFileManager* CreateFileManager();
// Files below one base directory; null unless it is an existing directory.
VELL_API IFileManager* CreateDirectoryFileManager(const char16_t* baseDirectory);

}  // namespace vell
