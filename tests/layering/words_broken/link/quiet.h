#pragma once
// Only data here: "パソコン" in a comment, an escape "\"" and a char '"'.
inline const char* kName = "S1:\"x\"";
