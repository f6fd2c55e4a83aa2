/*
 * Finds nodes in a tree by handing a match test to one recursive search that all the lookups
 * share.
 */
#include "engine/UIHelper.h"

namespace engine::ui {
namespace {

template <typename Match>
Node* seek(Node* node, const Match& match) {
    if (!node) return nullptr;
    // Tested before the children, so a parent wins over its descendants.
    if (match(node)) return node;
    for (Node* child : node->getChildren())
        if (Node* found = seek(child, match)) return found;
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    // The type test inside the match skips plain nodes of the same name and makes this static_cast
    // valid.
    return static_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n) != nullptr; }));
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return static_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getTag() == tag && dynamic_cast<Widget*>(n) != nullptr; }));
}

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    return seek(root, [&](Node* n) { return n->getName() == name; });
}

}  // namespace engine::ui
