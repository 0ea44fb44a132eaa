#include "screens/VntScreenInventory.h"

CScreenInventory::CScreenInventory() : m_nSideBarEntries(0) {}

CScreenInventory::~CScreenInventory() {}

// What the screen prepares on entry (the member's items, the ground) comes
// with the inventory itself; it only counts entries so far.
void CScreenInventory::OnEnteredFromSideBar() { m_nSideBarEntries++; }
