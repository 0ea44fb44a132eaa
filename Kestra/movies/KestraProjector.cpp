/*
 * Creates and destroys the movie screen, adding nothing to its base class.
 */
#include "movies/KestraProjector.h"

CKestraProjector::CKestraProjector() {}

CKestraProjector::~CKestraProjector() {}
