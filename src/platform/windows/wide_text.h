// Text between the game's UTF-8 and the wide UTF-16 of Windows' calls, for the system's files and
// the Windows backend alike.
#pragma once

#include <string>

std::wstring wideText(const std::string& text);
std::string utf8Text(const wchar_t* text);
