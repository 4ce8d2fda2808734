// Small helpers of the gopher core's tests: texts as std::string, the fixture bytes.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "platform/classlib/core/ClassCore.h"

inline std::string S(const CString& s) { return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength())); }
inline CString C(const std::string& s) { return CString(s.data(), static_cast<int>(s.size())); }

inline std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TARNWELL_FIXTURES) + "/gopher/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
