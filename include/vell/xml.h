#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

class IFile;
class IInputStream;
class IOutputStream;

// A named typed value: the text, its integer and its real are kept in step.
class IXmlAttribute {
public:
    virtual ~IXmlAttribute() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool SetName(const char16_t* name) = 0;
    virtual void SetInt(int32_t value) = 0;
    virtual void SetFloat(double value) = 0;
    virtual void SetString(const char16_t* value) = 0;
    virtual const char16_t* GetName() = 0;
    virtual int32_t GetInt() = 0;
    virtual double GetFloat() = 0;
    virtual const char16_t* GetString() = 0;
};

class IXmlNodeList;

// An element: name, typed value, attributes and child elements. A node does
// not know its parent; a tree is owned from its root.
class IXmlNode {
public:
    virtual ~IXmlNode() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool SetName(const char16_t* name) = 0;
    virtual void SetInt(int32_t value) = 0;
    virtual void SetFloat(double value) = 0;
    virtual void SetString(const char16_t* value) = 0;
    virtual const char16_t* GetName() = 0;
    virtual int32_t GetInt() = 0;
    virtual double GetFloat() = 0;
    virtual const char16_t* GetString() = 0;

    // Two slots kept for binary layout; they carry no behaviour.
    virtual bool Reserved0(void* unused) = 0;
    virtual uintptr_t Reserved1() = 0;

    virtual bool AddChild(IXmlNode* child) = 0;
    virtual void RemoveChild(uint32_t index) = 0;
    virtual void ClearChildren() = 0;
    virtual bool SetChild(uint32_t index, IXmlNode* child) = 0;
    virtual uint32_t GetChildCount() = 0;
    // Borrowed; the first child whose name equals `name` exactly.
    virtual IXmlNode* GetChild(uint32_t index) = 0;
    virtual IXmlNode* GetChild(const char16_t* name) = 0;
    // New lists (snapshots) the caller releases.
    virtual IXmlNodeList* GetChildren() = 0;
    virtual IXmlNodeList* GetChildren(const char16_t* name) = 0;

    virtual bool AddAttribute(IXmlAttribute* attribute) = 0;
    virtual void RemoveAttribute(uint32_t index) = 0;
    virtual void ClearAttributes() = 0;
    virtual bool SetAttribute(uint32_t index, IXmlAttribute* attribute) = 0;
    virtual uint32_t GetAttributeCount() = 0;
    virtual IXmlAttribute* GetAttribute(uint32_t index) = 0;
    virtual IXmlAttribute* GetAttribute(const char16_t* name) = 0;
};

class IXmlNodeList {
public:
    virtual ~IXmlNodeList() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Add(IXmlNode* node) = 0;
    virtual void Remove(uint32_t index) = 0;
    virtual void Clear() = 0;
    virtual uint32_t GetCount() = 0;
    virtual IXmlNode* GetItem(uint32_t index) = 0;
};

// Loads a document and returns its root element (a new reference), or null
// when the input is missing or not well-formed.
class IXmlLoader {
public:
    virtual ~IXmlLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual IXmlNode* Load(IFile* file) = 0;
    virtual IXmlNode* Load(const char16_t* path) = 0;
    virtual IXmlNode* Load(IInputStream* stream) = 0;
    virtual IXmlNode* Load(const void* data, uint32_t size) = 0;
};

// Writes a tree as Shift-JIS text on one line, names and texts as they are.
class IXmlSaver {
public:
    virtual ~IXmlSaver() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Save(IFile* file, IXmlNode* root) = 0;
    virtual bool Save(const char16_t* path, IXmlNode* root) = 0;
    virtual bool Save(IOutputStream* stream, IXmlNode* root) = 0;
};

VELL_API IXmlNode* CreateXmlNode(const char16_t* name);
VELL_API IXmlNode* CreateXmlNodeInt(const char16_t* name, int32_t value);
VELL_API IXmlNode* CreateXmlNodeFloat(const char16_t* name, double value);
VELL_API IXmlNode* CreateXmlNodeString(const char16_t* name, const char16_t* value);
VELL_API IXmlAttribute* CreateXmlAttributeInt(const char16_t* name, int32_t value);
VELL_API IXmlAttribute* CreateXmlAttributeFloat(const char16_t* name, double value);
VELL_API IXmlAttribute* CreateXmlAttributeString(const char16_t* name, const char16_t* value);
VELL_API IXmlNodeList* CreateXmlNodeList();
VELL_API IXmlLoader* CreateXmlLoader();
VELL_API IXmlSaver* CreateXmlSaver();

}  // namespace vell
