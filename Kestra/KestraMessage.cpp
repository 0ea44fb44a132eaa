/*
 * Defines CKestraMessage's constructor and destructor, both with empty bodies.
 */
#include "KestraMessage.h"

CKestraMessage::CKestraMessage() {}
CKestraMessage::~CKestraMessage() {}
