#include "screens/VntScreenMovies.h"

CScreenMovies::CScreenMovies() {}

CScreenMovies::~CScreenMovies() {}
