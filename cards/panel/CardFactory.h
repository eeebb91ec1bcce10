// The panel's one way from a card setup string to a live card: the string is read strictly, the card of its
// kind is made and given its `InitObj` arguments. A string that cannot be read makes no card (error 13).
#pragma once

#include "cards/frame/Card.h"

#include <memory>

namespace lv {

std::unique_ptr<Card> makeCard(const QString& setupString, QWidget* parent);

} // namespace lv
