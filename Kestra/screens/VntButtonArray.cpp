#include "screens/VntButtonArray.h"

// The bar has no buttons to refresh until the world screen's panels exist.
void CVntButtonArray::UpdateState() {}
