/*
 * Declares the concrete node, attribute and node-list types behind the XML interfaces. NamedValue
 * holds a name and a TypedValue, so attributes and nodes share their setters and getters. Because
 * of that, setting any one form of a value updates the other two. XmlNode adds a RefList of
 * children and one of attributes, reached by index or by name. XmlNodeList wraps a RefList of
 * nodes for the child queries. The tree builder fills names and values directly through Name() and
 * Value() rather than the interface setters.
 */
#pragma once

#include <string>

#include "core/document/ref_list.h"
#include "core/document/typed_value.h"
#include "core/object/ref_counted.h"
#include "vell/xml.h"

namespace vell {

// The name and typed value that attributes and nodes share (their first
// eight operations).
template <class Interface>
class NamedValue : public RefCounted<Interface> {
public:
    bool SetName(const char16_t* name) override {
        // A null name is refused and the previous name is kept.
        if (!name) return false;
        name_ = name;
        return true;
    }
    void SetInt(int32_t value) override { value_.SetInt(value); }
    void SetFloat(double value) override { value_.SetFloat(value); }
    void SetString(const char16_t* value) override { value_.SetString(value); }
    const char16_t* GetName() override { return name_.c_str(); }
    int32_t GetInt() override { return value_.GetInt(); }
    double GetFloat() override { return value_.GetFloat(); }
    // The pointer comes from TypedValue and is invalidated by the next setter on this value.
    const char16_t* GetString() override { return value_.GetString(); }

    // For the loader, which builds names and values from parsed text.
    std::u16string& Name() { return name_; }
    // Direct access lets the builder move in parsed text and call SetUtf8, which the interface
    // does not offer.
    TypedValue& Value() { return value_; }

private:
    std::u16string name_;
    TypedValue value_;
};

class XmlAttribute final : public NamedValue<IXmlAttribute> {};

class XmlNode final : public NamedValue<IXmlNode> {
public:
    // Both reserved slots do nothing: Reserved0 always returns false and Reserved1 always returns
    // 0.
    bool Reserved0(void*) override { return false; }
    uintptr_t Reserved1() override { return 0; }

    bool AddChild(IXmlNode* child) override { return children_.Add(child); }
    void RemoveChild(uint32_t index) override { children_.Remove(index); }
    void ClearChildren() override { children_.Clear(); }
    bool SetChild(uint32_t index, IXmlNode* child) override { return children_.Set(index, child); }
    uint32_t GetChildCount() override { return children_.GetCount(); }
    IXmlNode* GetChild(uint32_t index) override { return children_.Get(index); }
    IXmlNode* GetChild(const char16_t* name) override;
    IXmlNodeList* GetChildren() override;
    IXmlNodeList* GetChildren(const char16_t* name) override;

    bool AddAttribute(IXmlAttribute* attribute) override { return attributes_.Add(attribute); }
    void RemoveAttribute(uint32_t index) override { attributes_.Remove(index); }
    void ClearAttributes() override { attributes_.Clear(); }
    bool SetAttribute(uint32_t index, IXmlAttribute* attribute) override {
        return attributes_.Set(index, attribute);
    }
    uint32_t GetAttributeCount() override { return attributes_.GetCount(); }
    IXmlAttribute* GetAttribute(uint32_t index) override { return attributes_.Get(index); }
    IXmlAttribute* GetAttribute(const char16_t* name) override;

    RefList<IXmlNode>& Children() { return children_; }
    RefList<IXmlAttribute>& Attributes() { return attributes_; }

private:
    // Index-based child and attribute operations forward to these lists unchanged, so RefList
    // alone decides what an out-of-range index or a null object does.
    RefList<IXmlNode> children_;
    RefList<IXmlAttribute> attributes_;
};

class XmlNodeList final : public RefCounted<IXmlNodeList> {
public:
    bool Add(IXmlNode* node) override { return nodes_.Add(node); }
    void Remove(uint32_t index) override { nodes_.Remove(index); }
    void Clear() override { nodes_.Clear(); }
    uint32_t GetCount() override { return nodes_.GetCount(); }
    IXmlNode* GetItem(uint32_t index) override { return nodes_.Get(index); }

private:
    RefList<IXmlNode> nodes_;
};

}  // namespace vell
