// `SetFont` as every window and control of the suite has it: the font name of each child control becomes
// the given classic name (mapped to an installed font); sizes, weight and colours stay.
#pragma once

#include <QString>
#include <QWidget>

namespace lv {

// Gives every child widget of `control`, at any depth, the font name `FontString`. A child that fails is
// passed over and the others still get the name.
void setChildFontNames(QWidget& control, const QString& FontString);

} // namespace lv
