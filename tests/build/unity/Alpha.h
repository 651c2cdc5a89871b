#pragma once
namespace alpha
{
inline int Id(const char* text) { return text[0]; }
} // namespace alpha
