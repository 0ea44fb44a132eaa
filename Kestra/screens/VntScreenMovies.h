// The movies screen: the movies already seen, to watch again.
#pragma once

#include "screens/VntScreen.h"

class CScreenMovies : public CKestraScreen {
public:
    CScreenMovies();
    ~CScreenMovies() override;
};
