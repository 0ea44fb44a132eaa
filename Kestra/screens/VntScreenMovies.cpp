#include "VntScreenMovies.h"

CScreenMovies::CScreenMovies() {}

CScreenMovies::~CScreenMovies() {}
