#include "KestraProjector.h"

CKestraProjector::CKestraProjector() {}

CKestraProjector::~CKestraProjector() {}
