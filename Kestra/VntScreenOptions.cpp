/*
 * Adds only an empty constructor and destructor to the shared screen base.
 */
#include "VntScreenOptions.h"

CScreenOptions::CScreenOptions() {}

CScreenOptions::~CScreenOptions() {}
