// Where the build put the stand-in OpenGL libraries (fake-gl.so and others).
#pragma once

const char* GetTestDriverFolder();
