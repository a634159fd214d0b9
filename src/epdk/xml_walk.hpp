#pragma once
// Small walks over a parsed pugixml tree, shared by the answer and fault readers.
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace zorvet::epdk::xml {

// Local part of a qualified name: "soapenv:Body" -> "Body".
inline std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const auto colon = name.find(':');
  if (colon != std::string_view::npos && colon >= 1 && colon + 1 < name.size()) return name.substr(colon + 1);
  return name;
}

// All character data directly inside the element, escapes resolved.
inline std::string Content(const pugi::xml_node& node) {
  std::string out;
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
  }
  return out;
}

// The same, without a copy when the element holds one piece of text, as
// nearly every element does: a view of it. Otherwise the texts are joined in
// `storage`, which the view then points into.
inline std::string_view ContentView(const pugi::xml_node& node, std::string& storage) {
  pugi::xml_node text;
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) continue;
    if (text) {
      storage = Content(node);
      return storage;
    }
    text = child;
  }
  return text ? std::string_view(text.value()) : std::string_view();
}

// Visits the elements of the subtree in document order (an element before its
// descendants) without recursion, so deep nesting cannot exhaust the stack.
// Stops when the visitor returns true.
template <class Visitor>
void ForEachElement(const pugi::xml_node& root, Visitor visit) {
  pugi::xml_node node = root;
  while (node) {
    if (node.type() == pugi::node_element && visit(node)) return;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) return;
    node = node.next_sibling();
  }
}

inline bool EqualFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace zorvet::epdk::xml
