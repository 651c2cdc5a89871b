#pragma once
namespace beta
{
inline int Id(const char* text) { return text[1]; }
} // namespace beta
