#include "kerapo/ADSourceItem.h"

namespace kerapo {

std::map<std::string, std::string> ADSourceItem::toMap() const {
    std::map<std::string, std::string> map;
    if (placement) {
        map = placement->values;
        map.emplace("type", placement->type);  // an extra value of the same name wins
        map.emplace("code", placement->code);
    }
    map["agent"] = source ? source->agent : std::string();
    map["id"] = std::to_string(id);
    map["status"] = std::to_string(status);
    return map;
}

}  // namespace kerapo
