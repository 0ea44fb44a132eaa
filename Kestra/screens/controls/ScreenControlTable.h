// The screens' control tables, handed to the control factory.
#pragma once

// Registers every screen layout's table with the control factory; the
// application does it once before any layout is loaded.
void RegisterScreenControls();
