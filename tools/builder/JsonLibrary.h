// The JSON library, for every reader and writer of the readable sources.
// Optimised builds of GCC 12 warn of array bounds inside the library's
// ordered map (std::_Rb_tree, as the library instantiates it) where nothing
// is out of bounds; the warning is silenced for the library's own code only,
// so that our code keeps it.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#include <nlohmann/json.hpp>
#pragma GCC diagnostic pop
