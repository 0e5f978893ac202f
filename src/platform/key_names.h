// The names of keys in input scripts and recordings ("Space", "F1", "Minus", "A").
#pragma once

#include <cstdint>
#include <string>

// The virtual key of a name; false when the name is not a key the program knows.
bool keyByName(const std::string& name, int32_t* key);
// The name of a virtual key; null for a key without a name (the mouse buttons among them).
const char* nameOfKey(int32_t key);
