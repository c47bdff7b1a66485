#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace pizarra {

// Member order matters (panel order, column positions), so every document is an ordered_json.
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s) {
    return s.toStdString();
}

} // namespace pizarra
