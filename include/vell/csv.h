#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

class IFile;
class IReader;
class IWriter;

// One line of a table: cells that read as text, integer or real.
class ICsvRecord {
public:
    virtual ~ICsvRecord() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual void AddInt(int32_t value) = 0;
    virtual void AddFloat(double value) = 0;
    virtual void AddString(const char16_t* value) = 0;
    virtual void Remove(uint32_t index) = 0;
    virtual void Clear() = 0;
    virtual bool SetInt(uint32_t index, int32_t value) = 0;
    virtual bool SetFloat(uint32_t index, double value) = 0;
    virtual bool SetString(uint32_t index, const char16_t* value) = 0;
    virtual uint32_t GetCount() = 0;
    // The cell's value, or `defaultValue` when `index` is out of range.
    virtual int32_t GetInt(uint32_t index, int32_t defaultValue) = 0;
    virtual double GetFloat(uint32_t index, double defaultValue) = 0;
    virtual const char16_t* GetString(uint32_t index, const char16_t* defaultValue) = 0;
};

class ICsvDocument {
public:
    virtual ~ICsvDocument() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Add(ICsvRecord* record) = 0;
    virtual bool AddNew() = 0;
    virtual void Remove(uint32_t record) = 0;
    virtual void Clear() = 0;
    virtual bool SetRecord(uint32_t record, ICsvRecord* value) = 0;
    // Borrowed, or null.
    virtual ICsvRecord* GetRecord(uint32_t record) = 0;
    virtual uint32_t GetCount() = 0;
    // The forms without a record index work on the last record.
    virtual bool AddInt(uint32_t record, int32_t value) = 0;
    virtual bool AddInt(int32_t value) = 0;
    virtual bool AddFloat(uint32_t record, double value) = 0;
    virtual bool AddFloat(double value) = 0;
    virtual bool AddString(uint32_t record, const char16_t* value) = 0;
    virtual bool AddString(const char16_t* value) = 0;
    virtual void RemoveCell(uint32_t record, uint32_t cell) = 0;
    virtual void ClearRecord(uint32_t record) = 0;
    virtual bool SetInt(uint32_t record, uint32_t cell, int32_t value) = 0;
    virtual bool SetFloat(uint32_t record, uint32_t cell, double value) = 0;
    virtual bool SetString(uint32_t record, uint32_t cell, const char16_t* value) = 0;
    virtual int32_t GetInt(uint32_t record, uint32_t cell, int32_t defaultValue) = 0;
    virtual double GetFloat(uint32_t record, uint32_t cell, double defaultValue) = 0;
    virtual const char16_t* GetString(uint32_t record, uint32_t cell,
                                      const char16_t* defaultValue) = 0;
};

// Every input parses; only a missing input gives null.
class ICsvLoader {
public:
    virtual ~ICsvLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // A Shift-JIS file.
    virtual ICsvDocument* Load(IFile* file) = 0;
    virtual ICsvDocument* Load(const char16_t* path) = 0;
    // A NUL-terminated UTF-16 text in memory (a path takes the name Load).
    virtual ICsvDocument* LoadText(const char16_t* text) = 0;
    virtual ICsvDocument* Load(IReader* reader) = 0;
};

// Writes Shift-JIS files with CR LF line ends, quoting where needed.
class ICsvSaver {
public:
    virtual ~ICsvSaver() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Save(IFile* file, ICsvDocument* document) = 0;
    virtual bool Save(const char16_t* path, ICsvDocument* document) = 0;
    virtual bool Save(IWriter* writer, ICsvDocument* document) = 0;
};

VELL_API ICsvDocument* CreateCsvDocument();
VELL_API ICsvRecord* CreateCsvRecord();
VELL_API ICsvLoader* CreateCsvLoader();
VELL_API ICsvSaver* CreateCsvSaver();

}  // namespace vell
