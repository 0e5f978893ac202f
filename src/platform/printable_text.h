// Text from files (a pack's manifest, a recording, a path) as it may go to a terminal in a message.
#pragma once

#include <string>
#include <string_view>

// The text with every byte that a terminal would take as a control written out as "\xNN": the
// control characters (an escape sequence could retitle or rewrite the terminal), DEL, the C1
// controls as UTF-8 encodes them, and bytes that are no part of well-formed UTF-8. Letters of
// any language stay as they are.
std::string printableText(std::string_view text);

// The text as a JSON string, quotes included: quotes and backslashes escaped, control bytes as
// \u00NN, every other byte as it is.
std::string jsonText(const std::string& text);
