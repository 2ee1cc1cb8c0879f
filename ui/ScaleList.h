// The scale lists of the pages that number sheets by either standard: the
// large scales of the new standard (1:2000, 1:1000, 1:500) are offered only
// while that standard is chosen.
#pragma once

class QComboBox;

namespace varnolix {

// Gives List the items of every scale of the chosen standard, the item
// index being the scale index. When the old standard is chosen while a large
// scale is selected, that selection and the large items stay until another
// scale is picked: the choice is not changed behind the user's back, and a
// generate with it is refused with the reason.
void OfferScalesOfStandard(QComboBox* List, bool NewStandard);

}  // namespace varnolix
