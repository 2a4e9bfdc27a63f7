/*
 * Implements name lookups, child lists and factory functions for XmlNode and XmlAttribute. Lookups
 * scan in list order and compare names code unit by code unit. Each factory creates the object,
 * sets the name when one is given, and then calls the value setter through the interface.
 */
#include "core/document/xml_node.h"

#include <type_traits>

namespace vell {
namespace {

// The first item whose name equals `name` code unit by code unit.
template <class T>
T* FindByName(const RefList<T>& list, const char16_t* name) {
    // A null name matches nothing. An empty name can match an object whose name was never set.
    if (!name) return nullptr;
    const std::u16string_view wanted(name);
    for (const Ref<T>& item : list.Items()) {
        if (wanted == item->GetName()) return item.Get();
    }
    return nullptr;
}

IXmlAttribute* CreateXmlAttribute(const char16_t* name) {
    auto* attribute = new XmlAttribute();
    if (name) attribute->SetName(name);
    return attribute;
}

// A new node or attribute with its value set.
template <class Object, class Value>
Object* WithValue(Object* object, void (Object::*set)(Value), std::type_identity_t<Value> value) {
    (object->*set)(value);
    return object;
}

}  // namespace

IXmlNode* XmlNode::GetChild(const char16_t* name) { return FindByName(children_, name); }

IXmlAttribute* XmlNode::GetAttribute(const char16_t* name) { return FindByName(attributes_, name); }

IXmlNodeList* XmlNode::GetChildren() {
    // Each call builds a fresh list that holds the same children. Changing the list does not
    // change this node.
    auto* list = new XmlNodeList();
    for (const Ref<IXmlNode>& child : children_.Items()) list->Add(child.Get());
    return list;
}

IXmlNodeList* XmlNode::GetChildren(const char16_t* name) {
    auto* list = new XmlNodeList();
    // A null name gives an empty list, not null.
    if (!name) return list;
    const std::u16string_view wanted(name);
    for (const Ref<IXmlNode>& child : children_.Items()) {
        if (wanted == child->GetName()) list->Add(child.Get());
    }
    return list;
}

IXmlNode* CreateXmlNode(const char16_t* name) {
    auto* node = new XmlNode();
    if (name) node->SetName(name);
    return node;
}

IXmlNode* CreateXmlNodeInt(const char16_t* name, int32_t value) {
    // WithValue deduces Value from the setter alone and converts the argument to it. Going through
    // SetInt fills the node's text, integer and double together, so 42 also reads as "42" and
    // 42.0.
    return WithValue(CreateXmlNode(name), &IXmlNode::SetInt, value);
}

IXmlNode* CreateXmlNodeFloat(const char16_t* name, double value) {
    return WithValue(CreateXmlNode(name), &IXmlNode::SetFloat, value);
}

IXmlNode* CreateXmlNodeString(const char16_t* name, const char16_t* value) {
    return WithValue(CreateXmlNode(name), &IXmlNode::SetString, value);
}

IXmlAttribute* CreateXmlAttributeInt(const char16_t* name, int32_t value) {
    return WithValue(CreateXmlAttribute(name), &IXmlAttribute::SetInt, value);
}

IXmlAttribute* CreateXmlAttributeFloat(const char16_t* name, double value) {
    return WithValue(CreateXmlAttribute(name), &IXmlAttribute::SetFloat, value);
}

IXmlAttribute* CreateXmlAttributeString(const char16_t* name, const char16_t* value) {
    return WithValue(CreateXmlAttribute(name), &IXmlAttribute::SetString, value);
}

IXmlNodeList* CreateXmlNodeList() { return new XmlNodeList(); }

}  // namespace vell
