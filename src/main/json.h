#pragma once
// Writing JSON by hand: strings from any bytes, file paths as URIs, and the
// stable ids of messages.
#include <cstdint>
#include <string>
#include <string_view>

// Appends the bytes as one quoted JSON string. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes through; a byte that is not part
// of a valid UTF-8 sequence is written as the character with that byte's value
// (\u0080 to \u00ff), so the output is always valid UTF-8 and valid JSON.
void JSON_AppendString(std::string& szOut, std::string_view bytes);

// Appends a path as a quoted URI reference: backslashes become slashes, an
// absolute path gets the file scheme, and every byte outside the characters a
// URI path may hold is percent-encoded.
void JSON_AppendUri(std::string& szOut, std::string_view szPath);

// Appends an unsigned number.
void JSON_AppendNumber(std::string& szOut, unsigned long ulValue);

// 64-bit FNV-1a of the bytes: the same text always gives the same value, on
// every platform and in every release.
uint64_t JSON_Fnv1a(std::string_view bytes);

// The id of a message: "BL" and the low 48 bits of the FNV-1a hash of its
// format string in 12 lower-case hex digits. A format that is nothing but one
// "%s" carries a fixed text chosen by its caller, so the text is hashed instead.
std::string JSON_RuleId(std::string_view szFormat, std::string_view szText);
