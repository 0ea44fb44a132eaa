#include "screens/VntScreenJournal.h"

CScreenJournal::CScreenJournal() : m_nChapter(0) {}

CScreenJournal::~CScreenJournal() {}
